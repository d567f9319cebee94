/*
 * Checks that a map's texture classes are packed into one atlas image and that game textures are
 * found and read. A class name leads through Terrain.ini to a texture file, whose picture is
 * scaled into the class's slot with a wrapped border, and a class that fails leaves an error and
 * the placeholder colour. Most tests write a small game folder, mount it, build the atlas and then
 * read pixels back at the slots of the layout. The stepwise builder is held against the result of
 * a whole build.
 */
#include "core/terrain/terrain_atlas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/terrain/game_texture.h"
#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/texture_builder.h"

namespace qor_editor {
namespace {

// Colours here are packed with red in the top byte and alpha in the lowest, the order in which
// picture unpacks them.
constexpr uint32_t kPlaceholder = 0x807668FF;

// Calls rgba once per pixel, row by row from y = 0, and appends four bytes each time, so the
// callback sees y growing downwards. A zero width or height leaves the pixels empty.
qor_model::Image picture(uint32_t width, uint32_t height,
                         const std::function<uint32_t(uint32_t, uint32_t)>& rgba) {
    qor_model::Image image;
    image.width = width;
    image.height = height;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = rgba(x, y);
            image.pixels.push_back(static_cast<uint8_t>(c >> 24));
            image.pixels.push_back(static_cast<uint8_t>(c >> 16));
            image.pixels.push_back(static_cast<uint8_t>(c >> 8));
            image.pixels.push_back(static_cast<uint8_t>(c));
        }
    }
    return image;
}

// Every pixel different, so a misplaced copy shows.
uint32_t pattern(uint32_t x, uint32_t y) {
    // Holds while x and y are both below 256, as each fills one byte: (5, 1) gives 0x050104FF.
    return (x << 24) | (y << 16) | ((x ^ y) << 8) | 0xFF;
}

// One 5:6:5-exact colour per 4 x 4 block survives the DXT1 round trip.
uint32_t blocks(uint32_t x, uint32_t y) {
    // Going through rgb565 and widen565 gives the expected value the same loss of precision as the
    // stored texture. At (9, 3) the block column is 2 and the row 0, so the colour starts as (32,
    // 0, 200). A picture wider or higher than 64 would overflow the byte and repeat colours.
    return qor_test::widen565(
        qor_test::rgb565(static_cast<uint8_t>(x / 4 * 16), static_cast<uint8_t>(y / 4 * 16), 200));
}

// Members are destroyed in reverse order, so files goes before the folder it was mounted from.
// Tests that need files write them into dir before they call mount.
struct Game {
    qor_test::TempDir dir;
    GameFiles files;

    void mount(const std::vector<std::filesystem::path>& roots) {
        std::vector<std::string> warnings;
        std::string error;
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(files.mount(roots, warnings, error)) << error;
    }
};

// Sets only the class table and leaves the rest of the terrain at its defaults. The fields of a
// class used here are its first tile, its number of tiles, its width in tiles and, last, its name.
MapTerrain withClasses(const std::vector<MapTextureClass>& classes) {
    MapTerrain t;
    t.textureClasses = classes;
    return t;
}

// A cell is the picture plus a border of 4 pixels on each side, so a class of width 1 takes 64 + 8
// = 72 pixels. Slots are reported in table order although the widest are placed first, and the
// placeholder is placed last.
TEST(TerrainAtlasBuilder, ShelvesPackTheWidestImagesFirst) {
    struct Row {
        const char* name;
        std::vector<int32_t> widths;
        std::vector<TerrainAtlasSlot> slots;  // class slots in table order, then the placeholder
        int32_t width, height;
    };
    std::vector<int32_t> ones(29, 1);
    std::vector<TerrainAtlasSlot> onesSlots;
    // 28 cells of 72 pixels take 2016 of the 2048 columns and a 29th would need 2088. The last
    // class therefore opens a second shelf at y = 72 + 4, with the placeholder next to it.
    for (int32_t i = 0; i < 28; ++i) {
        onesSlots.push_back({4 + 72 * i, 4, 64});
    }
    onesSlots.push_back({4, 76, 64});
    onesSlots.push_back({76, 76, 64});
    // For 4, 8, 4 the 512-pixel picture comes first and fills 520 columns. The others follow at
    // 520 + 4 = 524 and 524 + 264 = 788, and the placeholder at 788 + 264 = 1052. Two cells of
    // 1032 pixels do not fit side by side in 2048, so the second goes down to y = 1032 + 4.
    const Row rows[] = {
        {"no classes", {}, {{4, 4, 64}}, 2048, 72},
        {"4, 8, 4", {4, 8, 4}, {{524, 4, 256}, {4, 4, 512}, {788, 4, 256}, {1052, 4, 64}}, 2048, 520},
        {"width 20 draws at 1024", {20}, {{4, 4, 1024}, {1036, 4, 64}}, 2048, 1032},
        {"two of 16 take two shelves",
         {16, 16},
         {{4, 4, 1024}, {4, 1036, 1024}, {1036, 1036, 64}},
         2048,
         2064},
        {"widths below 1 draw at 64",
         {0, -3, 1},
         {{4, 4, 64}, {76, 4, 64}, {148, 4, 64}, {220, 4, 64}},
         2048,
         72},
        {"a full shelf starts the next", ones, onesSlots, 2048, 144},
    };
    // The folder stays empty, so one mount serves all rows. Packing depends on the widths in the
    // map and not on whether a texture can be read.
    Game game;
    game.mount({game.dir.path()});
    for (const Row& r : rows) {
        std::vector<MapTextureClass> classes;
        for (size_t i = 0; i < r.widths.size(); ++i) {
            classes.push_back({static_cast<int32_t>(i), 1, r.widths[i], 0, "T" + std::to_string(i)});
        }
        const TerrainAtlas atlas = TerrainAtlasBuilder().build(withClasses(classes), game.files);
        EXPECT_EQ(atlas.layout.slots, r.slots) << r.name;
        EXPECT_EQ(atlas.layout.width, r.width) << r.name;
        EXPECT_EQ(atlas.layout.height, r.height) << r.name;
        EXPECT_EQ(atlas.image.width, static_cast<uint32_t>(r.width)) << r.name;
        EXPECT_EQ(atlas.image.height, static_cast<uint32_t>(r.height)) << r.name;
        EXPECT_EQ(atlas.image.pixels.size(), static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 4)
            << r.name;
        // Nothing to read: Terrain.ini's absence is reported first, then each class.
        ASSERT_EQ(atlas.errors.size(), r.widths.size() + 1) << r.name;
        EXPECT_EQ(atlas.errors[0], "Data/INI/Terrain.ini not found") << r.name;
        if (!r.widths.empty()) {
            EXPECT_EQ(atlas.errors[1], "terrain T0 is not in Terrain.ini") << r.name;
        }
    }
}

TEST(TerrainAtlasBuilder, EmptyMapHoldsOnlyThePlaceholder) {
    Game game;
    game.mount({game.dir.path()});
    // Without classes no tile is covered, so both tile tables stay empty, yet the atlas still has
    // a slot for cells to show.
    const TerrainAtlas atlas = TerrainAtlasBuilder().build(MapTerrain{}, game.files);
    ASSERT_EQ(atlas.layout.slots.size(), 1u);
    EXPECT_TRUE(atlas.layout.tileClasses.empty());
    EXPECT_TRUE(atlas.tileColors.empty());
    // The placeholder and its border fill (0, 0) to (71, 71); the rest is transparent black.
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 4, 4), kPlaceholder);
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 0, 0), kPlaceholder);
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 71, 71), kPlaceholder);
    // Column 72 is the first past the cell of 4 + 64 + 4 pixels.
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 72, 0), 0u);
    EXPECT_EQ(qor_test::pixelAt(atlas.image, 2047, 71), 0u);
    // A side of zero gives an empty picture, not a failure.
    EXPECT_EQ(TerrainAtlasBuilder::placeholder(0).width, 0u);
    EXPECT_EQ(TerrainAtlasBuilder::placeholder(2),
              qor_test::makeImage(2, 2, {kPlaceholder, kPlaceholder, kPlaceholder, kPlaceholder}));
}

// The file asks for Grass.TGA and rock.tga, while the test below stores grass.tga and rock.dds.
// Finding them takes a lookup that ignores case and also tries the other extension. Nothing is
// stored for sand.tga.
constexpr const char* kTerrainIni =
    "Terrain Grass\n  Texture = Grass.TGA\n  Class = GRASS\nEnd\n"
    "Terrain Rock\n  Texture = rock.tga\nEnd\n"
    "Terrain Sand\n  Texture = sand.tga\nEnd\n"
    "Terrain Broken\n  Texture = broken.tga\nEnd\n";

TEST(TerrainAtlasBuilder, ClassImagesAreScaledCopiedAndWrapped) {
    Game game;
    const qor_model::Image grass = picture(128, 128, pattern);
    const qor_model::Image rock = picture(64, 64, blocks);
    qor_test::GameFolderBuilder(game.dir.path())
        .loose("Data/INI/Terrain.ini", kTerrainIni)
        .loose("Art/Terrain/grass.tga", qor_test::tgaFile(grass))
        .loose("Art/Terrain/rock.dds", qor_test::ddsFile(rock, qor_test::DdsFormat::Dxt1))
        .loose("Art/Terrain/broken.tga", "not a picture");
    game.mount({game.dir.path()});
    // GRASS differs from the type's name only in case; Mud is no type at all.
    const MapTerrain t = withClasses({{0, 16, 4, 0, "GRASS"},
                                      {16, 1, 1, 0, "Rock"},
                                      {17, 1, 1, 0, "Sand"},
                                      {18, 1, 1, 0, "Mud"},
                                      {19, 1, 1, 0, "Broken"}});
    const TerrainAtlas atlas = TerrainAtlasBuilder().build(t, game.files);
    // Errors follow the order of the class table, and the two classes that could be read add none.
    ASSERT_EQ(atlas.errors.size(), 3u);
    EXPECT_EQ(atlas.errors[0], "terrain Sand: sand.tga not found");
    EXPECT_EQ(atlas.errors[1], "terrain Mud is not in Terrain.ini");
    // Only the start is compared, because the reason given by the image reader follows it.
    EXPECT_EQ(atlas.errors[2].rfind("terrain Broken: broken.tga: ", 0), 0u) << atlas.errors[2];

    const TerrainAtlasSlot g = atlas.layout.slots[0];
    // Width 4 asks for 4 x 64 pixels, twice the side of the stored picture.
    EXPECT_EQ(g.size, 256);
    const auto gx = static_cast<uint32_t>(g.x);
    const auto gy = static_cast<uint32_t>(g.y);
    // 128 x 128 scaled to 256 x 256: every source pixel covers 2 x 2.
    for (uint32_t y : {0u, 1u, 64u, 127u}) {
        for (uint32_t x : {0u, 5u, 100u, 127u}) {
            // Checking the first and the last pixel of a 2 x 2 group shows that scaling repeats
            // the source pixel and does not blend neighbours, which in this pattern all differ.
            const uint32_t want = pattern(x, y);
            EXPECT_EQ(qor_test::pixelAt(atlas.image, gx + 2 * x, gy + 2 * y), want) << x << ", " << y;
            EXPECT_EQ(qor_test::pixelAt(atlas.image, gx + 2 * x + 1, gy + 2 * y + 1), want) << x << ", " << y;
        }
    }
    // The border repeats the opposite edges: left of the slot the last column,
    // above it the last row, and the corner diagonally.
    EXPECT_EQ(qor_test::pixelAt(atlas.image, gx - 1, gy), pattern(127, 0));
    // Positions outside the slot wrap modulo 256 before they are halved. Four to the left is
    // column 252, source column 126. Three past the right edge is column 3, source column 1, and
    // row 256 wraps to row 0.
    EXPECT_EQ(qor_test::pixelAt(atlas.image, gx, gy - 1), pattern(0, 127));
    EXPECT_EQ(qor_test::pixelAt(atlas.image, gx - 4, gy - 4), pattern(126, 126));
    EXPECT_EQ(qor_test::pixelAt(atlas.image, gx + 256 + 3, gy + 256), pattern(1, 0));

    // A 64 x 64 DDS for a width-1 class is copied as it is.
    const TerrainAtlasSlot r = atlas.layout.slots[1];
    EXPECT_EQ(qor_test::pixelAt(atlas.image, static_cast<uint32_t>(r.x) + 9, static_cast<uint32_t>(r.y) + 3),
              blocks(9, 3));
    // What could not be read shows the placeholder colour in its own slot.
    for (size_t i : {2u, 3u, 4u}) {
        // The failed classes keep slots of their own, so a missing texture does not shift the
        // others.
        const TerrainAtlasSlot s = atlas.layout.slots[i];
        EXPECT_EQ(
            qor_test::pixelAt(atlas.image, static_cast<uint32_t>(s.x) + 10, static_cast<uint32_t>(s.y) + 10),
            kPlaceholder)
            << "class " << i;
    }
}

// A map's open builds the atlas in steps: each step reads one class's
// texture, so a map of many classes never reads them all in one update.
TEST(TerrainAtlasSteps, EachStepDrawsTheNextClassOnlyAndTheLastGivesTheWholeAtlas) {
    // The class called Missing has no entry in Terrain.ini and stands second in the table, so the
    // test also covers a step that fails between steps that succeed.
    Game game;
    const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF};
    qor_test::GameFolderBuilder folder(game.dir.path());
    folder.loose("Data/INI/Terrain.ini",
                 "Terrain A\n Texture = a.tga\nEnd\nTerrain B\n Texture = b.tga\nEnd\n"
                 "Terrain C\n Texture = c.tga\nEnd\n");
    for (int i = 0; i < 3; ++i) {
        const uint32_t colour = colours[i];
        folder.loose(std::string("Art/Terrain/") + static_cast<char>('a' + i) + ".tga",
                     qor_test::tgaFile(picture(64, 64, [colour](uint32_t, uint32_t) { return colour; })));
    }
    game.mount({game.dir.path()});
    const MapTerrain t =
        withClasses({{0, 1, 1, 0, "A"}, {1, 1, 1, 0, "Missing"}, {2, 1, 1, 0, "B"}, {3, 1, 1, 0, "C"}});
    const TerrainAtlas whole = TerrainAtlasBuilder().build(t, game.files);
    const uint32_t drawn[] = {colours[0], kPlaceholder, colours[1], colours[2]};

    TerrainAtlasSteps steps(t, game.files);
    // Slots come from the whole atlas even when a stepped one is read. That works because the
    // layout covers the full class table before all pictures are drawn.
    auto atSlot = [&](const TerrainAtlas& atlas, size_t i) {
        const TerrainAtlasSlot s = whole.layout.slots[i];
        return qor_test::pixelAt(atlas.image, static_cast<uint32_t>(s.x) + 5, static_cast<uint32_t>(s.y) + 5);
    };
    // done is asked five times for four steps: before each step it must be false, and after the
    // fourth true. The break keeps the loop from adding a class past the end.
    for (size_t done = 0; done <= 4; ++done) {
        ASSERT_EQ(steps.done(), done == 4) << done;
        if (done == 4) {
            break;
        }
        steps.addNextClass();
    }
    const TerrainAtlas stepped = steps.take();
    EXPECT_EQ(stepped.image, whole.image);
    EXPECT_EQ(stepped.layout, whole.layout);
    EXPECT_EQ(stepped.errors, whole.errors);
    EXPECT_EQ(stepped.tileColors.size(), whole.tileColors.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(atSlot(stepped, i), drawn[i]) << "class " << i;
    }

    // Part way: the classes stepped through are drawn, the later ones not yet.
    TerrainAtlasSteps partial(t, game.files);
    // Three steps, counting the failed one, reach classes 0 to 2.
    partial.addNextClass();
    partial.addNextClass();
    partial.addNextClass();
    const TerrainAtlas threeOfFour = partial.take();
    EXPECT_EQ(atSlot(threeOfFour, 0), drawn[0]);
    EXPECT_EQ(atSlot(threeOfFour, 1), drawn[1]);
    EXPECT_EQ(atSlot(threeOfFour, 2), drawn[2]);
    // A class not reached yet is transparent black, which tells it from a failed class with its
    // placeholder colour.
    EXPECT_EQ(atSlot(threeOfFour, 3), 0u);
    // The missing class reports its error in its own step, so it is there although the build was
    // cut short.
    EXPECT_EQ(threeOfFour.errors, (std::vector<std::string>{"terrain Missing is not in Terrain.ini"}));
}

TEST(TerrainAtlasBuilder, TileTablesNameEachTilesClassAndMeanColour) {
    Game game;
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    const qor_model::Image quads = picture(128, 128, [](uint32_t x, uint32_t y) -> uint32_t {
        if (y < 64) {
            return x < 64 ? 0xFF0000FF : 0x00FF00FF;
        }
        return x < 64 ? 0x0000FFFF : 0xFFFFFFFF;
    });
    const qor_model::Image grey = picture(64, 64, [](uint32_t, uint32_t) { return 0x336699FF; });
    qor_test::GameFolderBuilder(game.dir.path())
        .loose("Data/INI/Terrain.ini",
               "Terrain Quads\n Texture = quads.tga\nEnd\nTerrain Grey\n Texture = grey.tga\nEnd\n")
        .loose("Art/Terrain/quads.tga", qor_test::tgaFile(quads))
        .loose("Art/Terrain/grey.tga", qor_test::tgaFile(grey));
    game.mount({game.dir.path()});
    // Where classes overlap the later one wins. A class with a negative first tile is skipped
    // whole: -1 with four tiles would otherwise take over tiles 0 to 2.
    const MapTerrain t = withClasses({
        {0, 6, 2, 0, "Quads"},    // six tiles on a 2 x 2 image: tiles 4 and 5 repeat 0 and 1
        {5, 2, 1, 0, "Grey"},     // shares tile 5 and takes it over
        {-1, 4, 1, 0, "Grey"},    // lays no tile
        {9000, 4, 1, 0, "Grey"},  // past what a tile index can name
        {20, 0, 1, 0, "Grey"},    // no tiles
    });
    const TerrainAtlas atlas = TerrainAtlasBuilder().build(t, game.files);
    EXPECT_TRUE(atlas.errors.empty());
    // The table ends after the last tile laid, 5 + 2 = 7 entries, so the class at 9000 does not
    // stretch it.
    EXPECT_EQ(atlas.layout.tileClasses, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 1}));
    using C = std::array<float, 3>;
    const C blue{0, 0, 1}, white{1, 1, 1}, red{1, 0, 0}, green{0, 1, 0};
    const C greyColor{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f};
    // Tile 4 wraps round to tile 0 of the picture and is blue again. Tile 5 would have been white
    // but belongs to the grey class.
    const std::vector<C> want = {blue, white, red, green, blue, greyColor, greyColor};
    ASSERT_EQ(atlas.tileColors.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(atlas.tileColors[i][c], want[i][c]) << "tile " << i << " channel " << c;
        }
    }
}

// Both roots define Grass with different textures, and only the second defines Sand. The second
// root holds no pictures, so Sand takes its definition from one root and its texture from the
// other.
TEST(TerrainAtlasBuilder, EveryCopyOfTerrainIniNamesTypesAndTheFirstDefinitionWins) {
    Game game;
    const auto zh = game.dir / "ZeroHour";
    const auto base = game.dir / "Generals";
    qor_test::GameFolderBuilder(zh)
        .loose("Data/INI/Terrain.ini", "Terrain Grass\n Texture = zhgrass.tga\nEnd\n")
        .loose("Art/Terrain/zhgrass.tga",
               qor_test::tgaFile(picture(64, 64, [](uint32_t, uint32_t) { return 0xFF0000FF; })))
        .loose("Art/Terrain/basegrass.tga",
               qor_test::tgaFile(picture(64, 64, [](uint32_t, uint32_t) { return 0x00FF00FF; })))
        .loose("Art/Terrain/sand.tga",
               qor_test::tgaFile(picture(64, 64, [](uint32_t, uint32_t) { return 0x0000FFFF; })));
    qor_test::GameFolderBuilder(base).loose("Data/INI/Terrain.ini",
                                            "Terrain Grass\n Texture = basegrass.tga\nEnd\n"
                                            "Terrain Sand\n Texture = sand.tga\nEnd\n");
    // The order of the roots decides which definition counts as the first.
    game.mount({zh, base});
    const TerrainAtlas atlas =
        TerrainAtlasBuilder().build(withClasses({{0, 1, 1, 0, "Grass"}, {1, 1, 1, 0, "Sand"}}), game.files);
    EXPECT_TRUE(atlas.errors.empty());
    // One pixel per slot is enough, since each picture has a single colour.
    auto colourOf = [&](size_t i) {
        const TerrainAtlasSlot s = atlas.layout.slots[i];
        return qor_test::pixelAt(atlas.image, static_cast<uint32_t>(s.x), static_cast<uint32_t>(s.y));
    };
    EXPECT_EQ(colourOf(0), 0xFF0000FFu);
    EXPECT_EQ(colourOf(1), 0x0000FFFFu);
}

TEST(TerrainAtlasBuilder, ClassesBeyondTheAtlasHeightDrawAsThePlaceholder) {
    Game game;
    game.mount({game.dir.path()});
    // 1032-pixel cells one per shelf: seven fit below 8192 pixels.
    std::vector<MapTextureClass> classes;
    // Each class lays four tiles, so the tile table shows how many classes were kept.
    for (int32_t i = 0; i < 40; ++i) {
        classes.push_back({i * 4, 4, 16, 0, "Big" + std::to_string(i)});
    }
    const TerrainAtlas atlas = TerrainAtlasBuilder().build(withClasses(classes), game.files);
    EXPECT_LE(atlas.layout.height, 8192);
    const TerrainAtlasSlot placeholder = atlas.layout.slots.back();
    EXPECT_EQ(placeholder.size, 64);
    // Seven shelves end at 7 x 1032 = 7224 rows, and an eighth would end at 8256, past the limit
    // of 8192. The placeholder still fits beside a big picture, as it is only 72 pixels wide with
    // its border.
    EXPECT_EQ(atlas.layout.slots[6], (TerrainAtlasSlot{4, 4 + 6 * 1032, 1024}));
    // Dropped classes still have an entry, which repeats the placeholder's slot, so slot indexes
    // go on matching the class table.
    for (size_t i = 7; i < classes.size(); ++i) {
        EXPECT_EQ(atlas.layout.slots[i], placeholder) << "class " << i;
    }
    EXPECT_EQ(atlas.errors.back(), "terrain Big39: no room left in the terrain atlas");
    // A dropped class's tiles belong to no class, so chunks draw the placeholder.
    ASSERT_EQ(atlas.layout.tileClasses.size(), 28u);
    // The seven kept classes cover 7 x 4 = 28 tiles, and the last of them is class 6.
    EXPECT_EQ(atlas.layout.tileClasses[27], 6);
}

TEST(ReadGameTexture, TriesTheDdsThenTheTgaOfTheLowerCaseStem) {
    // The TGA is 4 pixels wide and the DDS 8, so the width alone tells which file was read.
    const qor_model::Image small = picture(4, 4, pattern);
    const std::string tga = qor_test::tgaFile(small);
    const std::string dds = qor_test::ddsFile(picture(8, 8, blocks), qor_test::DdsFormat::Dxt1);
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes
        std::string texture;
        bool ok;
        uint32_t width;
        std::string error;  // a prefix
    };
    // Only the last extension is cut, so Water.Foo.TGA leads to water.foo and not to water. A DDS
    // that is found but cannot be read ends the search, even with a good TGA next to it. Errors
    // name the texture as it was asked for, not the lower-case stem.
    const Row rows[] = {
        {"tga only", {{"Art/Textures/water.foo.tga", tga}}, "Water.Foo.TGA", true, 4, ""},
        {"dds before tga",
         {{"Art/Textures/water.foo.tga", tga}, {"Art/Textures/water.foo.dds", dds}},
         "Water.Foo.TGA",
         true,
         8,
         ""},
        {"no extension", {{"Art/Textures/water.dds", dds}}, "WATER", true, 8, ""},
        {"broken dds stops there",
         {{"Art/Textures/water.foo.tga", tga}, {"Art/Textures/water.foo.dds", "DDS junk"}},
         "Water.Foo.TGA",
         false,
         0,
         "Water.Foo.TGA: "},
        {"neither file",
         {{"Art/Textures/other.tga", tga}},
         "Water.Foo.TGA",
         false,
         0,
         "Water.Foo.TGA not found"},
    };
    for (const Row& r : rows) {
        // A new folder for each row keeps the files of one row from being found in the next.
        Game game;
        qor_test::GameFolderBuilder folder(game.dir.path());
        for (const auto& [path, bytes] : r.files) {
            folder.loose(path, bytes);
        }
        game.mount({game.dir.path()});
        qor_model::Image image;
        std::string error;
        EXPECT_EQ(readGameTexture(game.files, "art/textures/", r.texture, image, error), r.ok) << r.name;
        if (r.ok) {
            EXPECT_EQ(image.width, r.width) << r.name;
        } else {
            EXPECT_EQ(error.rfind(r.error, 0), 0u) << r.name << ": " << error;
            // A missing file has a fixed message that is compared whole. For a broken one only the
            // prefix is known here.
            if (r.error.ends_with("not found")) {
                EXPECT_EQ(error, r.error) << r.name;
            }
        }
    }
}

}  // namespace
}  // namespace qor_editor
