#pragma once
// The one way the game starts, in the window and headless: resource root, writable folder, the
// platform side, the store, the story screens the title opens, the application and its launch.
#include <functional>
#include <string>

struct BootOptions {
    std::string resources;   // the resource root
    std::string data;        // the writable folder; empty keeps the default (made absolute either way)
    bool openLinks = false;  // links open in a browser, not only recorded
};

// beforeLaunch runs once the application exists and before its launch (the window opens its
// surface there); false from it stops the boot. False, with a line on stderr, when a step fails.
bool bootGame(const BootOptions& options, const std::function<bool()>& beforeLaunch = {});

// Whether a folder can be the resource root: it exists and holds the pack's search folders and
// its font. Empty when it can, else what is wrong ("does not exist", "holds no resource pack: ...").
std::string resourceFolderProblem(const std::string& folder);
// The same, told on stderr in one line naming the folder; the caller then exits with code 2.
bool checkResourceFolder(const std::string& program, const std::string& folder);

// What the boot installs for the title: the tutorials, the field, the records and the side story.
void installStoryScreens();
