#include "mainstory/panels/Mission.h"

#include "engine/core/value.h"

namespace {
constexpr MissionRequest kMission1[] = {
    {"Bart", "Bart_Mission", "9_EventNo_5", 5, "Bart_Mission1", "mission1"},
    {"Jesse", "Jesse_Mission", "41_EventNo_Item", 2, "Jesse_Mission1", "mission2"},
    {"Leroy", "Leroy_Mission", "15_EventNo_8", 8, "Leroy_Mission1", "mission3"},
    {"Max", "Max_Mission", "31_EventNo_11", 11, "Max_Mission1", "mission4"},
    {"Sid", "Sid_Mission", "19_EventNo_6", 6, "Sid_Mission1", "mission5"},
};
constexpr MissionRequest kMission2[] = {
    {"Bart", "Bart_Mission2", "9_EventNo2_5", 5, "Bart_Mission3", "mission6"},
    {"Sammy", "Sammy_Mission2", "34_EventNo2_4", 4, "Sammy_Mission3", "mission7"},
    {"Leroy", "Leroy_Mission2", "15_EventNo2_6", 6, "Leroy_Mission3", "mission8"},
    {"Robin", "Robin_Mission2", "39_EventNo2_120", 120, "Robin_Mission3", "mission9"},
    {"Sid", "Sid_Mission2", "19_EventNo2_3", 3, "Sid_Mission3", "mission10"},
};
}  // namespace

std::span<const MissionRequest> Mission::requests(int mission) {
    if (mission == 2) return kMission2;
    return kMission1;
}

std::string Mission::clearFlagOf(int mission, const std::string& giver) {
    return eng::format(mission == 2 ? "%s_Mission3" : "%s_Mission1", giver.c_str());
}

Mission* Mission::create() { return eng::createObject<Mission>(); }

bool Mission::init() { return initPanel({"mission.png", eng::Vec2(190, 95), "MISSION"}); }

bool Mission::onTouchBegan(eng::Touch*) { return true; }

void Mission::SavedMission() {}
void Mission::buildContent() {}
void Mission::close() {}
