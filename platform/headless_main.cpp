/*
 * Starts the game under the script driver, without a window. Bad options or an unusable resource
 * folder end it with code 2 before the driver runs; otherwise the driver decides when to call
 * bootGame and gives the exit code.
 */
#include "engine/headless/driver.h"
#include "mainstory/ending/MonitorScene.h"
#include "mainstory/ending/Reporter.h"
#include "mainstory/ending/Result.h"
#include "platform/boot.h"

int main(int argc, char** argv) {
    eng::DriverOptions options;
    if (!eng::parseDriverOptions(argc, argv, options, OSTERLAKE_DEFAULT_RESOURCES)) return 2;
    if (!checkResourceFolder("osterlake-headless", options.resources)) return 2;
    // Screens a script may start from, over a store it has set up.
    eng::registerScriptScene("MonitorScene", &MonitorScene::createScene);
    eng::registerScriptScene("Reporter", &Reporter::createScene);
    eng::registerScriptScene("Result", &Result::createScene);
    // openLinks is not passed and stays false, so a script never opens a browser.
    return eng::runDriver(options, [&] { return bootGame({options.resources, options.data}); });
}
