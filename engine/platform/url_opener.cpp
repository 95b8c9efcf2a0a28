/*
 * Checks links, starts xdg-open for them without waiting, and remembers the process ids so that
 * their exit status can be collected later.
 */
#include "engine/platform/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace eng {

namespace {
std::vector<pid_t>& launchers() {
    static std::vector<pid_t> pids;
    return pids;
}
} // namespace

bool isWebUrl(const std::string& url) {
    std::string lower;
    // Eight characters cover the longer of the two prefixes.
    for (char c : url.substr(0, 8)) lower += (char)std::tolower((unsigned char)c);
    std::size_t rest;
    if (lower.rfind("https://", 0) == 0) rest = 8;
    else if (lower.rfind("http://", 0) == 0) rest = 7;
    else return false;
    if (url.size() <= rest) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool spawnBrowser(const std::string& url) {
    // Each launch first collects the finished ones, so they do not pile up as zombies.
    reapBrowsers();
    if (!isWebUrl(url)) {
        logf("not opening a non-web address: %s", url.c_str());
        return false;
    }
    std::string program = "xdg-open";
    // argv takes writable, null-terminated strings, hence the copy.
    std::vector<char> arg(url.begin(), url.end());
    arg.push_back('\0');
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logf("cannot start xdg-open for %s (error %d)", url.c_str(), rc);
        return false;
    }
    launchers().push_back(pid);
    return true;
}

void reapBrowsers() {
    auto& pids = launchers();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t p) {
                                  int status = 0;
                                  // With WNOHANG, 0 means still running, so the id stays listed. A
                                  // collected child or an error (-1) removes it.
                                  return waitpid(p, &status, WNOHANG) != 0;
                              }),
               pids.end());
}

} // namespace eng
