#pragma once
// Sharing a text with a picture through the platform side's class "Twitter_Android".
#include <string>

class Twitter {
public:
    Twitter() = delete;
    // Returns at once; does nothing when the platform side has no such method.
    static void twitter_Android(const std::string& text, const std::string& image, const std::string& third);
};
