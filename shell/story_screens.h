#pragma once
// How the title opens the stories' screens without knowing them: the boot installs one maker per
// screen before the launch, and the title asks for a new scene by name.
#include "engine/scene/node.h"

namespace shell {

enum class StoryScreen { Tutorial, Tutorial2, Field, Records, SideStory };

using SceneMaker = eng::Scene* (*)();

// Replaces what was installed for the screen.
void installStoryScreen(StoryScreen screen, SceneMaker make);

// A new scene of the screen; null (logged) when nothing is installed for it, which the scene
// stack ignores.
[[nodiscard]] eng::Scene* storyScene(StoryScreen screen);

} // namespace shell
