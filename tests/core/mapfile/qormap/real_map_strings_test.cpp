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

std::vector<std::filesystem::path> realMapStrings() {
    std::vector<std::filesystem::path> files;
    const auto root = qor_test::realDataDir();
    if (root.empty() || !std::filesystem::is_directory(root / "maps")) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "maps")) {
        std::string name = entry.path().filename().string();
        for (auto& c : name) {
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
        const auto back = MapStringFile().parse(MapStringFile().render(rows));
        EXPECT_EQ(back, rows) << path;
    }
}

// The rows of a real map folder, with its real map bytes, go through a
// .qormap file unchanged.
TEST(RealMapStrings, RealMapFolderRowsSurviveTheOwnFile) {
    const auto files = realMapStrings();
    if (files.empty()) {
        GTEST_SKIP() << "no real map.str files (realdata absent)";
    }
    for (const auto& path : files) {
        MapContent content;
        content.info = {1, 1, 1, 2};
        const auto folder = path.parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".map") {
                std::string map = qor_test::readFile(entry.path());
                content.chunks.bytes.assign(map.begin(), map.end());
            }
        }
        if (std::filesystem::is_regular_file(folder / "map.ini")) {
            std::string ini = qor_test::readFile(folder / "map.ini");
            content.mapIni.push_back({0, "map.ini", Bytes(ini.begin(), ini.end())});
        }
        content.mapStrings = MapStringFile().parse(qor_test::readFile(path));
        auto written = QorMapWriter().write(content);
        ASSERT_TRUE(std::holds_alternative<std::string>(written)) << path;
        auto back = QorMapReader().read(std::get<std::string>(written), ReadLimits{});
        ASSERT_TRUE(std::holds_alternative<MapContent>(back))
            << path << ": " << std::get<ReadError>(back).message;
        EXPECT_EQ(std::get<MapContent>(back), content) << path;
    }
}

}  // namespace
