/*
 * Runs real game maps, where the data folder is present, through the string parser and through a
 * .qormap written and read in memory, and expects equal content back. Both tests search the maps
 * folder recursively and are skipped when there is nothing to search, so a pass needs real data
 * while a skip says nothing about the code.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/qormap/map_string_file.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_map;

// An absent data folder gives an empty list and not an error; the caller turns that into a skip.
std::vector<std::filesystem::path> realMapStrings() {
    std::vector<std::filesystem::path> files;
    const auto root = qor_test::realDataDir();
    if (root.empty() || !std::filesystem::is_directory(root / "maps")) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "maps")) {
        std::string name = entry.path().filename().string();
        for (auto& c : name) {
            // Lowers ASCII letters only, so Map.STR is found as well: 'M' is 77, and 77 - 65 + 97
            // gives 109, 'm'.
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (entry.is_regular_file() && name == "map.str") {
            files.push_back(entry.path());
        }
    }
    return files;
}

TEST(RealMapStrings, ParseRenderAndParseBackTheSameRows) {
    const auto files = realMapStrings();
    if (files.empty()) {
        GTEST_SKIP() << "no real map.str files (realdata absent)";
    }
    for (const auto& path : files) {
        const std::string text = qor_test::readFile(path);
        const auto rows = MapStringFile().parse(text);
        for (const auto& row : rows) {
            EXPECT_FALSE(row.label.empty()) << path;
        }
        // Rows are compared and not text, so render may lay the file out differently as long as it
        // parses to the same rows.
        const auto back = MapStringFile().parse(MapStringFile().render(rows));
        EXPECT_EQ(back, rows) << path;
    }
}

// Every real map folder's files, its map.str as rows and its picture as
// the preview, go through a .qormap file unchanged.
TEST(RealMapStrings, RealMapFoldersSurviveTheOwnFile) {
    const auto root = qor_test::realDataDir();
    if (root.empty() || !std::filesystem::is_directory(root / "maps")) {
        GTEST_SKIP() << "no real map folders (realdata absent)";
    }
    int folders = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "maps")) {
        // Unlike the search above, the extension and the names map.ini and map.str are matched in
        // lower case as written here.
        if (!entry.is_regular_file() || entry.path().extension() != ".map") {
            continue;
        }
        const auto folder = entry.path().parent_path();
        auto bytesOf = [](const std::filesystem::path& p) {
            std::string b = qor_test::readFile(p);
            return Bytes(b.begin(), b.end());
        };
        MapContent content;
        content.info = {1, 1, 1, 2};
        content.chunks.bytes = bytesOf(entry.path());
        if (std::filesystem::is_regular_file(folder / "map.ini")) {
            content.mapIni.push_back({0, "map.ini", bytesOf(folder / "map.ini")});
        }
        if (std::filesystem::is_regular_file(folder / "map.str")) {
            content.mapStrings = MapStringFile().parse(qor_test::readFile(folder / "map.str"));
        }
        // The picture shares the map's stem, so Hills.map looks for Hills.tga beside it, but is
        // stored as preview.tga. A missing picture, map.ini or map.str just leaves its part empty.
        auto picture = entry.path();
        picture.replace_extension(".tga");
        if (std::filesystem::is_regular_file(picture)) {
            content.mapFiles.push_back({"preview.tga", bytesOf(picture)});
        }
        auto written = QorMapWriter().write(content);
        ASSERT_TRUE(std::holds_alternative<std::string>(written)) << entry.path();
        auto back = QorMapReader().read(std::get<std::string>(written), ReadLimits{});
        // The streamed message is evaluated only when the assertion fails, which is when the
        // result holds a ReadError to get.
        ASSERT_TRUE(std::holds_alternative<MapContent>(back))
            << entry.path() << ": " << std::get<ReadError>(back).message;
        EXPECT_EQ(std::get<MapContent>(back), content) << entry.path();
        ++folders;
    }
    // A maps folder without a single .map file fails here instead of passing with nothing tested.
    EXPECT_GT(folders, 0);
}

}  // namespace
