/*
 * Answers the engine's platform calls on the desktop with folders and log files.
 * registerPlatformSide needs the writable folder to be set, because it creates the cache folders
 * at once.
 */
#include "platform/platform_side.h"

#include <fstream>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/bridge.h"
#include "engine/platform/url_opener.h"

namespace {

std::vector<ShareRecord>& shares() {
    // Built on first use and kept until the program ends, so the reference recordedShares returns
    // stays valid and shows later shares too.
    static std::vector<ShareRecord> list;
    return list;
}

std::string cacheFolder(const std::string& name) {
    // The name is appended without a separator, so writableFolder() has to end with one.
    std::string folder = eng::Files::writableFolder() + name;  // no trailing slash, as the platform gives it
    eng::Files::createFolders(folder);
    return folder;
}

void appendLine(const std::string& file, const std::string& line) {
    // Opened and closed for each line; when the file cannot be opened, the line is dropped and the
    // caller goes on.
    std::ofstream log(eng::Files::writableFolder() + file, std::ios::app);
    if (log) log << line << '\n';
}

void share(const std::string& text, const std::string& image, const std::string& third) {
    shares().push_back({text, image, third});
    const std::string record = text + "\t" + image + "\t" + third;
    eng::logLine(eng::LogPriority::Info, "platform", "share: " + record);
    eng::emitPlatformEvent("share", record);
    appendLine("share_log.txt", record);
}

} // namespace

const std::vector<ShareRecord>& recordedShares() { return shares(); }

void registerPlatformSide(bool openLinksInBrowser) {
    cacheFolder("cache");
    cacheFolder("external_cache");
    eng::PlatformBridge::registerStringMethod("FilePath", "getCachePath",
                                              [] { return std::optional<std::string>(cacheFolder("cache")); });
    eng::PlatformBridge::registerStringMethod(
        "FilePath", "getExternalCachePath", [] { return std::optional<std::string>(cacheFolder("external_cache")); });
    eng::PlatformBridge::registerStrings3Method("Twitter_Android", "twitter_Android", share);
    // The flag is captured by value because the opener outlives this call. The link is written
    // down before a browser is started.
    eng::setUrlOpener([openLinksInBrowser](const std::string& url) {
        appendLine("url_log.txt", url);
        if (openLinksInBrowser) eng::spawnBrowser(url);
    });
}
