#include "platform/boot.h"

#include <cstdio>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/records/Record.h"
#include "mainstory/tutorial/Tutorial.h"
#include "mainstory/tutorial/Tutorial2.h"
#include "platform/platform_side.h"
#include "shell/startup.h"
#include "shell/story_screens.h"
#include "sidestory/SideMainScene.h"

void installStoryScreens() {
    using shell::StoryScreen;
    shell::installStoryScreen(StoryScreen::Tutorial, &Tutorial::createScene);
    shell::installStoryScreen(StoryScreen::Tutorial2, &Tutorial2::createScene);
    shell::installStoryScreen(StoryScreen::Field, &Stage1Scene::createScene);
    shell::installStoryScreen(StoryScreen::Records, &Record::createScene);
    shell::installStoryScreen(StoryScreen::SideStory, &SideMainScene::createScene);
}

bool bootGame(const BootOptions& options, const std::function<bool()>& beforeLaunch) {
    eng::Files::setResourceRoot(options.resources);
    if (!options.data.empty()) eng::Files::setWritableFolder(options.data);
    registerPlatformSide(options.openLinks);
    installStoryScreens();
    applicationStartup();  // opens the store
    eng::Application* app = eng::Application::instance();
    if (!app) {
        std::fprintf(stderr, "osterlake: the start-up made no application\n");
        return false;
    }
    // Asked before a drawing surface exists; the software renderer only records them.
    const eng::Application::ContextAttributes a = app->contextAttributes();
    eng::logf("context attributes: r %d g %d b %d a %d depth %d stencil %d samples %d", a.red, a.green, a.blue,
              a.alpha, a.depth, a.stencil, a.samples);
    if (beforeLaunch && !beforeLaunch()) return false;
    if (!app->launchFinished()) {
        std::fprintf(stderr, "osterlake: the launch failed\n");
        return false;
    }
    return true;
}
