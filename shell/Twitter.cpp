/*
 * Passes the three strings on unchanged, in order, through the platform bridge.
 */
#include "shell/Twitter.h"

#include "engine/platform/bridge.h"

void Twitter::twitter_Android(const std::string& text, const std::string& image, const std::string& third) {
    eng::PlatformBridge::callStrings3Method("Twitter_Android", "twitter_Android", text, image, third);
}
