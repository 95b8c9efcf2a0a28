#pragma once
// The one way the game starts, in the window and headless: resource root, writable folder, the
// platform side, the store, the story screens the title opens, the application and its launch.
#include <functional>
#include <string>

struct BootOptions {
    std::string resources;   // the resource root
    std::string data;        // the writable folder; empty keeps the default
    bool openLinks = false;  // links open in a browser, not only recorded
};

// beforeLaunch runs once the application exists and before its launch (the window opens its
// surface there); false from it stops the boot. False, with a line on stderr, when a step fails.
bool bootGame(const BootOptions& options, const std::function<bool()>& beforeLaunch = {});

// What the boot installs for the title: the tutorials, the field, the records and the side story.
void installStoryScreens();
