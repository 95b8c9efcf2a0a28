/*
 * Checks that a folder can serve as the resource root and takes the game from options to a
 * launched application. bootGame works in a fixed order, as later steps lean on earlier ones:
 * folders, platform side, story screens, start-up, the caller's hook, launch. A failing step ends
 * it with false, and nothing done before is undone. The folder check is separate, so the callers
 * run it first.
 */
#include "platform/boot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "mainstory/field/Stage1Scene.h"
#include "mainstory/records/Record.h"
#include "mainstory/tutorial/Tutorial.h"
#include "mainstory/tutorial/Tutorial2.h"
#include "platform/platform_side.h"
#include "shell/GameApplication.h"
#include "shell/screen_kit.h"
#include "shell/startup.h"
#include "shell/story_screens.h"
#include "sidestory/SideMainScene.h"

namespace {

// Relative to the working folder at start-up, once: later look-ups would otherwise take a
// relative folder as a resource name and search the resource folders for it.
std::string absoluteFolder(const std::string& dir) {
    std::error_code ec;
    // Normalising works on the text alone: started in /home/game, "../save" becomes "/home/save".
    // On an error the name is passed on as it was given.
    const std::filesystem::path abs = std::filesystem::absolute(dir, ec);
    return ec ? dir : abs.lexically_normal().string();
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    // The separator goes before each name but the first, so {"a", "b"} gives "a, b" and an empty
    // list gives "".
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

// Stops at the first kind of problem, but lists all missing search folders together. The
// error_code overloads make a path that cannot be read count as absent instead of throwing.
std::string resourceFolderProblem(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return "does not exist";
    if (!fs::is_directory(folder, ec)) return "is not a folder";
    std::vector<std::string> missing;
    for (const std::string& dir : GameApplication::searchPaths())
        if (!fs::is_directory(fs::path(folder) / dir, ec)) missing.push_back(dir);
    if (!missing.empty())
        return "holds no resource pack: missing the folder" + std::string(missing.size() > 1 ? "s " : " ") +
               joinNames(missing);
    // The font is looked up as every resource is: the root first, then each search folder.
    bool font = fs::is_regular_file(fs::path(folder) / shell::kFont, ec);
    // One hit is enough; once font is true, the remaining folders are not looked at.
    for (const std::string& dir : GameApplication::searchPaths())
        font = font || fs::is_regular_file(fs::path(folder) / dir / shell::kFont, ec);
    if (!font) return std::string("holds no resource pack: missing the font ") + shell::kFont;
    return {};
}

bool checkResourceFolder(const std::string& program, const std::string& folder) {
    const std::string problem = resourceFolderProblem(folder);
    if (problem.empty()) return true;
    std::fprintf(stderr, "%s: the resource folder \"%s\" %s\n", program.c_str(), folder.c_str(), problem.c_str());
    return false;
}

// Hands over the addresses of the creators, so no scene is made here.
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
    // Has to come before registerPlatformSide, which creates its cache folders inside the writable
    // folder.
    eng::Files::setWritableFolder(absoluteFolder(options.data.empty() ? eng::Files::writableFolder() : options.data));
    registerPlatformSide(options.openLinks);
    installStoryScreens();
    applicationStartup();  // opens the store
    // Asked for only after the start-up, which is expected to have made the application; null ends
    // the boot.
    eng::Application* app = eng::Application::instance();
    if (!app) {
        std::fprintf(stderr, "osterlake: the start-up made no application\n");
        return false;
    }
    // Asked before a drawing surface exists; the software renderer only records them.
    const eng::Application::ContextAttributes a = app->contextAttributes();
    eng::logf("context attributes: r %d g %d b %d a %d depth %d stencil %d samples %d", a.red, a.green, a.blue,
              a.alpha, a.depth, a.stencil, a.samples);
    // An empty function is skipped. When the hook returns false nothing is printed here, so the
    // hook has to report its own reason.
    if (beforeLaunch && !beforeLaunch()) return false;
    if (!app->launchFinished()) {
        std::fprintf(stderr, "osterlake: the launch failed\n");
        return false;
    }
    return true;
}
