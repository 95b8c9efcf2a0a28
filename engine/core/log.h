#pragma once
// The platform log: priority and tag, to stderr, to the observer, and to a list of the recent
// entries that tests read (bounded, so a long session or a stream of refused files stays small).
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogEntry {
    LogPriority priority;
    std::string tag;
    std::string message;
    unsigned frame;  // drawn-frame count when it was written
};

void logLine(LogPriority priority, const std::string& tag, const std::string& message);
// The engine's own log (tag "engine", debug).
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// At least the last kLogKept entries, oldest first; older ones were only written through.
constexpr std::size_t kLogKept = 4096;
const std::vector<LogEntry>& logEntries();
void clearLog();
bool logContains(const std::string& text);
void setLogToStderr(bool on);
bool logToStderr();
// One observer (the driver's event stream); empty function removes it.
void setLogObserver(std::function<void(const LogEntry&)> observer);
// Where entries take their frame number from (the frame loop's drawn-frame counter); null gives 0.
void setLogFrameSource(unsigned (*source)());
unsigned (*logFrameSource())();

// The length of the well-formed UTF-8 sequence that starts at text[i]; 0 when the bytes there
// are not one (a stray byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::size_t utf8SequenceAt(const std::string& text, std::size_t i);
// The text as a terminal may show it: control characters (escape sequences included) and bytes
// that are not UTF-8 become visible escapes ("\x1b", "\n", "\u009b"); the rest stays as it is.
std::string printableText(const std::string& text);

} // namespace eng
