#pragma once
// The desktop side of the app: fills the engine's platform registry (folders, sharing, links).
//
// "FilePath": "getCachePath" and "getExternalCachePath" name <writable>/cache and
// <writable>/external_cache, created on start.
// "Twitter_Android": "twitter_Android" records the share (in memory, event "share", one line in
// <writable>/share_log.txt), logs it and returns at once.
// Links are recorded (in memory and in <writable>/url_log.txt); a real browser opens them only
// when the window is started with --open-links.
#include <string>
#include <vector>

void registerPlatformSide(bool openLinksInBrowser = false);

struct ShareRecord {
    std::string text, image, third;
};
const std::vector<ShareRecord>& recordedShares();
