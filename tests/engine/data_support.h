#pragma once
// A scratch folder that lives for one test and is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace datatest {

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
