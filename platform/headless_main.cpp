#include "engine/headless/driver.h"
#include "platform/boot.h"

int main(int argc, char** argv) {
    eng::DriverOptions options;
    if (!eng::parseDriverOptions(argc, argv, options, OSTERLAKE_DEFAULT_RESOURCES)) return 2;
    return eng::runDriver(options, [&] { return bootGame({options.resources, options.data}); });
}
