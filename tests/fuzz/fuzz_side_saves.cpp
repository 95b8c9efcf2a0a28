// The side story's three save files: any bytes found as "charctor.plist", "itemlist.plist" and
// "memolist.plist" give reads, held checks and updates that either work or refuse cleanly, and an
// update that reports success has really stored its id.
//
// Input: one flags byte (bit i: file i is there; the upper bits pick the ids), then the three
// files' bytes separated by a zero byte.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/plist.h"
#include "fuzz/fuzz_support.h"
#include "sidestory/FileManager.h"

namespace {

namespace fs = std::filesystem;

const std::array<const char*, 3> kFiles = {FileManager::kCharacters, FileManager::kItems, FileManager::kMemos};
// Ids as the game passes them, and the markers of a free slot.
const std::array<const char*, 8> kIds = {"Key", "book", "memoes", "NULL", "kara", "", "Roman", "x&<y>"};

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string input(unsigned flags, const std::array<std::string, 3>& files) {
    std::string out(1, static_cast<char>(flags));
    for (std::size_t i = 0; i < files.size(); ++i) out += (i ? std::string(1, '\0') : std::string()) + files[i];
    return out;
}

// The pack's member list, where the side story looks for it.
void placeSeedList(const std::string& text) { fuzz::place(FileManager::kSeed, text); }

void seeds(fuzz::SeedWriter& w) {
    const std::string list = w.packText(std::string("FirstStory/") + FileManager::kSeed);
    const fs::path data = fs::temp_directory_path() / ("osterlake-seed-side-" + std::to_string(::getpid()));
    fs::create_directories(data);
    eng::Files::setResourceRoot(data.string());
    eng::Files::clearSearchPaths();
    eng::Files::setWritableFolder((data / "data").string());
    std::ofstream(data / FileManager::kSeed, std::ios::binary) << list;
    FileManager::FirstCreate(FileManager::kCharacters);
    FileManager::ItemListCreate(FileManager::kItems);
    FileManager::MemoListCreate(FileManager::kMemos);
    auto saved = [&] {
        std::array<std::string, 3> f;
        for (std::size_t i = 0; i < kFiles.size(); ++i) f[i] = fileText(data / "data" / kFiles[i]);
        return f;
    };
    w.add("fresh", input(0x07, saved()));
    w.add("none", input(0x00, {}));
    // Part way through: a talk over, an item and a memo held.
    FileManager::FileUpdate(FileManager::kCharacters, eng::ValueVector{eng::Value("Roman")}, "Mike");
    FileManager::FileItemUpdate(FileManager::kItems, "Key");
    FileManager::FileMemoUpdate(FileManager::kMemos, "memoes");
    w.add("played", input(0x07 | 0x08, saved()));
    // Every item slot taken.
    FileManager::FileItemUpdate(FileManager::kItems, "book");
    FileManager::FileItemUpdate(FileManager::kItems, "memoes");
    w.add("full", input(0x07 | 0x10, saved()));
    w.add("list", list);  // the member list itself as each file: a dictionary, not an array
    fs::remove_all(data);
}

// Any fatal data error inside is a clean refusal; the call's result otherwise.
template <class F>
bool tryCall(F&& f, bool refused = false) {
    try {
        return f();
    } catch (const eng::DataError&) {
        return refused;
    }
}

eng::ValueVector readArray(const char* file) {
    const std::string path = eng::Files::writableFolder() + file;
    if (!eng::Files::exists(path)) return {};
    return eng::readPlistArray(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(seeds);
    std::string list;
    if (const char* pack = OSTERLAKE_FUZZ_PACK_DIR; *pack)
        list = fileText(fs::path(pack) / "FirstStory" / FileManager::kSeed);
    if (list.empty()) {
        eng::ValueVector groups{eng::Value(eng::ValueVector{eng::Value("Mike")}),
                                eng::Value(eng::ValueVector{eng::Value("Roman"), eng::Value("Jude")})};
        list = eng::plistText(eng::Value(eng::ValueMap{{"Member", eng::Value(groups)}}));
    }
    placeSeedList(list);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned flags = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const fs::path folder = fs::path(fuzz::scratch()) / "data";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::size_t at = 0;
    for (std::size_t i = 0; i < kFiles.size(); ++i) {
        std::size_t end = rest.find('\0', at);
        if (end == std::string::npos) end = rest.size();
        if (flags & (1u << i)) fuzz::place(std::string("data/") + kFiles[i], rest.substr(std::min(at, rest.size()), end - std::min(at, rest.size())));
        at = end + 1;
    }
    const std::string item = kIds[(flags >> 3) & 7];
    const std::string memo = kIds[(flags >> 5) & 7];

    fuzz::guarded([&] {
        (void)FileManager::FileItemRead();
        (void)FileManager::FileMemoRead();
        (void)tryCall([] { return FileManager::FileTutorialCheck(); });
        (void)tryCall([&] { return FileManager::ItemRoom(item); });
        (void)tryCall([&] { return FileManager::Item_Check(readArray(FileManager::kItems), item); });
        (void)tryCall([&] { return FileManager::Memo_Check(readArray(FileManager::kMemos), memo); });
        (void)tryCall([] {
            return FileManager::FileUpdate(FileManager::kCharacters, eng::ValueVector{eng::Value("Roman")}, "Mike");
        });
        if (tryCall([&] { return FileManager::FileItemUpdate(FileManager::kItems, item); }) &&
            !tryCall([&] { return FileManager::Item_Check(readArray(FileManager::kItems), item); }, true))
            fuzz::broken("an item update reported success but the item is not held");
        if (tryCall([&] { return FileManager::FileMemoUpdate(FileManager::kMemos, memo); }) &&
            !tryCall([&] { return FileManager::Memo_Check(readArray(FileManager::kMemos), memo); }, true))
            fuzz::broken("a memo update reported success but the memo is not held");
        (void)tryCall([] {
            FileManager::FirstCreate(FileManager::kCharacters);
            FileManager::ItemListCreate(FileManager::kItems);
            FileManager::MemoListCreate(FileManager::kMemos);
            return true;
        });
    });
    return 0;
}
