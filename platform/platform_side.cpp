#include "platform/platform_side.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/bridge.h"

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string envFolder(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? withSlash(value) : std::string();
}

std::string cacheFolder(const std::string& name) {
    std::string folder = platformCacheBase() + name;
    eng::Files::createFolders(folder);
    return folder;
}

void share(const std::string& text, const std::string& image, const std::string& third) {
    const std::string record = text + "\t" + image + "\t" + third;
    eng::logLine(eng::LogPriority::Info, "platform", "share: " + record);
    eng::emitPlatformEvent("share", record);
    std::ofstream log(eng::Files::writableFolder() + "share.log", std::ios::app);
    if (log) log << record << '\n';
}

} // namespace

std::string platformCacheBase() {
    const std::string& writable = eng::Files::writableFolder();
    const bool dataFolderGiven = !envFolder("OSTERLAKE_DATA").empty() || withSlash(writable) != withSlash(eng::Files::defaultWritableFolder());
    if (dataFolderGiven) return withSlash(writable);
    std::string xdg = envFolder("XDG_CACHE_HOME");
    if (!xdg.empty()) return xdg + "osterlake/";
    return envFolder("HOME") + ".cache/osterlake/";
}

void registerPlatformSide() {
    eng::PlatformBridge::registerStringMethod("FilePath", "getCachePath",
                                              [] { return std::optional<std::string>(cacheFolder("cache")); });
    eng::PlatformBridge::registerStringMethod(
        "FilePath", "getExternalCachePath", [] { return std::optional<std::string>(cacheFolder("external-cache")); });
    eng::PlatformBridge::registerStrings3Method("Twitter_Android", "twitter_Android", share);
}
