/*
 * Finds platform functions by class and method name and calls them, and passes links and events to
 * replaceable callbacks. The tables and callbacks live in function-local statics, created on first
 * use and used without locking. Callbacks are copied before they run, so one may replace or clear
 * its own entry while it is running.
 */
#include "engine/platform/bridge.h"

#include <map>
#include <utility>

#include "engine/core/log.h"

namespace eng {

namespace {

using Key = std::pair<std::string, std::string>;

// One map per signature, so the same class and method name can be registered in both without a
// clash.
struct Registry {
    std::map<Key, PlatformBridge::StringMethod> strings;
    std::map<Key, PlatformBridge::Strings3Method> strings3;
};

Registry& registry() {
    static Registry r;
    return r;
}

struct Links {
    std::vector<std::string> opened;
    std::function<void(const std::string&)> opener;
    std::function<void(const std::string&, const std::string&)> observer;
};

Links& links() {
    static Links l;
    return l;
}

} // namespace

// Registering a pair again replaces the earlier function.
void PlatformBridge::registerStringMethod(const std::string& cls, const std::string& method, StringMethod fn) {
    registry().strings[{cls, method}] = std::move(fn);
}

void PlatformBridge::registerStrings3Method(const std::string& cls, const std::string& method, Strings3Method fn) {
    registry().strings3[{cls, method}] = std::move(fn);
}

void PlatformBridge::clear() {
    registry().strings.clear();
    registry().strings3.clear();
}

std::optional<std::string> PlatformBridge::callStringMethod(const std::string& cls, const std::string& method) {
    auto& m = registry().strings;
    auto it = m.find({cls, method});
    // An entry holding an empty function counts as missing, since calling it would throw.
    if (it == m.end() || !it->second) {
        logf("platform method %s.%s is missing", cls.c_str(), method.c_str());
        return std::nullopt;
    }
    StringMethod fn = it->second;  // the call may re-register
    return fn();
}

bool PlatformBridge::callStrings3Method(const std::string& cls, const std::string& method, const std::string& a,
                                        const std::string& b, const std::string& c) {
    auto& m = registry().strings3;
    auto it = m.find({cls, method});
    if (it == m.end() || !it->second) {
        logf("platform method %s.%s is missing", cls.c_str(), method.c_str());
        return false;
    }
    Strings3Method fn = it->second;
    fn(a, b, c);
    return true;
}

// Records first, then emits the event, then calls the opener, so the link is on record even when
// no opener is set.
void openUrl(const std::string& url) {
    Links& l = links();
    l.opened.push_back(url);
    emitPlatformEvent("url", url);
    if (l.opener) {
        auto opener = l.opener;
        opener(url);
    }
}

// An empty function turns opening off; recording and events go on.
void setUrlOpener(std::function<void(const std::string&)> opener) { links().opener = std::move(opener); }

// Refers to the live list, which later openUrl() and clearOpenedUrls() calls change.
const std::vector<std::string>& openedUrls() { return links().opened; }

void clearOpenedUrls() { links().opened.clear(); }

void emitPlatformEvent(const std::string& kind, const std::string& detail) {
    auto observer = links().observer;
    // With no observer the event is dropped, not stored for later.
    if (observer) observer(kind, detail);
}

void setPlatformEventObserver(std::function<void(const std::string&, const std::string&)> observer) {
    links().observer = std::move(observer);
}

} // namespace eng
