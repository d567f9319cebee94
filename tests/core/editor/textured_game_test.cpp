// The editor core over a game with terrain textures: the texture swatch job
// when a run of it throws, and new maps when the user Maps folder changes
// while one is being made.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/editor/editor_core.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"
#include "opened_map_core.h"
#include "store_failure.h"

namespace {

using namespace qor_editor;

qor_model::Image solidPicture(uint8_t red, uint8_t green, uint8_t blue) {
    qor_model::Image image = qor_test::makeImage(128, 128, {});
    for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
        image.pixels[at] = red;
        image.pixels[at + 1] = green;
        image.pixels[at + 2] = blue;
        image.pixels[at + 3] = 255;
    }
    return image;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TexturedGame : public ::testing::Test {
protected:
    void SetUp() override {
        storePath = (dir / "editor.sqlite").string();
        core = std::make_unique<EditorCore>(storePath);
    }

    // A game whose Terrain.ini names the textures, each a readable 128 x 128 picture.
    void makeGame(const std::vector<std::string>& textures) {
        qor_test::GameFolderBuilder game(dir / "Game");
        qor_test::IniWriter ini;
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        game.loose("Data/INI/PlayerTemplate.ini",
                   "PlayerTemplate FactionAmerica\n  Side = America\n  PlayableSide = Yes\nEnd\n");
        std::string terrainIni;
        uint8_t shade = 40;
        for (const std::string& name : textures) {
            terrainIni += "Terrain " + name + "\n  Texture = " + name + ".tga\n  Class = GRASS\nEnd\n";
            game.loose("Art/Terrain/" + name + ".tga", qor_test::tgaFile(solidPicture(shade, 100, 200)));
            shade = static_cast<uint8_t>(shade + 40);
        }
        game.loose("Data/INI/Terrain.ini", terrainIni);
    }

    void settle() {
        for (int i = 0; i < 2000 && core->pendingJobCount() > 0; ++i) {
            core->update();
        }
    }

    std::string query(const std::string& sql) { return editor_test::storeText(storePath, sql); }

    void failWrites(const std::string& when) { editor_test::failStoreWrites(storePath, when); }
    void healWrites() { editor_test::healStoreWrites(storePath); }

    qor_test::TempDir dir;
    std::string storePath;
    std::unique_ptr<EditorCore> core;
};

TEST_F(TexturedGame, ASwatchRunThatThrowsLeavesTheRestQueuedAndStampsAtTheEnd) {
    struct Row {
        const char* name;
        std::vector<std::string> textures;
        std::string failing;
    };
    const std::vector<Row> rows = {
        {"one of three", {"GrassLight", "RockDark", "SandPale"}, "RockDark"},
        {"the last of three", {"GrassLight", "RockDark", "SandPale"}, "SandPale"},
        {"the only one", {"GrassLight"}, "GrassLight"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(dir / "Game");
        makeGame(row.textures);
        ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
        core->update();
        ASSERT_EQ(query("SELECT state FROM status"), "ready");
        ASSERT_EQ(core->pendingJobCount(), 1u) << "the swatches wait";
        const std::string stamp = query("SELECT texture_swatch_revision FROM status");

        failWrites("BEFORE UPDATE ON terrain_textures WHEN OLD.name = '" + row.failing + "'");
        EXPECT_THROW(core->update(), std::exception);
        healWrites();
        if (row.textures.size() > 1) {
            EXPECT_EQ(core->pendingJobCount(), 1u) << "the others are read by the next run";
        }
        settle();
        for (const std::string& texture : row.textures) {
            SCOPED_TRACE(texture);
            const std::string swatch =
                query("SELECT color || '|' || length(thumbnail) FROM terrain_textures WHERE name = '" + texture + "'");
            if (texture == row.failing) {
                EXPECT_EQ(swatch, "-1|0");
            } else {
                EXPECT_NE(swatch.substr(0, 3), "-1|");
                EXPECT_EQ(swatch.substr(swatch.find('|')), "|16384");
            }
        }
        EXPECT_NE(query("SELECT texture_swatch_revision FROM status"), stamp) << "the list's end is stamped";
    }
}

TEST_F(TexturedGame, ANewMapIsWrittenWhereItsNameWasChecked) {
    makeGame({"GrassLight"});
    ASSERT_EQ(core->send("game.open\t" + (dir / "Game").string()), "");
    settle();
    const std::filesystem::path first = dir / "FirstMaps";
    const std::filesystem::path second = dir / "SecondMaps";
    std::filesystem::create_directories(first);
    const std::filesystem::path taken = dir.write("SecondMaps/Hills/Hills.qormap", "someone else's map");

    ASSERT_EQ(core->send("maps.user\t" + first.string()), "");
    ASSERT_EQ(core->send("map.new\tHills\t40\t40\t10\t10\tGrassLight\t2"), "");
    // Hills is taken in the second folder: the new map must not land there unasked.
    ASSERT_EQ(core->send("maps.user\t" + second.string()), "");
    settle();

    const std::string made = (first / "Hills" / "Hills.qormap").string();
    EXPECT_EQ(fileText(taken), "someone else's map");
    EXPECT_TRUE(std::filesystem::is_regular_file(made));
    EXPECT_EQ(query("SELECT path || '|' || state || '|' || saved_path FROM map"), made + "|ready|" + made);
    EXPECT_EQ(query("SELECT note_kind FROM map_editor"), "info") << query("SELECT note FROM map_editor");
}

}  // namespace
