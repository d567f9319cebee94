/*
 * Runs the object scan over temporary game folders and checks which definitions it finds, in what
 * order, and what it reports. scanGameData mounts the roots into a GameFiles index and reads the
 * visible object INI files from it; scanObjects does the reading on an index that is already
 * mounted. Errors mean there is nothing to show, while warnings leave a usable result.
 */
#include "core/gamedata/game_data_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;
using qor_test::GameFolderBuilder;

// Keeps the scan's own order, so comparing the result checks the order as well as the names.
std::vector<std::string> names(const GameDataScan& scan) {
    std::vector<std::string> out;
    for (const ObjectInfo& object : scan.objects) {
        out.push_back(object.name);
    }
    return out;
}

TEST(GameDataScan, ReadsVisibleObjectFilesInKeyOrderAndResolvesBases) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "ZH")
        .loose("Data/INI/Object/AirforceGeneral.ini",
               "Object AirF_Tank\r\n  Side = AmericaAirForceGeneral\r\nEnd\r\n")
        .loose("Data/INI/Default/Object.ini", "Object DefaultThing\n  Side = Civilian\nEnd\n")
        .loose("Data/INI/Weapon.ini", "Object NotScanned\nEnd\n")
        .archive("INIZH.big",
                 {{"Data\\INI\\Object\\AirforceGeneral.ini", "Object Shadowed\nEnd\n"},
                  {"Data\\INI\\Object\\Reskins\\More.ini", "ObjectReskin AirF_TankB AirF_Tank\nEnd\n"}});
    GameFolderBuilder(dir / "Base")
        .loose("Data/INI/Object/Base.ini", "Object BaseOnly\n  Side = China\nEnd\n");

    GameFiles files;
    GameDataScan scan = scanGameData({dir / "ZH", dir / "Base", dir / "missing"}, files);
    ASSERT_EQ(scan.error, "");
    EXPECT_EQ(scan.archiveCount, 1u);
    // Four files are visible and hold objects. The archive's AirforceGeneral.ini is hidden by the
    // loose one, and Weapon.ini is not an object file.
    EXPECT_EQ(scan.iniFileCount, 4u);
    // Files are read by key across both roots: default/object.ini, object/airforcegeneral.ini,
    // object/base.ini, object/reskins/more.ini. That is why BaseOnly from the second folder comes
    // before AirF_TankB from the first.
    EXPECT_EQ(names(scan), (std::vector<std::string>{"DefaultThing", "AirF_Tank", "BaseOnly", "AirF_TankB"}));
    ASSERT_EQ(scan.warnings.size(), 1u);
    EXPECT_EQ(scan.warnings[0], "not a folder: " + (dir / "missing").string());
    ASSERT_EQ(scan.objects.size(), 4u);
    EXPECT_EQ(scan.objects[3].side, "AmericaAirForceGeneral");  // from its base
    EXPECT_EQ(scan.objects[1].source.file, "data/ini/object/airforcegeneral.ini");
    EXPECT_TRUE(files.exists("data/ini/weapon.ini"));  // the index stays mounted
}

TEST(GameDataScan, ReportsWhatItCannotUse) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "empty");
    GameFolderBuilder(dir / "noobjects").loose("Data/INI/Weapon.ini", "Weapon X\nEnd\n");
    GameFolderBuilder(dir / "broken")
        .loose("Data/INI/Object/Gone.ini", "Object Gone\nEnd\n")
        .loose("Data/INI/Object/Good.ini", "Object Good\nEnd\nObject Open\n");
    dir.write("broken/Bad.big", "not an archive");

    GameDataScan empty = scanGameData(dir / "empty");
    EXPECT_EQ(empty.error, "no object INI files (Data/INI/Object) in the game folder");
    GameDataScan noObjects = scanGameData(dir / "noobjects");
    EXPECT_EQ(noObjects.error, "no object INI files (Data/INI/Object) in the game folder");
    GameDataScan missing = scanGameData(dir / "missing");
    EXPECT_EQ(missing.error, "not a folder: " + (dir / "missing").string());
    EXPECT_EQ(missing.iniFileCount, 0u);

    GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    // Mounting and scanning are separate here so that a file can vanish in between. What mount
    // reports goes to the local warnings, not to scan.warnings.
    ASSERT_TRUE(files.mount({dir / "broken"}, warnings, error));
    fs::remove(dir / "broken/Data/INI/Object/Gone.ini");
    GameDataScan scan = scanObjects(files);
    EXPECT_EQ(scan.error, "");
    // Gone.ini is still in the index but could not be read, so it is not counted.
    EXPECT_EQ(scan.iniFileCount, 1u);
    EXPECT_EQ(names(scan), (std::vector<std::string>{"Good"}));
    ASSERT_GE(scan.warnings.size(), 2u);
    EXPECT_EQ(scan.warnings[0], "data/ini/object/gone.ini: cannot read");
    // The parser's own line for the definition without End follows.
    EXPECT_EQ(scan.warnings[1].rfind("data/ini/object/good.ini:", 0), 0u) << scan.warnings[1];
}

TEST(GameDataScan, RealIniTreeScansWithoutError) {
    fs::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "real game files are not present";
    }
    // The real INI tree seen as a game folder's Data, through a link.
    qor_test::TempDir dir;
    fs::create_directories(dir / "game");
    // Here the Data folder itself is the link, so the counts below depend on mount following a
    // link at that level.
    fs::create_directory_symlink(real / "ini/zh104", dir / "game/Data");
    GameFiles files;
    GameDataScan scan = scanGameData({dir / "game"}, files);
    EXPECT_EQ(scan.error, "");
    EXPECT_GT(scan.iniFileCount, 10u);
    EXPECT_GT(scan.objects.size(), 1000u);
}

}  // namespace
}  // namespace qor_editor
