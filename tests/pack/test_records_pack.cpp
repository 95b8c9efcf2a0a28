// The records and tutorial rules of tools/check-pack: each names its rule when a copy of the pack
// breaks what those screens rely on.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "pack/pack_support.h"

namespace fs = std::filesystem;

namespace {

using namespace packtest;

const std::vector<FolderBreakage>& breakages() {
    static const std::vector<FolderBreakage> cases = {
        // The same copy unbroken: none of these rules speaks.
        {"unbroken", "Record", nullptr, [](const fs::path&) {}},
        {"opaque frame inside", "Record", "records",
         [](const fs::path& d) {
             fs::copy_file(d / "Record/Record_M1_Rank_A.png", d / "Record/NoData_Frame.png",
                           fs::copy_options::overwrite_existing);
         }},
        {"a no-data frame missing", "Record", "records",
         [](const fs::path& d) {
             const fs::path p = d / "Record/NoData_m2.plist";
             std::string t = readFile(p);
             const auto at = t.find("nodata_M2_7.png");
             ASSERT_NE(at, std::string::npos);
             t.replace(at, 15, "nodata_M2_x.png");
             std::ofstream(p, std::ios::binary | std::ios::trunc) << t;
         }},
        {"tabs not drawn", "report", "record-screen",
         [](const fs::path& d) {
             // A translucent picture of the right size: no tab shows.
             fs::copy_file(kPack / "images/Item/BlackShadow.png", d / "report/report_bg.png",
                           fs::copy_options::overwrite_existing);
         }},
        {"a cut-short record background", "report", "record-screen",
         [](const fs::path& d) {
             writeFile(d / "report/report_bg.png", readFile(kPack / "report/report_bg.png").substr(0, 2000));
         }},
        {"a second background.png", "Result", "puzzle",
         [](const fs::path& d) { fs::copy_file(kPack / "Pazuru/background.png", d / "Result/background.png"); }},
        {"mob card not the size of a cell", "Monitor1", "tutorial",
         [](const fs::path& d) {
             fs::copy_file(kPack / "images/MessageBox.png", d / "Monitor1/Tutorial_Mob.png",
                           fs::copy_options::overwrite_existing);
         }},
    };
    return cases;
}

class RecordsPackRules : public ::testing::TestWithParam<std::size_t> {};

// One case a test, so that the runs of the checker go in parallel.
TEST_P(RecordsPackRules, NameTheirRuleWhenBroken) {
    const FolderBreakage& c = breakages()[GetParam()];
    expectBreakage("records", GetParam(), {c.folder}, c, {"records", "record-screen", "puzzle", "tutorial"});
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordsPackRules, ::testing::Range<std::size_t>(0, breakages().size()));

} // namespace
