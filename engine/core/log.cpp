#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;  // audio or loader threads may log too
    std::vector<LogEntry> entries;
    bool toStderr = true;
    std::function<void(const LogEntry&)> observer;
    unsigned (*frameSource)() = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: static destructors may still log
    return *s;
}

char priorityLetter(LogPriority p) {
    switch (p) {
    case LogPriority::Verbose: return 'V';
    case LogPriority::Debug: return 'D';
    case LogPriority::Info: return 'I';
    case LogPriority::Warn: return 'W';
    case LogPriority::Error: return 'E';
    }
    return '?';
}
}  // namespace

void logLine(LogPriority priority, const std::string& tag, const std::string& message) {
    LogState& s = state();
    std::function<void(const LogEntry&)> observer;
    LogEntry entry{priority, tag, message, 0u};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        entry.frame = s.frameSource ? s.frameSource() : 0u;
        if (s.toStderr) std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag.c_str(), message.c_str());
        // Dropped in halves, so an entry costs O(1) on average and the list stays contiguous.
        if (s.entries.size() >= 2 * kLogKept) s.entries.erase(s.entries.begin(), s.entries.begin() + kLogKept);
        s.entries.push_back(entry);
        observer = s.observer;
    }
    // Outside the lock: the observer may log itself.
    if (observer) observer(entry);
}

void logf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, ap);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(ap);
    logLine(LogPriority::Debug, "engine", text);
}

const std::vector<LogEntry>& logEntries() { return state().entries; }

void clearLog() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.entries.clear();
}

bool logContains(const std::string& text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const LogEntry& e : s.entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = on;
}

bool logToStderr() { return state().toStderr; }

void setLogObserver(std::function<void(const LogEntry&)> observer) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.observer = std::move(observer);
}

void setLogFrameSource(unsigned (*source)()) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.frameSource = source;
}

unsigned (*logFrameSource())() { return state().frameSource; }

}  // namespace eng
