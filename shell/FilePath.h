#pragma once
// The app's folders, asked of the platform side's class "FilePath".
#include <string>

// Calls the platform method of that name; its folder with "/" appended, or "" when the method
// is missing or gives no folder.
std::string getPath(const std::string& methodName);

class FilePath {
public:
    FilePath() = delete;
    // external: the external cache folder ("getExternalCachePath"), else "getCachePath".
    static std::string getCachePath(bool external);
};
