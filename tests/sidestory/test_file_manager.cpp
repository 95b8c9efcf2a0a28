/*
 * Runs FileManager on real files in a temporary folder, with a small seed list in its root and the
 * save files under data. The tests follow a save from seeding through opened characters and filled
 * slots to writes that fail, files that vanish and a process killed while saving. State is looked
 * at in two ways: through FileManager, which also knows changes not yet written, and by parsing
 * the file on disk. Where the two may differ, the tests compare both. Most tests seed all three
 * files first, as a start of the story would.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/fatal.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/plist.h"
#include "sidestory/FileManager.h"

namespace fs = std::filesystem;
using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

// Two groups that are seeded as one flat list: Mike 0, Roman 1, Jude 2, Sammy 3, Chan 4. The tests
// pick records by these indices, so a change of order here breaks them.
const std::vector<std::vector<std::string>> kSeed = {{"Mike", "Roman"}, {"Jude", "Sammy", "Chan"}};

// Needs no scene or engine loop, only the file paths. The static FileManager calls find their
// files through the folders set in SetUp.
class FileManagerTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's inside tmpl itself, so dir_ is taken from it afterwards. Search
    // paths and remembered lookups are cleared so that the seed list is found in this test's
    // folder and not where an earlier test had it.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "osterlake-side-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "data");
        eng::Files::setResourceRoot(dir_.string());
        eng::Files::clearSearchPaths();
        eng::Files::setWritableFolder((dir_ / "data").string());
        eng::Files::dropLookupCache();
        ValueVector groups;
        for (const auto& g : kSeed) {
            ValueVector names;
            for (const auto& n : g) names.push_back(Value(n));
            groups.push_back(Value(names));
        }
        ASSERT_TRUE(eng::Files::writeText((dir_ / FileManager::kSeed).string(),
                                          eng::plistText(Value(ValueMap{{"Member", Value(groups)}}))));
    }
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be removed does not fail the test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path save(const char* file) const { return dir_ / "data" / file; }
    // Parses the file on disk without asking FileManager, so a change that is held but not yet
    // written does not show here.
    ValueVector read(const char* file) const { return eng::parsePlistArray(eng::Files::readText(save(file).string())); }
    // The assertion returns from this helper only; a test whose write failed is marked as failed
    // but runs on.
    void writeArray(const char* file, const ValueVector& a) const { ASSERT_TRUE(eng::writePlistArray(a, save(file).string())); }
    // Flags are stored as text, so callers compare with "true" and "false" rather than with a
    // bool.
    static std::string at(const Value& record, const char* key) { return record.asMap().at(key).asString(); }
    // May be called again on files that exist: missing records are added, and what is there stays.
    void seedAll() const {
        FileManager::FirstCreate(FileManager::kCharacters);
        FileManager::ItemListCreate(FileManager::kItems);
        FileManager::MemoListCreate(FileManager::kMemos);
    }
    // Builds a list in the form of the item and memo files, one record with a single key for each
    // slot: "Item" for items, "Memo" for memos.
    static ValueVector slots(std::vector<std::string> ids, const char* key) {
        ValueVector out;
        for (auto& id : ids) out.push_back(ValueMap{{key, Value(id)}});
        return out;
    }
    fs::path dir_;
};

// The tutorial is due as long as Mike's Talk_END is "false"; his Window is "true" from the start,
// as he is the one character open before any talk.
TEST_F(FileManagerTest, FirstStartSeedsEveryMemberAndMikesOpeningTalkDecidesTheTutorial) {
    seedAll();
    ValueVector members = read(FileManager::kCharacters);
    std::vector<std::string> names;
    for (const Value& r : members) {
        names.push_back(at(r, "Name"));
        EXPECT_EQ(at(r, "Window"), at(r, "Name") == "Mike" ? "true" : "false");
        EXPECT_EQ(at(r, "Talk_END"), "false");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Mike", "Roman", "Jude", "Sammy", "Chan"}));
    // A free slot holds the text "NULL". There are three item slots, and five memo slots for the
    // five seeded names.
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>(3, "NULL")));
    EXPECT_EQ(FileManager::FileMemoRead(), (std::vector<std::string>(5, "NULL")));
    EXPECT_TRUE(FileManager::FileTutorialCheck());

    // The list names the characters to open, the last argument the one whose talk is over. Roman
    // at 1 and Chan at 4 open, while Jude at 2 stays closed.
    EXPECT_TRUE(FileManager::FileUpdate(FileManager::kCharacters, ValueVector{Value("Roman"), Value("Chan")}, "Mike"));
    EXPECT_FALSE(FileManager::FileTutorialCheck());
    seedAll();  // a later start changes nothing
    members = read(FileManager::kCharacters);
    EXPECT_EQ(at(members[0], "Talk_END"), "true");
    EXPECT_EQ(at(members[1], "Window"), "true");
    EXPECT_EQ(at(members[2], "Window"), "false");
    EXPECT_EQ(at(members[4], "Window"), "true");
    EXPECT_FALSE(FileManager::FileTutorialCheck());
}

// A seeding that was cut short, or files from a shorter seed list, are completed at the next
// start; what they already hold stays as it is.
TEST_F(FileManagerTest, ShortFilesAreCompletedAtStart) {
    // One record of five. The four missing ones are added behind it in seed order, which puts Chan
    // at index 4, and Mike's finished talk must not be reset.
    writeArray(FileManager::kCharacters,
               ValueVector{ValueMap{{"Name", Value("Mike")}, {"Window", Value("true")}, {"Talk_END", Value("true")}}});
    writeArray(FileManager::kItems, slots({"Key"}, "Item"));
    // "kara" counts as a slot already there and is kept, so two slots grow to five by three "NULL"
    // ones.
    writeArray(FileManager::kMemos, slots({"a.png", "kara"}, "Memo"));
    seedAll();
    ValueVector members = read(FileManager::kCharacters);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(at(members[0], "Talk_END"), "true");
    EXPECT_EQ(at(members[4], "Name"), "Chan");
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"Key", "NULL", "NULL"}));
    EXPECT_EQ(FileManager::FileMemoRead(), (std::vector<std::string>{"a.png", "kara", "NULL", "NULL", "NULL"}));

    writeArray(FileManager::kCharacters, ValueVector{});  // an empty file is seeded like a missing one
    FileManager::FirstCreate(FileManager::kCharacters);
    EXPECT_EQ(read(FileManager::kCharacters).size(), 5u);
    // Mike's record is new again, so his earlier finished talk no longer counts.
    EXPECT_TRUE(FileManager::FileTutorialCheck());
}

// The false cases are chosen to catch a search for part of a text: "Ke" lies in "Key", "book" in
// "notebook" and "U" in "NULL". "NULL" itself equals a slot's text but marks it free, so it is not
// held.
TEST_F(FileManagerTest, HeldMeansAnExactMatchWithAFilledSlot) {
    const ValueVector items = slots({"Key", "notebook", "NULL"}, "Item");
    struct Case {
        const char* id;
        bool held;
    } cases[] = {{"Key", true}, {"notebook", true}, {"Ke", false}, {"book", false},
                 {"NULL", false}, {"kara", false}, {"U", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FileManager::Item_Check(items, c.id), c.held);
        // None of the ids is a held memo. "kara" does stand in the list, but for memos it marks a
        // free slot.
        EXPECT_EQ(FileManager::Memo_Check(slots({"ba.png", "kara"}, "Memo"), c.id), false);
    }
    EXPECT_TRUE(FileManager::Memo_Check(slots({"ba.png", "kara"}, "Memo"), "ba.png"));
    EXPECT_FALSE(FileManager::Memo_Check(slots({"ba.png", "kara"}, "Memo"), "a.png"));

    // Through the file the same rule decides whether a slot is spent: "Ke" gets its own beside
    // "Key", the second "Key" returns true without taking one, and the empty id is refused.
    seedAll();
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Ke"));  // not held: stored
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));  // held: nothing written
    EXPECT_FALSE(FileManager::FileItemUpdate(FileManager::kItems, ""));
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"Key", "Ke", "NULL"}));
}

// Three ids use up the three item slots. The file's text is compared before and after the fourth,
// so even a rewrite with other contents would show.
TEST_F(FileManagerTest, SlotsFillInOrderAndAFullListRefusesWithoutWriting) {
    seedAll();
    for (const char* id : {"Key", "memoes", "book"}) {
        EXPECT_TRUE(FileManager::ItemRoom(id));
        EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, id));
    }
    std::string before = eng::Files::readText(save(FileManager::kItems).string());
    EXPECT_FALSE(FileManager::ItemRoom("pen"));
    EXPECT_FALSE(FileManager::FileItemUpdate(FileManager::kItems, "pen"));
    EXPECT_EQ(eng::Files::readText(save(FileManager::kItems).string()), before);

    // A memo slot holding "kara" is free; an item slot holding it is not.
    writeArray(FileManager::kMemos, slots({"x.png", "kara", "NULL"}, "Memo"));
    // The first free slot is index 1, so "y.png" replaces "kara" there and the "NULL" behind it
    // stays. Among the items below "kara" keeps index 0, and "Key" goes to index 1.
    EXPECT_TRUE(FileManager::FileMemoUpdate(FileManager::kMemos, "y.png"));
    EXPECT_EQ(FileManager::FileMemoRead(), (std::vector<std::string>{"x.png", "y.png", "NULL"}));
    writeArray(FileManager::kItems, slots({"kara", "NULL", "NULL"}, "Item"));
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"kara", "Key", "NULL"}));
}

// A write that fails keeps the change: it is read back at once and spends one slot only, the disk
// keeps its old file, and the next save that can write puts every held file on disk whole.
TEST_F(FileManagerTest, AFailedWriteIsHeldAndWrittenWholeAtTheNextSave) {
    seedAll();
    const std::string itemsBefore = eng::Files::readText(save(FileManager::kItems).string());
    const std::string membersBefore = eng::Files::readText(save(FileManager::kCharacters).string());
    // A save goes through a temporary file named after the target and the process id. A folder of
    // that name stands in its way, so the writes of these two files fail while memos could still
    // be written. The name must match the one the writer uses, or nothing is blocked.
    std::vector<fs::path> blockers;
    for (const char* f : {FileManager::kItems, FileManager::kCharacters}) {
        blockers.push_back(save(f).string() + ".tmp-" + std::to_string(::getpid()));
        fs::create_directories(blockers.back());  // the temporary file cannot be made
    }
    // True means the change is kept, not that it is on disk. The second call finds "Key" in the
    // held list and takes no further slot.
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"Key", "NULL", "NULL"}));
    EXPECT_TRUE(FileManager::FileUpdate(FileManager::kCharacters, ValueVector{Value("Jude")}, "Mike"));
    EXPECT_FALSE(FileManager::FileTutorialCheck());
    // records() gives the held state, in which Jude at index 2 is already open; the two files read
    // next still have their old text.
    EXPECT_EQ(at(FileManager::records(FileManager::kCharacters)[2], "Window"), "true");
    EXPECT_EQ(eng::Files::readText(save(FileManager::kItems).string()), itemsBefore);
    EXPECT_EQ(eng::Files::readText(save(FileManager::kCharacters).string()), membersBefore);
    EXPECT_FALSE(FileManager::allSaved());
    // Trying again cannot succeed while the folders are in place, and the held changes must
    // survive the attempt.
    EXPECT_FALSE(FileManager::saveNow());

    for (const fs::path& b : blockers) fs::remove(b);
    // Saving a memo touches neither of the held files, yet it has to bring both to disk along with
    // its own.
    EXPECT_TRUE(FileManager::FileMemoUpdate(FileManager::kMemos, "a.png"));
    EXPECT_TRUE(FileManager::allSaved());
    EXPECT_EQ(read(FileManager::kItems), slots({"Key", "NULL", "NULL"}, "Item"));
    ValueVector members = read(FileManager::kCharacters);
    EXPECT_EQ(at(members[0], "Talk_END"), "true");
    EXPECT_EQ(at(members[2], "Window"), "true");
    EXPECT_EQ(at(read(FileManager::kMemos)[0], "Memo"), "a.png");
    // Updates go on from the state that was held: "Key" has slot 0, so "book" takes slot 1.
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "book"));
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"Key", "book", "NULL"}));
}

// A save file lost after the start is seeded again before the change goes in, so the change is
// kept rather than reported as saved and dropped.
TEST_F(FileManagerTest, SavingIntoALostFileSeedsItFirst) {
    seedAll();
    // Everything was written before, so no change is held and the lost files have to come from the
    // seed list. Without that there would be no record of Mike to mark and no free slot to fill.
    for (const char* f : {FileManager::kCharacters, FileManager::kItems, FileManager::kMemos}) fs::remove(save(f));
    EXPECT_TRUE(FileManager::FileUpdate(FileManager::kCharacters, ValueVector{Value("Jude")}, "Mike"));
    ValueVector members = read(FileManager::kCharacters);
    ASSERT_EQ(members.size(), 5u);
    EXPECT_EQ(at(members[0], "Talk_END"), "true");
    EXPECT_EQ(at(members[2], "Window"), "true");
    EXPECT_TRUE(FileManager::FileItemUpdate(FileManager::kItems, "Key"));
    EXPECT_EQ(FileManager::FileItemRead(), (std::vector<std::string>{"Key", "NULL", "NULL"}));
    EXPECT_TRUE(FileManager::FileMemoUpdate(FileManager::kMemos, "a.png"));
    // The whole list is back, not just the one memo.
    EXPECT_EQ(FileManager::FileMemoRead().size(), 5u);
}

// In turn: a record without a name, Mike without his flags, a slot under the wrong key, and no
// seed list at all.
TEST_F(FileManagerTest, MalformedRecordsAreDataErrors) {
    writeArray(FileManager::kCharacters, ValueVector{ValueMap{{"Window", Value("true")}}});
    EXPECT_ANY_THROW(FileManager::FileTutorialCheck());
    writeArray(FileManager::kCharacters, ValueVector{ValueMap{{"Name", Value("Mike")}}});
    EXPECT_ANY_THROW(FileManager::FileTutorialCheck());
    EXPECT_ANY_THROW(FileManager::Item_Check(ValueVector{ValueMap{{"Memo", Value("x")}}}, "Key"));
    fs::remove(dir_ / FileManager::kSeed);
    // The lookup may remember where the seed list was, so it is dropped for the removal to be
    // noticed.
    eng::Files::dropLookupCache();
    EXPECT_ANY_THROW(FileManager::FirstCreate(FileManager::kCharacters));
    EXPECT_ANY_THROW(FileManager::MemoListCreate(FileManager::kMemos));
}

// A seed list whose member entry is not text is refused as a data error naming the list, before
// any save file is written.
TEST_F(FileManagerTest, ASeedMemberThatIsNotTextIsADataError) {
    // Each bad entry follows a good "Mike", so a seeding that wrote names as it read them would
    // leave a file behind.
    struct Case {
        const char* what;
        Value entry;
    } cases[] = {{"a list", Value(ValueVector{Value("Roman")})},
                 {"a number", Value(7)},
                 {"a dictionary", Value(ValueMap{{"Name", Value("Roman")}})}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ValueVector groups{Value(ValueVector{Value("Mike"), c.entry})};
        ASSERT_TRUE(eng::Files::writeText((dir_ / FileManager::kSeed).string(),
                                          eng::plistText(Value(ValueMap{{"Member", Value(groups)}}))));
        eng::Files::dropLookupCache();
        // Both functions get the same file name, so the one check after the loop covers what
        // either might have written.
        for (auto seed : {FileManager::FirstCreate, FileManager::MemoListCreate}) {
            try {
                seed(FileManager::kCharacters);
                ADD_FAILURE() << "accepted";
            } catch (const eng::DataError& e) {
                EXPECT_EQ(e.file(), FileManager::kSeed);
            }
        }
        EXPECT_FALSE(fs::exists(save(FileManager::kCharacters)));
    }
}

// Killed at any moment while saving, the files always parse and hold the old or the new state.
TEST_F(FileManagerTest, AKillMidSaveLeavesTheOldOrTheNewFile) {
    // Seeded before the first fork, so that a child killed before its first save still leaves
    // whole files to read.
    seedAll();
    // The fixed seed gives the same waits on every run, from 1000 to 20999 microseconds. Where in
    // a save the kill lands still varies.
    std::mt19937 rng(7);
    const std::vector<std::string> names = {"Mike", "Roman", "Jude", "Sammy", "Chan"};
    for (int round = 0; round < 12; ++round) {
        std::string before = eng::Files::readText(save(FileManager::kMemos).string());
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot run on into the checks below; the
            // signal ends it. Round and counter make each memo id new, as a held id would cause no
            // write. Once the five slots are full, only the characters are still saved.
            for (int i = 0;; ++i) {
                FileManager::FileUpdate(FileManager::kCharacters, ValueVector{Value(names[i % 5])}, names[(i + 1) % 5]);
                FileManager::FileMemoUpdate(FileManager::kMemos, "m" + std::to_string(round) + "_" + std::to_string(i));
            }
        }
        ::usleep(1000 + rng() % 20000);
        ::kill(pid, SIGKILL);
        // Waiting for the child to be gone makes sure nothing writes while the files are read.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ValueVector members = read(FileManager::kCharacters);
        ASSERT_EQ(members.size(), 5u) << "round " << round;
        // Name, Window and Talk_END: a record that lost a field would still parse, so the fields
        // are counted too.
        for (const Value& r : members) ASSERT_EQ(r.asMap().size(), 3u);
        ValueVector memos = read(FileManager::kMemos);
        ASSERT_EQ(memos.size(), 5u) << "round " << round;
        // Memos only ever fill the next free slot: the file is a prefix-extension of the old one.
        ValueVector old = eng::parsePlistArray(before);
        // Slots that were free may have been filled or not, depending on when the kill came, so
        // only the filled ones are compared.
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (at(old[i], "Memo") != "NULL") {
                EXPECT_EQ(at(memos[i], "Memo"), at(old[i], "Memo"));
            }
        }
        // A filled last slot means the list is full. It is emptied for the next round, whose child
        // could otherwise write no memo.
        if (FileManager::FileMemoRead().back() != "NULL") writeArray(FileManager::kMemos, slots({"NULL", "NULL", "NULL", "NULL", "NULL"}, "Memo"));
    }
}

} // namespace
