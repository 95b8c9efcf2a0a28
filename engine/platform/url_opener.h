#pragma once
// Opening links in the desktop browser.
#include <string>

namespace eng {

// http:// or https:// (scheme case-insensitive) with something after it, and no control
// characters or spaces.
bool isWebUrl(const std::string& url);

// Starts xdg-open with the address as its one argument (no shell). False when the address is not
// a web address or the program cannot be started; both are logged.
bool spawnBrowser(const std::string& url);

// Collects browser launchers that have finished (call now and then).
void reapBrowsers();

} // namespace eng
