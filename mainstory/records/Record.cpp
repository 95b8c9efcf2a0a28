/*
 * Builds the two mission frames with their looping animations, then lays rank badges over them
 * from the saved flags and letters. A lifted finger is tested against the badges first and the
 * close icon after. A badge hands its mission to the next screen through a saved flag rather than
 * an argument, so SaveData is the link between the two. Badges and close icon are found again by
 * tag, and a badge that was not added simply cannot be hit.
 */
#include "mainstory/records/Record.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/media/sprite.h"
#include "engine/scene/action.h"
#include "engine/scene/engine.h"
#include "mainstory/records/ending_texts.h"
#include "mainstory/records/report.h"
#include "shell/SaveData.h"
#include "shell/screen_kit.h"
#include "shell/TitleScene.h"

namespace {

constexpr float kFrameDelay = 0.05f;
// Ten frames of 0.05 seconds make a loop of half a second.
constexpr int kFrameCount = 10;

// The no-data sprite of one mission, running its ten frames forever.
eng::Sprite* noDataAnimation(const std::string& sheet, const char* frameFormat, eng::Vec2 at) {
    eng::FrameCache& cache = eng::FrameCache::shared();
    if (!cache.addSheet(sheet)) eng::logLine(eng::LogPriority::Warn, "main", "missing sheet " + sheet);
    std::vector<eng::SheetFrame*> frames;
    for (int i = 0; i < kFrameCount; ++i) {
        const std::string name = eng::format(frameFormat, i);
        if (eng::SheetFrame* frame = cache.find(name)) {
            frames.push_back(frame);
        } else {
            eng::logLine(eng::LogPriority::Warn, "main", "missing frame " + name);
        }
    }
    // Missing frames are skipped and the rest still play. With none at all an empty sprite is
    // returned, so the caller can still add it and read its position for the badge.
    eng::Sprite* sprite = frames.empty() ? eng::Sprite::create() : eng::Sprite::createFromFrame(frames.front());
    if (!frames.empty()) {
        if (frames.front()->texture()) frames.front()->texture()->setNearest();
        sprite->runAction(eng::Loop::create(eng::Animate::create(eng::Animation::create(frames, kFrameDelay))));
    }
    sprite->setPosition(at);
    return sprite;
}

} // namespace

eng::Scene* Record::createScene() { return eng::sceneWithLayer<Record>(); }

bool Record::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size size = eng::Engine::get().visibleSize();
    const float w = size.width, h = size.height;

    eng::Node* title = shell::label("RECORD", 60, eng::Vec2(w / 2, h - 50), true);
    title->setGlobalZ(20);
    addChild(title, 0, kTitle);

    const eng::Vec2 upper(w / 2, h / 2 + 125), lower(w / 2, h / 2 - 125);
    addChild(shell::picture("NoData_Frame.png", upper), 0);
    addChild(shell::picture("NoData_Frame.png", lower), 1);
    eng::Sprite* first = noDataAnimation("NoData_m1.plist", "nodata_M1_%i.png", upper);
    addChild(first, 0);
    // Half a point higher than its frame, as the records screen has always drawn it.
    eng::Sprite* second = noDataAnimation("NoData_m2.plist", "nodata_M2_%i.png", lower + eng::Vec2(0, 0.5f));
    addChild(second, 0);

    // This flag gates both badges: while it is false, neither shows, even if a mission's own clear
    // flag is set.
    if (SaveData::loadBool("Record_update")) {
        if (SaveData::loadBool("Mission1_Clear_Record"))
            addBadge("Guard_Rank1", rankFormat1, first->position(), kBadge1);
        if (SaveData::loadBool("Mission2_Clear_Record")) {
            // The result is checked because a badge with an invalid letter is never added, and the
            // lookup by tag would then find nothing to raise.
            if (addBadge("Guard_Rank2", rankFormat2, second->position(), kBadge2)) childByTag(kBadge2)->setGlobalZ(20);
        }
    }

    addChild(shell::picture("closeicon.png", eng::Vec2(w / 2 + 150, h / 2 + 300)), 0, kClose);

    listener_ = shell::listenForTouches(this,
                                        {.began = [this](eng::Touch* t) { return onTouchBegan(t); },
                                         .ended = [this](eng::Touch* t) { onTouchEnded(t); }});
    return true;
}

bool Record::addBadge(const std::string& letterKey, const std::string& format, eng::Vec2 at, int tag) {
    const std::string letter = SaveData::loadString(letterKey);
    // The letter is checked before it goes into a file name. A stored "A" for mission 1 gives
    // "Record_M1_Rank_A.png"; an empty or unknown value stops here and leaves Ranks unchanged.
    if (!records::isRankLetter(letter)) return false;
    setRanks(eng::RcString::create(eng::format(format.c_str(), letter.c_str())));
    addChild(shell::picture(Ranks->str(), at), 0, tag);
    return true;
}

bool Record::onTouchBegan(eng::Touch*) { return true; }

void Record::onTouchEnded(eng::Touch* touch) {
    // Pushing keeps this layer on the stack, but a handler may still be the last holder.
    eng::Retained<Record> self(this);
    eng::Engine& engine = eng::Engine::get();
    const eng::Vec2 at = touch->location;
    const struct {
        int tag;
        const char* key;
    } badges[] = {{kBadge1, "Mission1_Record"}, {kBadge2, "Mission2_Record"}};
    for (const auto& badge : badges) {
        eng::Node* node = childByTag(badge.tag);
        // Fingers lifted together push one screen, not one each.
        if (!node || !node->boundingBox().containsPoint(at) || !tapGuard_.take(touch)) continue;
        // The flag must be saved before the report scene is created, because the report reads it
        // while it is being built to choose the mission.
        SaveData::saveBool(badge.key, true);
        shell::playEffect("poka03.mp3", 0.4f);
        engine.pushScene(report::createScene(false), eng::Transition::fade(0.5f, eng::kBlack));
    }
    eng::Node* close = childByTag(kClose);
    if (close && close->boundingBox().containsPoint(at) && tapGuard_.take(touch)) {
        shell::playEffect("cancel8.mp3", 0.65f);
        engine.pushScene(TitleScene::createScene(), eng::Transition::fade(0.5f, eng::kBlack));
    }
}
