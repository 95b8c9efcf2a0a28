/*
 * Finds, reads and writes files for the whole process through one shared state. Relative names are
 * resolved by fullPath against the resource root and then the search paths, and the reading
 * functions go through it. Writing takes the path as given and replaces the target in one step by
 * way of a temporary file. The writable folder is chosen on first use unless set earlier, and
 * setting it creates the folder and clears out abandoned temporaries.
 */
#include "engine/core/files.h"

#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng {

namespace {

struct FileState {
    // Held for a whole relative lookup and while the root, search paths or hooks change. It is not
    // recursive, so code holding it must not call a function that locks it.
    std::mutex mutex;
    std::string root;
    std::vector<std::string> searchPaths;
    std::unordered_map<std::string, std::string> found;  // name -> full path; only hits are kept
    std::string writable;
    // Told the path of each write that succeeded, after the file is in place.
    std::function<void(const std::string&)> writeObserver;
    // Asked before each write; a nonzero result is taken as an errno value and makes that write
    // fail.
    std::function<int(const std::string&)> writeFault;
};

FileState& state() {
    static FileState* s = new FileState();  // never destroyed: used from static destructors too
    return *s;
}

// True for anything that exists and is not a directory. Symbolic links are followed, so a dangling
// link counts as absent.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// An empty folder stays empty; adding a slash would turn it into the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The first usable source wins: the game's own variable, taken as it is, then XDG_DATA_HOME, HOME,
// the user database and finally /tmp. With XDG_DATA_HOME=/srv/data the game's folder is placed
// directly under /srv/data.
std::string environmentFolder() {
    const char* own = std::getenv("OSTERLAKE_DATA");
    if (own && *own) return own;
    // XDG: a relative value is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return join(xdg, "osterlake");
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) home = "/tmp";
    return join(home, ".local/share/osterlake");
}

bool readWhole(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    struct stat st;
    // The size is only a hint to avoid regrowing the string; the loop reads until end of file, so
    // a file that changes size meanwhile is still read to its end.
    if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal arriving before any data was read is not a failure, so the read is
            // repeated.
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// Missing resources are an expected outcome for callers that probe, so they are a warning.
bool readResource(const std::string& name, std::string& out) {
    std::string path = Files::fullPath(name);
    if (path.empty()) {
        logLine(LogPriority::Warn, "engine", "file not found: " + name);
        return false;
    }
    if (!readWhole(path, out)) {
        logLine(LogPriority::Warn, "engine", "cannot read file: " + path + " (" + std::strerror(errno) + ")");
        return false;
    }
    return true;
}

}  // namespace

void Files::setResourceRoot(const std::string& dir) {
    FileState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Kept absolute: full paths handed out must not depend on the working directory later.
    std::error_code ec;
    std::string root = dir;
    if (!dir.empty() && !isAbsolute(dir)) {
        std::filesystem::path abs = std::filesystem::absolute(dir, ec);
        if (!ec) root = abs.lexically_normal().string();
    }
    s.root = withSlash(root);
    // Remembered paths may point into the previous root and would keep winning over the new one.
    s.found.clear();
}

const std::string& Files::resourceRoot() { return state().root; }

// The new path is tried last, after the root and the paths added before it.
void Files::addSearchPath(const std::string& path) {
    FileState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.searchPaths.push_back(path);
    s.found.clear();
}

const std::vector<std::string>& Files::searchPaths() { return state().searchPaths; }

void Files::clearSearchPaths() {
    FileState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.searchPaths.clear();
    s.found.clear();
}

// Returns an empty string when nothing is found. With root "/g/res/", search path "img" and name
// "a.png", it tries /g/res/a.png and then /g/res/img/a.png. Absolute names are only checked for
// existence and use neither the lock nor the remembered paths.
std::string Files::fullPath(const std::string& name) {
    if (name.empty()) return {};
    if (isAbsolute(name)) return isFile(name) ? name : std::string();
    FileState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A remembered path is returned without looking at the disk, so it outlives the file until the
    // cache is cleared.
    if (auto it = s.found.find(name); it != s.found.end()) return it->second;
    std::string candidate = s.root + name;
    if (!isFile(candidate)) {
        candidate.clear();
        for (const std::string& dir : s.searchPaths) {
            std::string base = isAbsolute(dir) ? dir : s.root + dir;
            std::string path = join(base, name);
            if (isFile(path)) {
                candidate = std::move(path);
                break;
            }
        }
    }
    // A miss is not remembered: a file written later must be found.
    if (!candidate.empty()) s.found.emplace(name, candidate);
    return candidate;
}

bool Files::exists(const std::string& name) { return !fullPath(name).empty(); }

// A missing or unreadable file and an empty one both give an empty string; callers that need the
// difference must ask exists() first.
std::string Files::readText(const std::string& name) {
    std::string text;
    if (!readResource(name, text)) return {};
    return text;
}

std::vector<unsigned char> Files::readBytes(const std::string& name) {
    std::string text;
    if (!readResource(name, text)) return {};
    return std::vector<unsigned char>(text.begin(), text.end());
}

bool Files::writeText(const std::string& absolutePath, const std::string& text) {
    return writeBytes(absolutePath, text.data(), text.size());
}

// Returns true only once the data is synced and the file carries its final name. On failure before
// that, the old target is left as it was. The folder must already exist, since none is created
// here.
bool Files::writeBytes(const std::string& absolutePath, const void* data, std::size_t size) {
    std::function<int(const std::string&)> fault;
    {
        // The hook is copied under the lock and called outside it, so it may itself use Files
        // without deadlocking.
        std::lock_guard<std::mutex> lock(state().mutex);
        fault = state().writeFault;
    }
    if (int err = fault ? fault(absolutePath) : 0) {
        logLine(LogPriority::Error, "engine", "cannot write file: " + absolutePath + " (" + std::strerror(err) + ")");
        return false;
    }
    // Write a sibling file and rename it over the target, so a crash mid-write never leaves a
    // half-written save file behind.
    std::string tmp = absolutePath + ".tmp-" + std::to_string(::getpid());
    // The temporary sits in the target's folder, because rename cannot cross file systems. For
    // save.dat and process 1234 it is save.dat.tmp-1234, the form removeLeftoverTemporaries looks
    // for.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logLine(LogPriority::Error, "engine", "cannot write file: " + absolutePath + " (" + std::strerror(errno) + ")");
        return false;
    }
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    bool ok = true;
    // One write may take only part of the data: if 4096 of 10000 bytes go out, the next round
    // starts at byte 4096 with 5904 left. Size 0 skips the loop and produces an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Saved at once because later calls can change errno; the value matters only when ok is false.
    int err = errno;
    // On disk before the rename, so the new name never points at data still in flight.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // The descriptor is closed even after a failure, but a close error is reported only if nothing
    // failed earlier, so the log names the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), absolutePath.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        logLine(LogPriority::Error, "engine", "cannot write file: " + absolutePath + " (" + std::strerror(err) + ")");
        return false;
    }
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        observer = state().writeObserver;
    }
    if (observer) {
        std::error_code ec;
        // The observer gets an absolute path, or the path as given if it cannot be made absolute.
        std::string full = isAbsolute(absolutePath) ? absolutePath : std::filesystem::absolute(absolutePath, ec).string();
        observer(full.empty() ? absolutePath : full);
    }
    return true;
}

void Files::setWriteObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().writeObserver = std::move(observer);
}

void Files::setWriteFault(std::function<int(const std::string&)> fault) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().writeFault = std::move(fault);
}

// The first call may touch the disk, since choosing the folder also creates and tidies it.
const std::string& Files::writableFolder() {
    FileState& s = state();
    if (s.writable.empty()) setWritableFolder(environmentFolder());
    return s.writable;
}

// Only works out the name; unlike writableFolder(), it creates and stores nothing.
std::string Files::defaultWritableFolder() { return withSlash(environmentFolder()); }

namespace {

// A kill between an atomic write and its rename leaves "<name>.tmp-<pid>" beside the file. At
// start nothing is being written, so one of a process that is gone (or of this one: the number
// may come round again) is a leftover; one of a living process may still be in its write.
void removeLeftoverTemporaries(const std::string& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The last marker is used, so a file whose own name contains ".tmp-" is still split
        // correctly. A name that starts with its only marker has no target in front and is
        // skipped.
        const std::size_t at = name.rfind(".tmp-");
        if (at == std::string::npos || at == 0) continue;
        const std::string digits = name.substr(at + 5);
        // Nine digits reach at most 999999999, which fits a 32-bit pid and keeps stol from
        // throwing.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos || !it->is_regular_file(ec))
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it does
        // but belongs to another user. Pid 0 is kept away from kill, where it would mean the
        // caller's own process group.
        if (pid != ::getpid() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        // Kept apart from ec, which controls the loop, so one file that cannot be removed does not
        // end the sweep.
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError))
            logLine(LogPriority::Info, "engine", "removed " + it->path().string() + ", left by an interrupted write");
    }
}

}  // namespace

// Call this while the process has no write under way in the folder, because temporaries with its
// own pid are removed too. An empty name means the current directory, and the folder is stored
// even if it cannot be created.
void Files::setWritableFolder(const std::string& dir) {
    FileState& s = state();
    s.writable = withSlash(dir.empty() ? std::string(".") : dir);
    if (!createFolders(s.writable))
        logLine(LogPriority::Error, "engine", "cannot create the writable folder " + s.writable);
    removeLeftoverTemporaries(s.writable);
}

// Creates each missing level from the top: "/a/b" makes "/a", then "/a/b". The loop runs one step
// past the end so that the last part is handled without a closing slash.
bool Files::createFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    partial.reserve(path.size());
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!partial.empty() && partial != "/" && !isDirectory(partial)) {
                // EEXIST is accepted because another process may have just made the folder; if a
                // plain file is in the way, a deeper mkdir or the final check fails.
                if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < path.size()) partial += path[i];
    }
    return isDirectory(path);
}

bool Files::isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Needed after files were moved or deleted, so that the next lookup searches the disk again.
void Files::dropLookupCache() {
    FileState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.found.clear();
}

}  // namespace eng
