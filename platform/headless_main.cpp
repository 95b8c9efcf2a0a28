#include "engine/headless/driver.h"
#include "platform/platform_side.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    eng::DriverOptions options;
    if (!eng::parseDriverOptions(argc, argv, options, OSTERLAKE_DEFAULT_RESOURCES)) return 2;
    return eng::runDriver(options, [] {
        registerPlatformSide();
        applicationStartup();
    });
}
