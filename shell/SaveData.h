#pragma once
// Stored progress: every key of the main story goes through here, into the engine's key-value
// store. Each save is flushed before it returns, except while writes are held; loads of a missing
// key give 0, false or "".
#include <string>

namespace eng {
class RcString;
}

class SaveData {
public:
    SaveData() = delete;

    static void saveInt(const std::string& key, int value);
    static void saveBool(const std::string& key, bool value);
    static void saveString(const std::string& key, const eng::RcString* value);
    static void saveFileName(const std::string& key, const std::string& value);

    [[nodiscard]] static int loadInt(const std::string& key);
    [[nodiscard]] static bool loadBool(const std::string& key);
    [[nodiscard]] static std::string loadString(const std::string& key);

    // Removes one key and flushes, so a removal is as durable as a save.
    static void DeleteKey(const std::string& key);
    // The new-game wipe: removes the main story's progress keys inside the store's open
    // transaction and does not flush; the caller's next save commits it.
    static void DeleteVec();

    // While held, saves and removals wait in the store's open transaction and reach the file
    // together at the release. A talk holds its writes from its first to its last, so a kill in
    // the middle of one loses the whole talk (which can then be had again) and never leaves a
    // talk's once-only record without the effect its end stores. Holding twice is holding once.
    static void holdWrites();
    static void releaseWrites();  // flushes what was held; nothing when nothing is held
    [[nodiscard]] static bool writesHeld();

    // Opens <writable folder>/store.sqlite unless a store is already open.
    static void openStore();
    static std::string storePath();
};
