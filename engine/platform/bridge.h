#pragma once
// The app's platform side: static methods by class, method name and signature, filled by the
// desktop platform (a test can empty it); and opening links.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class PlatformBridge {
public:
    using StringMethod = std::function<std::optional<std::string>()>;  // "()Ljava/lang/String;"
    using Strings3Method = std::function<void(const std::string&, const std::string&, const std::string&)>;

    static void registerStringMethod(const std::string& cls, const std::string& method, StringMethod fn);
    static void registerStrings3Method(const std::string& cls, const std::string& method, Strings3Method fn);
    static void clear();

    // Missing method, or a method that returns no string: nullopt.
    static std::optional<std::string> callStringMethod(const std::string& cls, const std::string& method);
    // False when the method is missing.
    static bool callStrings3Method(const std::string& cls, const std::string& method, const std::string& a,
                                   const std::string& b, const std::string& c);
};

// Opens a link in the browser. Always recorded (event "url"); the window backend's opener
// spawns xdg-open for http and https addresses only.
void openUrl(const std::string& url);
void setUrlOpener(std::function<void(const std::string&)> opener);
const std::vector<std::string>& openedUrls();
void clearOpenedUrls();

// Driver events that are not log lines or sounds: "url", "share", "file", "movie".
void emitPlatformEvent(const std::string& kind, const std::string& detail);
void setPlatformEventObserver(std::function<void(const std::string&, const std::string&)> observer);

} // namespace eng
