#pragma once
// The desktop side of the app: fills the engine's platform registry (folders, sharing).
//
// "FilePath": "getCachePath" and "getExternalCachePath" name <base>/cache and
// <base>/external-cache, created on first use. <base> is the writable folder when a data folder
// was given (OSTERLAKE_DATA or the driver's --data), so such runs write nothing elsewhere;
// otherwise $XDG_CACHE_HOME/osterlake, else ~/.cache/osterlake.
// "Twitter_Android": "twitter_Android" records the share (event "share", one line in
// <writable folder>/share.log) and returns at once.
#include <string>

void registerPlatformSide();

// The folder the cache folders live in, ending in '/'.
std::string platformCacheBase();
