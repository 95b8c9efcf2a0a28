#pragma once
// The headless driver: runs the application from a script of frames, touches and expectations
// and prints what happens as JSON lines. Options: --resources DIR, --data DIR, --clock SECONDS,
// --script FILE (default: standard input).
#include <functional>
#include <iosfwd>
#include <string>

namespace eng {

class Scene;

struct DriverOptions {
    std::string resources;
    std::string data;
    long clock = 0;
    bool clockSet = false;
    std::string script;  // "" = standard input
};

// A scene a script may push as its starting point ("push-scene NAME"); the program registers
// them before the script runs. An empty factory removes the name.
void registerScriptScene(const std::string& name, std::function<Scene*()> factory);

// Parses argv; false (with a message on stderr) when they are malformed.
bool parseDriverOptions(int argc, char** argv, DriverOptions& out, const std::string& defaultResources);

// boot: the game's start-up as the window runs it (resource root, writable folder, store,
// application, launch), true when the game launched; restart runs it again after a simulated
// kill. The driver then runs the script. Returns the exit code: 0 success, 1 a failed
// expectation, a failed start or a script error.
int runDriver(const DriverOptions& options, const std::function<bool()>& boot);
// The same on an already-built scene (tests): no start-up, the script runs on what is there.
int runScript(std::istream& script, std::ostream& events);

} // namespace eng
