// What the log writes to the terminal: stored strings reach it, and their bytes must not act
// as terminal commands or break the line.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "data_support.h"
#include "engine/core/log.h"

namespace {

// The log's stderr text for one line.
std::string printed(const std::string& message) {
    datatest::TempDir dir;
    const std::string path = dir / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ::dup2(::fileno(f), 2);
    const bool was = eng::logToStderr();
    eng::setLogToStderr(true);
    eng::logLine(eng::LogPriority::Warn, "main", message);
    eng::setLogToStderr(was);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(f);
    return datatest::slurp(path);
}

TEST(DataLogTerminal, ControlCharactersAndStrayBytesAreWrittenAsEscapes) {
    struct Case {
        std::string raw, shown;
    };
    const Case cases[] = {
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"two\nlines\r\tand a bell\a", "two\\nlines\\r\\tand a bell\\x07"},
        {"\x7f", "\\x7f"},
        {"\xc2\x9b" "2J", "\\u009b2J"},               // a C1 command start, as UTF-8
        {"\x9b" "2J", "\\x9b2J"},                      // and as a bare byte
        {"\xff\xfe", "\\xff\\xfe"},                    // not UTF-8 at all
        {"\xe6\x89\x80\xe6", "所\\xe6"},               // a character cut short
        {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong slash
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
        {"所持金 150, ça, 😀", "所持金 150, ça, 😀"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        eng::clearLog();
        EXPECT_EQ(printed(c.raw), "W/main: " + c.shown + "\n");
        ASSERT_FALSE(eng::logEntries().empty());
        EXPECT_EQ(eng::logEntries().back().message, c.raw);  // the entry keeps what was logged
    }
}

}  // namespace
