#pragma once
// The side story's three save files in the writable folder, apart from the main story's store:
// "charctor.plist" (who is on the map, whose talk is over), "itemlist.plist" (three item slots)
// and "memolist.plist" (one memo slot per member), seeded from "Story_MemberList.plist".
// A changed file is written whole, once, through a temporary file renamed over the old one, so a
// kill leaves the old or the new file. A file whose write failed (a full disk) is held in memory,
// read from there, and written again at every later save until it is on disk.
// "NULL" marks a free slot ("kara" too, for memos); held means an exact match.
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "engine/scene/node.h"

class FileManager : public eng::Node {
public:
    FileManager() = delete;

    // Seed a missing or empty file; a file that lacks seed members (an interrupted seeding, a
    // longer seed list) gets them, and the item file is padded to its three slots.
    static void FirstCreate(const std::string& file);
    static void ItemListCreate(const std::string& file);
    static void MemoListCreate(const std::string& file);

    static std::vector<std::string> FileItemRead();
    static std::vector<std::string> FileMemoRead();
    // True while Mike's opening talk is not finished.
    static bool FileTutorialCheck();

    // Closes `name`'s talk and opens the members in `nextNames`; the change holds even when the
    // disk does not take it yet.
    static bool FileUpdate(const std::string& file, const eng::ValueVector& nextNames, const std::string& name);
    // Stores an id in the first free slot unless it is held. False when it could not be stored:
    // no free slot or an empty id.
    static bool FileItemUpdate(const std::string& file, const std::string& item);
    static bool FileMemoUpdate(const std::string& file, const std::string& memo);
    static bool Item_Check(const eng::ValueVector& slots, const std::string& item);
    static bool Memo_Check(const eng::ValueVector& slots, const std::string& memo);
    // Whether an item not held yet would find a free slot (asked before announcing it).
    static bool ItemRoom(const std::string& item);

    // A save file's array as the game holds it (empty when missing).
    static eng::ValueVector records(const std::string& file);
    // Writes what the disk does not have yet; true when everything is on disk.
    static bool saveNow();
    static bool allSaved();

    static constexpr const char* kCharacters = "charctor.plist";
    static constexpr const char* kItems = "itemlist.plist";
    static constexpr const char* kMemos = "memolist.plist";
    static constexpr const char* kSeed = "Story_MemberList.plist";
    static constexpr int kItemSlots = 3;
};
