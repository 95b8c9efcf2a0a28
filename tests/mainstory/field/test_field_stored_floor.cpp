// The stored floor of a continued game: only the mission's own floors are taken; any other text
// resumes on the mission's first floor and mends both floor keys; a known floor that cannot be
// read stays a fatal data error.
#include "mainstory/field/field_support.h"

#include <optional>

#include "engine/core/fatal.h"

namespace fieldtest {
namespace {

// The field's lines about the stored floor, and those of them that quote `value`.
int storedFloorLines(const std::string& value = "") {
    int n = 0;
    for (const eng::LogEntry& e : eng::logEntries())
        n += e.tag == "Stage1Scene" && e.message.find("stored floor") != std::string::npos &&
             e.message.find("\"" + value + "\"") != std::string::npos;
    return n;
}

struct StoredCase {
    int mission;
    std::string stored;
};

using StoredFloor = FieldTest;

TEST_F(StoredFloor, AStoredTextThatIsNoneOfTheMissionsFloorsResumesOnItsFirstFloor) {
    const std::string pack = OSTERLAKE_PACK_DIR;
    const StoredCase cases[] = {
        {1, "../../etc/hostname"},
        {1, "M1/map/NoSuchFloor.tmx"},
        {2, "/etc/hostname"},
        {1, ""},
        // Near a floor name, or reaching a floor file by another way: still none of the mission's.
        {2, "M1/map/2F.tmx"},
        {2, "M2/map/Cell.tmx "},
        {1, "2F.tmx"},
        {2, "M2/map/../map/Ground.tmx"},
        {1, pack + "/M1/map/Ground.tmx"},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        SaveData::saveBool("NextMission", c.mission == 2);
        SaveData::saveFileName("TmxFileName", c.stored);
        SaveData::saveFileName("minimap", "Ground.tmx");
        eng::Engine::get().runFirstScene(Stage1Scene::createScene());
        frames(1);
        Stage1Scene* f = field();
        ASSERT_NE(f, nullptr);
        const std::string first = "M" + std::to_string(c.mission) + "/map/1Fα.tmx";
        EXPECT_EQ(f->getTiledMap()->filePath(), first);
        EXPECT_EQ(f->getFloorFile(), "1Fα.tmx");
        EXPECT_EQ(SaveData::loadString("TmxFileName"), first);
        EXPECT_EQ(SaveData::loadString("minimap"), "1Fα.tmx");
        EXPECT_EQ(lastMusic(), "ヒューマン.mp3");
        // One line quoting the value; the empty text is a first start and says nothing.
        if (c.stored.empty()) {
            EXPECT_EQ(storedFloorLines(), 0);
        } else {
            EXPECT_EQ(storedFloorLines(c.stored), 1);
        }
        // The mended keys are what the next continue reads: the same floor, nothing logged.
        eng::clearLog();
        eng::Engine::reset();
        eng::Engine& e = eng::Engine::get();
        if (!e.hasView()) e.createView("field");
        e.setDesignResolution(eng::Size(375, 667), eng::FitMode::ShowWhole);
        e.runFirstScene(Stage1Scene::createScene());
        frames(1);
        ASSERT_NE(field(), nullptr);
        EXPECT_EQ(field()->getTiledMap()->filePath(), first);
        EXPECT_EQ(storedFloorLines(), 0);
    }
}

TEST_F(StoredFloor, EveryFloorOfTheMissionIsTakenAsStored) {
    const std::pair<int, const char*> floors[] = {
        {1, "2F.tmx"}, {1, "Ground.tmx"}, {1, "Work_warehouse2.tmx"}, {1, "Juiler_room_C.tmx"},
        {1, "Medical_office.tmx"}, {1, "Cell.tmx"}, {2, "Cell.tmx"}, {2, "Medical_office.tmx"},
    };
    for (const auto& [mission, file] : floors) {
        SCOPED_TRACE(file);
        TearDown();
        SetUp();
        Stage1Scene* f = start(mission, file);
        ASSERT_NE(f, nullptr);
        const std::string path = "M" + std::to_string(mission) + "/map/" + file;
        EXPECT_EQ(f->getTiledMap()->filePath(), path);
        EXPECT_EQ(SaveData::loadString("TmxFileName"), path);
        EXPECT_EQ(SaveData::loadString("minimap"), file);
        EXPECT_EQ(storedFloorLines(), 0);
    }
}

TEST_F(StoredFloor, AKnownFloorWhoseFileIsMissingOrMalformedIsAFatalDataError) {
    const std::optional<std::string> contents[] = {std::nullopt, std::string("<map"), std::string()};
    for (const std::optional<std::string>& content : contents) {
        SCOPED_TRACE(content ? "\"" + *content + "\"" : "missing");
        TearDown();
        SetUp();
        const std::string root = testsupport::linkPackCopy(OSTERLAKE_PACK_DIR, "M1/map/2F.tmx", content, "field");
        extraFolders_.push_back(root);
        usePack(root);
        SaveData::saveFileName("TmxFileName", "M1/map/2F.tmx");
        SaveData::saveFileName("minimap", "2F.tmx");
        EXPECT_THROW((void)Stage1Scene::createScene(), eng::DataError);
    }
}

}  // namespace
}  // namespace fieldtest
