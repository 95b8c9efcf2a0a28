#include "shell/FilePath.h"

#include "engine/platform/bridge.h"

std::string getPath(const std::string& methodName) {
    std::optional<std::string> folder = eng::PlatformBridge::callStringMethod("FilePath", methodName);
    // No string at all (say, no external storage mounted) reads like a missing method.
    if (!folder) return std::string();
    return *folder + "/";
}

std::string FilePath::getCachePath(bool external) {
    return getPath(external ? "getExternalCachePath" : "getCachePath");
}
