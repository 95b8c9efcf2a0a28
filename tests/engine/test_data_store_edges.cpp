#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "data_support.h"
#include "engine/core/store.h"

namespace {

// Floats at the edges of what SQLite keeps: each reads back as itself, also after a reopen.
TEST(DataStoreEdges, EdgeValuesReadBackUnchanged) {
    datatest::TempDir dir;
    eng::KeyValueStore& kv = eng::KeyValueStore::shared();
    ASSERT_TRUE(kv.open(dir / "store.db"));
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(),  std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),  -0.0f,
                           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const float f = cases[i];
            const std::string key = "f" + std::to_string(i);
            SCOPED_TRACE(key);
            if (pass == 0) kv.setFloat(key, f);
            const float back = kv.getFloat(key, 1.0f);
            if (std::isnan(f)) {
                EXPECT_TRUE(std::isnan(back));
                EXPECT_EQ(kv.getString(key), "nan");
            } else {
                EXPECT_EQ(back, f);
                EXPECT_EQ(std::signbit(back), std::signbit(f));
            }
        }
        kv.flush();
        kv.close();
        ASSERT_TRUE(kv.open(dir / "store.db"));
    }
    kv.close();
}

// A store file SQLite opens only for reading (its header names a newer write format) passes the
// integrity check: it is read and left as it is, and the session's writes stay in memory.
TEST(DataStoreEdges, AFileThatTakesNoWriteIsReadAndLeftInPlace) {
    datatest::TempDir dir;
    eng::KeyValueStore& kv = eng::KeyValueStore::shared();
    ASSERT_TRUE(kv.open(dir / "store.db"));
    kv.setInt("kept", 1);
    kv.close();
    {
        std::fstream f(dir / "store.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(18); // the file format's write version
        f.put(char(189));
    }
    const std::string before = datatest::slurp(dir / "store.db");
    EXPECT_FALSE(kv.open(dir / "store.db"));
    EXPECT_EQ(kv.getInt("kept"), 1);
    kv.setInt("money", 150);
    kv.flush();
    EXPECT_EQ(kv.getInt("money"), 150);
    kv.close();
    EXPECT_FALSE(std::filesystem::exists(dir / "store.db.corrupt-1"));
    EXPECT_EQ(datatest::slurp(dir / "store.db"), before);
    EXPECT_FALSE(kv.open(dir / "store.db"));
    EXPECT_EQ(kv.getInt("kept"), 1);
    EXPECT_FALSE(kv.has("money"));
    kv.close();
}

// Damage SQLite's quick check misses: a key twice, keys out of order. Such a file is moved aside
// too, or a removal would leave a row behind or a look-up miss a value just written.
TEST(DataStoreEdges, FilesWithMisplacedKeysAreMovedAside) {
    for (const char* key : {"Guard_Rank1", "AAAAAAAAAAA"}) {
        SCOPED_TRACE(key);
        datatest::TempDir dir;
        eng::KeyValueStore& kv = eng::KeyValueStore::shared();
        ASSERT_TRUE(kv.open(dir / "store.db"));
        kv.setString("Guard_Rank1", "S");
        kv.setBool("NextMission", true);
        kv.close();
        std::string bytes = datatest::slurp(dir / "store.db");
        const std::size_t at = bytes.find("NextMission");
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, 11, key); // as long: the page stays well formed
        std::ofstream(dir / "store.db", std::ios::binary | std::ios::trunc) << bytes;
        ASSERT_TRUE(kv.open(dir / "store.db"));
        kv.remove("Guard_Rank1");
        kv.setInt("NextMission", 2);
        EXPECT_FALSE(kv.has("Guard_Rank1"));
        EXPECT_EQ(kv.getInt("NextMission"), 2);
        kv.close();
        EXPECT_TRUE(std::filesystem::exists(dir / "store.db.corrupt-1"));
    }
}

} // namespace
