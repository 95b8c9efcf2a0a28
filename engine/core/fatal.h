#pragma once
// Fatal data error: the data files are trusted; a missing key or column stops the game cleanly.
#include <stdexcept>
#include <string>

namespace eng {

class DataError : public std::runtime_error {
public:
    DataError(const std::string& what, const std::string& file);
    const std::string& file() const { return file_; }
    const std::string& missing() const { return what_; }

private:
    std::string what_, file_;
};

enum class FatalMode {
    Exit,  // play: log "fatal data error: <what> in <file>" and exit(70)
    Throw  // tests: throw DataError
};
void setFatalMode(FatalMode mode);
FatalMode fatalMode();

[[noreturn]] void fatalDataError(const std::string& what, const std::string& file);

} // namespace eng
