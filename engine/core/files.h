#pragma once
// Resource look-up and the writable folder.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    // The resource root is tried first, then each search path in the order appended.
    static void setResourceRoot(const std::string& dir);
    static const std::string& resourceRoot();
    static void addSearchPath(const std::string& path);  // relative to the root, or absolute
    static const std::vector<std::string>& searchPaths();
    static void clearSearchPaths();

    // Full path of a resource name ("1Fα.tmx", "Item/BlackShadow.png", an absolute path), "" when absent.
    static std::string fullPath(const std::string& name);
    static bool exists(const std::string& name);
    // Whole file as text; a missing file reads as "" and is logged.
    static std::string readText(const std::string& name);
    static std::vector<unsigned char> readBytes(const std::string& name);
    static bool writeText(const std::string& absolutePath, const std::string& text);
    static bool writeBytes(const std::string& absolutePath, const void* data, std::size_t size);
    // Told the full path after every successful writeText / writeBytes (the driver reports the
    // files the game writes). Null: nobody is told.
    static void setWriteObserver(std::function<void(const std::string&)> observer);
    // Asked before every writeText / writeBytes with the target's full path: a non-zero errno
    // makes that write fail as the system would with it (tests fill a disk this way). Null:
    // every write goes ahead.
    static void setWriteFault(std::function<int(const std::string&)> fault);

    // Writable folder, ending in '/'. Default: $OSTERLAKE_DATA, else $XDG_DATA_HOME/osterlake,
    // else ~/.local/share/osterlake. Created when set or first asked for.
    static const std::string& writableFolder();
    static void setWritableFolder(const std::string& dir);
    // The folder the environment names (the default above), without creating it.
    static std::string defaultWritableFolder();
    static bool createFolders(const std::string& path);
    static bool isAbsolute(const std::string& path);

    static void dropLookupCache();
};

} // namespace eng
