#include "engine/core/fatal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/store.h"

namespace eng {

namespace {
FatalMode gMode = FatalMode::Exit;
}

DataError::DataError(const std::string& what, const std::string& file)
    : std::runtime_error("fatal data error: " + what + " in " + file), what_(what), file_(file) {}

void setFatalMode(FatalMode mode) { gMode = mode; }
FatalMode fatalMode() { return gMode; }

void fatalDataError(const std::string& what, const std::string& file) {
    if (gMode == FatalMode::Throw) throw DataError(what, file);
    std::string line = "fatal data error: " + what + " in " + file;
    logLine(LogPriority::Error, "engine", line);
    // The stop must be visible even when the log is not mirrored to stderr.
    if (!logToStderr()) std::fprintf(stderr, "%s\n", printableText(line).c_str());
    // Stop without running static destructors: the game may be mid-frame, and tearing down its
    // objects from here could crash. What must outlive the process is saved explicitly.
    KeyValueStore::shared().close();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(70);
}

}  // namespace eng
