#include "shell/GameApplication.h"

#include "engine/core/files.h"
#include "shell/TitleScene.h"
#include "shell/screen_kit.h"

const std::vector<std::string>& GameApplication::searchPaths() {
    static const std::vector<std::string> paths = {
        "fonts",   "images",  "M1/map", "M2/map", "charcter", "Mission",    "Memo1",
        "Memo2",   "Monitor1", "Monitor2", "report", "Result", "BGM",      "SE",
        "Record",  "Pazuru",  "SHR",    "FirstStory", "FirstStory/Item", "SideStory", "UI",
    };
    return paths;
}

bool GameApplication::launchFinished() {
    eng::Engine& e = eng::Engine::get();
    if (!e.hasView()) e.createView("newgame");
    e.showFrameStatistics(false);
    e.setFrameInterval(1.0f / 60.0f);
    e.setDesignResolution(kDesignSize, eng::FitMode::ShowWhole);
    for (const std::string& path : searchPaths()) eng::Files::addSearchPath(path);
    // Every talk needs the font: say so once, clearly, rather than at each empty talk.
    shell::checkFont();
    e.setContentScaleFactor(1.0f);
    e.setProjection2D();
    e.setDepthTest(false);
    e.runFirstScene(TitleScene::createScene());
    return true;
}

// Only the frame loop stops and restarts; audio is left to the platform backend.
void GameApplication::enteredBackground() { eng::Engine::get().stopFrameLoop(); }

void GameApplication::enteringForeground() { eng::Engine::get().startFrameLoop(); }

eng::Application::ContextAttributes GameApplication::contextAttributes() {
    ContextAttributes a;
    a.red = 8;
    a.green = 8;
    a.blue = 8;
    a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    a.samples = 0;
    return a;
}
