/*
 * Tracks the requests prisoners have made in the current mission and shows them in a scrolling
 * list. SavedMission goes through the mission's table, collects the givers whose start flag is set
 * and stores the clear and record flags when a counter meets its target. A tap on the icon runs
 * buildContent through openPanel, which draws the collected givers and reads their clear flags
 * back from SaveData. SavedMission therefore has to run before an opening for the list and the
 * check marks to be current.
 */
#include "mainstory/panels/Mission.h"

#include <algorithm>

#include "engine/core/value.h"
#include "engine/scene/engine.h"
#include "shell/save_keys.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"

namespace {
// A counter is the giver's event record of the target line, but Jesse's: a plain key the dialogue sets.
const MissionRequest kMission1[] = {
    {"Bart", "Bart_Mission", keys::eventRecord(9, 5), 5, "Bart_Mission1", "mission1"},
    {"Jesse", "Jesse_Mission", "41_EventNo_Item", 2, "Jesse_Mission1", "mission2"},
    {"Leroy", "Leroy_Mission", keys::eventRecord(15, 8), 8, "Leroy_Mission1", "mission3"},
    {"Max", "Max_Mission", keys::eventRecord(31, 11), 11, "Max_Mission1", "mission4"},
    {"Sid", "Sid_Mission", keys::eventRecord(19, 6), 6, "Sid_Mission1", "mission5"},
};
// Mission 2 uses keys of its own throughout, so its progress stays apart from mission 1's. The
// clear flags here have to match what clearFlagOf builds, since the open panel looks them up that
// way.
const MissionRequest kMission2[] = {
    {"Bart", "Bart_Mission2", keys::eventRecord2(9, 5), 5, "Bart_Mission3", "mission6"},
    {"Sammy", "Sammy_Mission2", keys::eventRecord2(34, 4), 4, "Sammy_Mission3", "mission7"},
    {"Leroy", "Leroy_Mission2", keys::eventRecord2(15, 6), 6, "Leroy_Mission3", "mission8"},
    {"Robin", "Robin_Mission2", keys::eventRecord2(39, 120), 120, "Robin_Mission3", "mission9"},
    {"Sid", "Sid_Mission2", keys::eventRecord2(19, 3), 3, "Sid_Mission3", "mission10"},
};
} // namespace

// Any number other than 2 gives the mission 1 table. The tables are static, so the returned span
// stays valid.
std::span<const MissionRequest> Mission::requests(int mission) {
    if (mission == 2) return kMission2;
    return kMission1;
}

// For Bart in mission 2 this gives "Bart_Mission3", the same key as the clearFlag in his table
// row.
std::string Mission::clearFlagOf(int mission, const std::string& giver) {
    return eng::format(mission == 2 ? "%s_Mission3" : "%s_Mission1", giver.c_str());
}

Mission* Mission::create() { return eng::createObject<Mission>(); }

bool Mission::init() { return initPanel({"mission.png", eng::Vec2(190, 95), "MISSION", kMissionTag}); }

namespace {
int currentMission() { return keys::missionNumber(); }
} // namespace

// A touch that opens the panel is also tested against the close icon just made, so the two icons
// must not overlap.
bool Mission::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = touch->location;
    if (iconContains(p) && allFlagsClear() && !panelOpen) openPanel(&Panel::setMissionMenu, [this] { buildContent(); });
    if (panelOpen && closeIconContains(p)) close();
    return true;
}

// Each run appends the givers again, so three runs after Bart's request leave him in SaveMission
// three times until buildContent removes the repeats. The counter has to equal the target at the
// time of a run: with a target of 5, neither 4 nor 6 stores anything.
void Mission::SavedMission() {
    for (const MissionRequest& r : requests(currentMission())) {
        if (!SaveData::loadBool(r.startFlag)) continue;
        SaveMission.push_back(r.giver);
        if (SaveData::loadInt(r.counter) != r.target) continue;
        // The flags only ever turn true; an unchanged value needs no write.
        if (!SaveData::loadBool(r.clearFlag)) SaveData::saveBool(r.clearFlag, true);
        if (!SaveData::loadBool(r.recordFlag)) SaveData::saveBool(r.recordFlag, true);
    }
}

// These names repeat the ones buildContent loads, so a picture changed there has to be changed
// here too. A giver can appear more than once if SavedMission has run since the last opening.
std::vector<std::string> Mission::openingPictures() const {
    const int mission = currentMission();
    std::vector<std::string> files = {"Mission_BackGround.png", mission == 2 ? "Mission2_title.png" : "Mission1_title.png",
                                      "Request_From_Prisoner.png", "Frame_Request.png", "Check.png", "closeicon.png"};
    const char* pictureFormat = mission == 2 ? "Mission/M2/%s_request.png" : "Mission/M1/%s_request.png";
    for (const std::string& name : SaveMission) files.push_back(eng::format(pictureFormat, name.c_str()));
    return files;
}

void Mission::buildContent() {
    const eng::Size size = eng::Engine::get().visibleSize();
    const int mission = currentMission();
    eng::Layer* background = getBackGround();

    eng::Sprite* backdrop = shell::picture("Mission_BackGround.png", eng::Vec2(size.width / 2, size.height / 2), false);
    backdrop->setGlobalZ(22);
    background->addChild(backdrop);
    showTitle(true);
    background->addChild(picture(mission == 2 ? "Mission2_title.png" : "Mission1_title.png",
                                 eng::Vec2(size.width / 2, size.height / 2 + 100), 22));

    const eng::Size full = background->contentSize();
    eng::ScrollView* list = eng::ScrollView::create();
    list->setAnchor(eng::Vec2(0.5f, 0.5f));
    list->setPosition(eng::Vec2(size.width / 2, size.height / 2 - 119));
    list->setBounceEnabled(true);
    list->setInertiaEnabled(true);
    list->setGlobalZ(22);
    list->setClaimsTouches(false);
    list->setPropagateTouches(false);
    list->setViewSize(eng::Size(full.width, full.height / 2 - 100));
    // The inner height is twice the view height: with a full height of 1000 the view is 400 and
    // the content 800.
    list->setInnerSize(eng::Size(full.width, full.height - 200));
    background->addChild(list, 0, kListTag);
    setScrollView(list);
    eng::Node* content = list->inner();

    content->addChild(shell::picture("Request_From_Prisoner.png", eng::Vec2(size.width / 2, size.height / 2 + 113)));
    // The frames sit 80 apart, from 388.6 down to 68.6, and carry tags 0 to 4, by which the givers
    // find their row below.
    for (int k = 0; k < kRowCount; ++k)
        content->addChild(shell::picture("Frame_Request.png", eng::Vec2(size.width / 2, 388.6f - 80.0f * k)), 0, k);

    // Sorting has to come first, because unique only drops neighbouring repeats. It also sets the
    // row order: Sid, Bart, Bart becomes Bart in row 0 and Sid in row 1, whatever the table order.
    std::sort(SaveMission.begin(), SaveMission.end());
    SaveMission.erase(std::unique(SaveMission.begin(), SaveMission.end()), SaveMission.end());
    const char* pictureFormat = mission == 2 ? "Mission/M2/%s_request.png" : "Mission/M1/%s_request.png";
    for (int u = 0; u < (int)SaveMission.size(); ++u) {
        // Frames come before the pictures in child order, so the first child tagged u is the frame.
        eng::Node* frame = content->childByTag(u);
        // A giver beyond the last frame has no row and is left out.
        if (!frame) continue;
        // For row 1 the frame is at height 308.6, so the picture goes to 311.6 and its check mark
        // to 337.6.
        const eng::Vec2 at = frame->position() + eng::Vec2(0, 3);
        eng::Sprite* giver = picture(eng::format(pictureFormat, SaveMission[u].c_str()), at, 22);
        content->addChild(giver, 0, u);
        setIconName(giver);
        if (SaveData::loadBool(clearFlagOf(mission, SaveMission[u])))
            content->addChild(picture("Check.png", at + eng::Vec2(-58, 26), 22));
    }
    panelOpen = true;
    // The icon hangs on the background, so emptying that on closing removes it as well; 25 puts it
    // above the content at 22.
    placeCloseIcon(background, 25, kCloseTag);
}

// Undoes what openPanel and buildContent set up. The title is a child of the panel, not of the
// background, so it has to be hidden separately. SaveMission is kept for the next opening, and
// with the close icon pointer null, closeIconContains finds nothing.
void Mission::close() {
    shell::playEffect("cancel8.mp3", 0.65f);
    setMissionMenu(false);
    setSwallowing(false);
    panelOpen = false;
    showTitle(false);
    getBackGround()->removeAllChildren(true);
    setScrollView(nullptr);
    setIconName(nullptr);
    setCloseIcon(nullptr);
}
