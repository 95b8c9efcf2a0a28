#pragma once
// A scratch folder that lives for one test and is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace datatest {

// The 72,500 keys a full wipe removes: 148 fixed ones, 20 per character and three per pair of
// characters, in that order.
inline std::vector<std::string> wipeKeys() {
    std::vector<std::string> keys;
    keys.reserve(72500);
    for (int i = 0; i < 148; ++i) keys.push_back(eng::format("fixed_%i", i));
    for (int n = 0; n < 152; ++n)
        for (int j = 0; j < 20; ++j) keys.push_back(eng::format("%i_family_%i", n, j));
    for (int n = 0; n < 152; ++n)
        for (int m = 0; m < 152; ++m)
            for (const char* f : {"%i_EventNo2_%i", "%i_EventNo_%i", "%i_MemoInfo_%i"})
                keys.push_back(eng::format(f, n, m));
    return keys;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "osterlake-data-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        path_ = made ? made : pattern;
        path_ += '/';
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Absolute path of a name inside the folder (ends without '/').
    std::string operator/(const std::string& name) const { return path_ + name; }
    const std::string& path() const { return path_; }

    // Writes a file, creating its folders.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::path p = std::filesystem::u8path(path_ + name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::string path_;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace datatest
