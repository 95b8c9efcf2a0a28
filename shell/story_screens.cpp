/*
 * Keeps one scene maker per story screen in a table indexed by the enum value.
 */
#include "shell/story_screens.h"

#include "engine/core/log.h"
#include "engine/core/value.h"

namespace shell {

namespace {

// SideStory is the last value, 4, which gives five places; a screen added after it would lie
// outside the table.
constexpr int kScreens = static_cast<int>(StoryScreen::SideStory) + 1;
SceneMaker makers[kScreens] = {};

} // namespace

void installStoryScreen(StoryScreen screen, SceneMaker make) { makers[static_cast<int>(screen)] = make; }

eng::Scene* storyScene(StoryScreen screen) {
    if (SceneMaker make = makers[static_cast<int>(screen)]) return make();
    eng::logLine(eng::LogPriority::Error, "main", eng::format("no story screen %d installed", static_cast<int>(screen)));
    return nullptr;
}

} // namespace shell
