// The game in a desktop window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/store.h"
#include "engine/media/capture.h"
#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_window.h"
#include "platform/boot.h"

namespace {

void usage() {
    std::fprintf(stderr, "usage: osterlake [--resources DIR] [--data DIR] [--frames N] [--open-links]\n");
}

} // namespace

int main(int argc, char** argv) {
    std::string resources = OSTERLAKE_DEFAULT_RESOURCES;
    std::string data;
    long frames = -1;
    bool openLinks = false;  // links are only recorded unless asked for
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last without its value fails its test and ends in usage().
        bool hasValue = i + 1 < argc;
        if (a == "--resources" && hasValue) {
            resources = argv[++i];
        } else if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "--open-links") {
            openLinks = true;
        } else if (a == "--frames" && hasValue) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            // The whole word has to be a number: "12x" leaves end at "x" and is refused. Negative
            // values are refused too, so -1 can only mean that the option was not given.
            if (*end || frames < 0) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }

    // Before any window: a folder without a pack would only show a black window.
    if (!checkResourceFolder("osterlake", resources)) return 2;

    // Shared by initVideo and the window's opening; each failure prints its text.
    std::string error;
    if (!eng::SdlWindow::initVideo(error)) {
        std::fprintf(stderr,
                     "osterlake: no display to open a window on (%s).\n"
                     "Run it in a desktop session, or use osterlake-headless.\n",
                     error.c_str());
        return 1;
    }

    std::unique_ptr<eng::AudioBackend> sound = eng::createSdlAudioBackend();
    // The plain pointer is taken before the move, which empties sound. It owns nothing and is for
    // use only while the backend is installed.
    eng::AudioBackend* output = sound.get();
    eng::Audio::setBackend(std::move(sound));

    std::unique_ptr<eng::SdlWindow> window;
    // The window is opened inside the boot, between the making of the application and its launch,
    // but is declared outside so that it lives on for run(). A null window returns false and stops
    // the boot.
    const bool booted = bootGame({resources, data, openLinks}, [&] {
        window = eng::SdlWindow::open("newgame", eng::Size(375, 667), error);
        if (!window) std::fprintf(stderr, "osterlake: cannot open the window (%s)\n", error.c_str());
        return window != nullptr;
    });
    if (!booted) {
        // The backend is taken out here as well, as on the normal way out. Code 1 stands for a
        // missing display or a failed boot, code 2 for bad arguments or a bad folder.
        eng::Audio::setBackend(nullptr);
        return 1;
    }
    if (!eng::Engine::get().viewName().empty()) window->setTitle(eng::Engine::get().viewName());
    // The game leaves sound alone in the background; the window mutes it while minimised.
    window->setBackgroundHook([output](bool background) {
        if (output) output->pauseOutput(background);
    });

    window->run(frames);

    // The order matters from here on: captures are finished and the store closed first, then the
    // audio backend goes, and the window last.
    eng::finishCaptures();
    eng::KeyValueStore::shared().close();
    eng::Audio::setBackend(nullptr);  // before SDL shuts down
    window.reset();
    return 0;
}
