/*
 * Writes log lines to stderr, keeps the recent ones in memory and hands each to one observer.
 * logf() formats its text and feeds logLine(), which works on a single shared LogState: the mutex
 * covers the frame stamp, the stderr write and the append, and the observer runs once it is
 * released. printableText() escapes what goes to stderr, using utf8SequenceAt() to tell
 * well-formed characters from stray bytes, while the stored entries and the observer get the raw
 * text.
 */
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
    // Reached only by a value cast from outside the enum, since the switch names every enumerator.
    return '?';
}
}  // namespace

void logLine(LogPriority priority, const std::string& tag, const std::string& message) {
    LogState& s = state();
    std::function<void(const LogEntry&)> observer;
    LogEntry entry{priority, tag, message, 0u};
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The frame source runs with the mutex held, so it must not log itself: std::mutex cannot
        // be locked twice by one thread.
        entry.frame = s.frameSource ? s.frameSource() : 0u;
        // Stored strings reach the log: a terminal must not take their bytes as commands.
        if (s.toStderr)
            std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), printableText(tag).c_str(),
                         printableText(message).c_str());
        // Dropped in halves, so an entry costs O(1) on average and the list stays contiguous.
        if (s.entries.size() >= 2 * kLogKept) s.entries.erase(s.entries.begin(), s.entries.begin() + kLogKept);
        // With kLogKept at 4096 the list grows to 8192; the next call drops the oldest 4096 and
        // this entry becomes number 4097.
        s.entries.push_back(entry);
        // Copied under the lock, so setLogObserver() may replace the stored function while this
        // call still runs its own copy.
        observer = s.observer;
    }
    // Outside the lock: the observer may log itself.
    if (observer) observer(entry);
}

void logf(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    // A vsnprintf pass uses up its argument list, so the measuring pass takes a copy and ap stays
    // fresh for the writing pass.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // One byte more for the terminator, trimmed again below: "abc" measures 3, is written into
        // 4 and ends as 3. A length of 0 or an error leaves the text empty, and that line is still
        // logged.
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

// Searches messages, not tags; an empty text matches as soon as there is one entry.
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

std::size_t utf8SequenceAt(const std::string& text, std::size_t i) {
    // Past the end this reads 0, which is no continuation byte, so a cut sequence fails the range
    // checks below without a length test.
    auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    if (i >= text.size()) return 0;
    const unsigned c = at(i);
    if (c < 0x80) return 1;
    // The second byte's range depends on the first (no overlong forms, no surrogates, <= U+10FFFF).
    unsigned lo = 0x80, hi = 0xBF;
    std::size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        // 0x80..0xC1 and 0xF5..0xFF: a continuation byte without a lead, a lead that could only be
        // overlong, or one past U+10FFFF.
        return 0;
    }
    // E2 82 AC passes and gives 3; E0 9F BF fails, as E0 needs A0 or more after it.
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

std::string printableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    char buf[8];
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceAt(text, i);
        if (n == 1 && c == '\n') {
            out += "\\n";
        } else if (n == 1 && c == '\r') {
            out += "\\r";
        } else if (n == 1 && c == '\t') {
            out += "\\t";
        } else if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // U+0080..U+009F: terminals take some of them (U+009B) as the start of a command.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += buf;
        } else {
            out.append(text, i, n);
        }
        // A byte that starts no sequence is stepped over alone, so the bytes FF 41 come out as
        // "\xffA".
        i += n ? n : 1;
    }
    return out;
}

}  // namespace eng
