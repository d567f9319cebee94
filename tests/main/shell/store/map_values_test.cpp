/*
 * Pins down the defaults, equality, hashing and small derived results of the store's value types,
 * using values built in place with no core or database. Scene cases cover the height grid and the
 * shared byte buffers under it; the others cover labels, tool kinds, brush outlines and polygon
 * centres. Defaults are tested because a revision of -1 marks a value that has not been read yet,
 * and equality because a change is noticed by comparing values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

#include "main/shell/store/core_status.h"
#include "main/shell/store/map_overlay.h"
#include "main/shell/store/map_scene.h"
#include "main/shell/store/object_item.h"
#include "main/shell/store/play_state.h"
#include "main/shell/store/polygon_trigger.h"

namespace store_test {
namespace {

using namespace qor_app;

TEST(MapSceneValues, EmptySceneDefaults) {
    const MapScene scene;
    EXPECT_EQ(scene.key, "");
    EXPECT_EQ(scene.name, "");
    EXPECT_EQ(scene.width, 0);
    EXPECT_EQ(scene.height, 0);
    EXPECT_EQ(scene.border, 0);
    EXPECT_EQ(scene.lighting, std::vector<float>(18, 0.0f));
    EXPECT_EQ(scene.waterColor, (Vec4{0.5f, 0.6f, 1.0f, 0.5f}));
    EXPECT_EQ(scene.waterRepeat, 32.0f);
    // The revisions start at -1 so that a stored revision of 0 already counts as different.
    EXPECT_EQ(scene.terrainRevision, -1);
    EXPECT_EQ(scene.atlasRevision, -1);
    EXPECT_EQ(scene.objectsRevision, -1);
    EXPECT_EQ(scene.polygonRevision, -1);
    EXPECT_FALSE(scene.atlas.has_value());
    EXPECT_FALSE(scene.waterTexture.has_value());
    EXPECT_TRUE(scene.isEmpty());
    // With no samples the ground is flat at 0 instead of an out-of-range lookup.
    EXPECT_EQ(scene.groundHeight(5, 5), 0.0f);
}

// Fills in just what the ground height needs and leaves the other fields at their defaults. The
// number of samples is not checked against width times height; one case uses that to pass too few.
MapScene grid(int width, int height, int border, std::vector<std::uint8_t> samples) {
    MapScene scene;
    scene.width = width;
    scene.height = height;
    scene.border = border;
    scene.heights = Bytes(std::move(samples));
    return scene;
}

TEST(MapSceneValues, GroundHeightInterpolatesAndClampsToTheEdges) {
    const MapScene scene = grid(3, 3, 0, {0, 8, 16, 8, 16, 24, 16, 24, 32});
    EXPECT_FLOAT_EQ(scene.groundHeight(5, 5), 5.0f);     // mean of 0, 8, 8, 16 times 0.625
    // Samples stand 10 units apart, so (20, 20) is sample (2, 2), and 32 times 0.625 is 20. There
    // is no sample beyond it to blend with, so this also exercises the upper edge.
    EXPECT_FLOAT_EQ(scene.groundHeight(20, 20), 20.0f);  // the last sample
    EXPECT_FLOAT_EQ(scene.groundHeight(-100, -100), 0.0f);
    EXPECT_FLOAT_EQ(scene.groundHeight(1000, 0), 10.0f);  // off the right edge: sample (2, 0)
    EXPECT_FALSE(scene.isEmpty());

    const MapScene bordered = grid(3, 3, 1, {0, 8, 16, 8, 16, 24, 16, 24, 32});
    // The border moves the origin inward by one cell: three samples span 20 units, from -10 to 10,
    // instead of 0 to 20.
    EXPECT_EQ(bordered.extent(), (Vec4{-10, -10, 10, 10}));
    EXPECT_FLOAT_EQ(bordered.groundHeight(-10, -10), 0.0f);
    EXPECT_FLOAT_EQ(bordered.groundHeight(0, 0), 10.0f);  // sample (1, 1) is 16

    EXPECT_EQ(grid(2, 2, 0, {1, 2, 3}).groundHeight(0, 0), 0.0f);  // fewer bytes than samples
    // A grid one sample wide has no cell to interpolate across, so the height is 0 although all
    // five bytes are there.
    EXPECT_EQ(grid(1, 5, 0, {1, 2, 3, 4, 5}).groundHeight(0, 0), 0.0f);
}

TEST(MapSceneValues, CopiesShareTheirBuffers) {
    const MapScene scene = grid(3, 3, 0, std::vector<std::uint8_t>(9, 7));
    const MapScene copy = scene;
    // Equal pointers show that copying a scene does not copy its samples, while the comparisons
    // below go by content and hold for separate buffers too.
    EXPECT_EQ(copy.heights.data(), scene.heights.data());
    EXPECT_EQ(Bytes(std::vector<std::uint8_t>{1, 2}), Bytes(std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(Bytes(std::vector<std::uint8_t>{1, 2}) == Bytes(std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(Bytes(), Bytes(std::vector<std::uint8_t>{}));
}

// Big copies live in pages of their own; every size reads back the same and
// compares by content with a buffer made from a vector.
TEST(MapSceneValues, ACopyOfAnySizeHoldsItsBytes) {
    // The sizes sit on both sides of the threshold: one byte, one below it, exactly on it, and a
    // size that is not a multiple of it.
    for (const std::size_t size :
         {std::size_t{1}, Bytes::kOwnPagesFrom - 1, Bytes::kOwnPagesFrom, 3 * Bytes::kOwnPagesFrom + 5}) {
        std::vector<std::uint8_t> source(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The cast wraps at 256: index 36 gives 255 and index 37 gives 6. As 7 is odd, the
            // pattern repeats only after 256 bytes, so bytes copied to a slightly wrong place show
            // up.
            source[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        const Bytes copied(source.data(), source.size());
        ASSERT_EQ(copied.size(), size);
        EXPECT_NE(copied.data(), source.data());
        EXPECT_TRUE(std::equal(source.begin(), source.end(), copied.data())) << size;
        EXPECT_EQ(copied[size - 1], source.back());
        EXPECT_EQ(copied, Bytes(source)) << size;
        // Flipping the lowest bit of the last byte catches a comparison that stops before the end.
        // The copy must keep the old byte, since it has its own memory.
        source.back() ^= 1;
        EXPECT_FALSE(copied == Bytes(source)) << size;
        Bytes shared = copied;
        EXPECT_EQ(shared.data(), copied.data());
        // The count covers the buffer's owners, here copied and shared. Assigning an empty buffer
        // to shared gives its hold up, which brings the count back to 1.
        EXPECT_EQ(copied.holders(), 2);
        shared = Bytes();
        EXPECT_EQ(copied.holders(), 1);
    }
    // A null source gives an empty buffer whatever size is passed, so nothing is read through the
    // pointer.
    EXPECT_TRUE(Bytes(nullptr, 5).empty());
    EXPECT_EQ(Bytes().holders(), 0);
}

TEST(MapSceneValues, PlayerLabels) {
    struct Case {
        MapPlayer player;
        std::string label;
    };
    // The rows follow the order of precedence. Neutral wins even with a start position set, then
    // the start position, then the display name with the internal name in brackets. The internal
    // name stands alone when the display name is the same or empty.
    const Case cases[] = {
        {{.name = "PlyrCivilian", .displayName = "Civ", .neutral = true, .start = 2}, "Neutral"},
        {{.name = "PlyrUSA", .displayName = "USA", .start = 3}, "Start 3"},
        {{.name = "PlyrUSA", .displayName = "USA"}, "USA (PlyrUSA)"},
        {{.name = "PlyrUSA", .displayName = "PlyrUSA"}, "PlyrUSA"},
        {{.name = "PlyrUSA"}, "PlyrUSA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.player.label(), c.label) << c.label;
    }
}

TEST(MapSceneValues, ObjectAtChangesOnlyThePosition) {
    const MapObjectItem item{
        .id = 4, .templateName = "Tank", .kind = "model", .position = {1, 2, 3}, .color = 0xff00ff};
    const MapObjectItem moved = item.at({7, 8, 9});
    EXPECT_EQ(moved.position, (Vec3{7, 8, 9}));
    // Moving the item back must restore an equal value with an equal hash, which shows that no
    // other compared field was touched on the way.
    EXPECT_EQ(moved.at(item.position), item);
    EXPECT_EQ(std::hash<MapObjectItem>{}(moved.at(item.position)), std::hash<MapObjectItem>{}(item));
}

TEST(MapSceneValues, EditorStateDefaultsAndToolKinds) {
    const MapEditorState state;
    EXPECT_EQ(state.tool, "object");
    EXPECT_EQ(state.heights, (HeightToolSettings{"round", 30, 30, 1.875, 10, 2, 1, 40, std::nullopt}));
    EXPECT_EQ(state.passabilityMode, "impassable");
    EXPECT_EQ(state.revision, -1);
    EXPECT_EQ(state.selectionRevision, -1);
    EXPECT_FALSE(state.pending.has_value());
    EXPECT_FALSE(state.roadStart.has_value());
    EXPECT_FALSE(state.heightTool());
    EXPECT_FALSE(state.textureTool());
    EXPECT_EQ(MapEditState(), (MapEditState{-1, 0, 0, false, 0, "", "", -1, -1, -1}));

    struct Case {
        const char* tool;
        bool height;
        bool texture;
    };
    // A tool is a height tool, a texture tool or neither; no row sets both flags. Passability
    // counts among the texture tools, while object and waypoint are neither.
    const Case cases[] = {
        {"raise", true, false},         {"lower", true, false},       {"plateau", true, false},
        {"smooth", true, false},        {"ramp", true, false},        {"paint", false, true},
        {"fill", false, true},          {"eyedropper", false, true},  {"blend", false, true},
        {"cliff_texture", false, true}, {"passability", false, true}, {"object", false, false},
        {"waypoint", false, false}};
    for (const Case& c : cases) {
        MapEditorState s;
        s.tool = c.tool;
        EXPECT_EQ(s.heightTool(), c.height) << c.tool;
        EXPECT_EQ(s.textureTool(), c.texture) << c.tool;
    }
}

TEST(MapOverlayValues, CellOutlines) {
    struct Case {
        int cells;
        bool round;
        Vec2 minimum;
        Vec2 maximum;
        bool drawnRound;
    };
    // Cells are 10 units wide and the point is (12, 27). An odd count centres on the cell holding
    // the point, so 3 cells give x from 0 to 30. An even count centres on the nearest grid corner,
    // here (10, 30), so 2 cells give x from 0 to 20. Counts below 1 act as 1. A round outline is
    // drawn round at 4 cells but still square at 3.
    const Case cases[] = {
        {1, true, {10, 20}, {20, 30}, false},  {3, false, {0, 10}, {30, 40}, false},
        {2, false, {0, 20}, {20, 40}, false},  {0, false, {10, 20}, {20, 30}, false},
        {-5, true, {10, 20}, {20, 30}, false}, {4, true, {-10, 10}, {30, 50}, true},
        {3, true, {0, 10}, {30, 40}, false},
    };
    for (const Case& c : cases) {
        const CellOutline outline = CellOutline::at({12, 27}, c.cells, c.round);
        EXPECT_EQ(outline, (CellOutline{c.minimum, c.maximum, c.drawnRound})) << c.cells << " cells";
    }
    // Negative coordinates round down, not toward zero.
    EXPECT_EQ(CellOutline::at({-3, -13}, 1, false), (CellOutline{{-10, -20}, {0, -10}, false}));
}

TEST(MapOverlayValues, EmptyOverlayDefaults) {
    const MapOverlay overlay;
    EXPECT_EQ(overlay.polygons, PolygonTriggerEditorState());
    EXPECT_EQ(overlay.polygons.point, -1);
    EXPECT_EQ(overlay.polygons.waterMode, "area");
    EXPECT_EQ(overlay.polygons.waterHeight, 7);
    EXPECT_EQ(overlay.rampWidth, 0.0f);
    EXPECT_FALSE(overlay.brush || overlay.ramp || overlay.cells || overlay.passability);
    MapOverlay other;
    // The selection takes part in the comparison, so a change of selection alone makes the overlay
    // differ.
    other.selection = {3};
    EXPECT_FALSE(other == overlay);
}

TEST(CoreValues, StatusDefaultsDifferFromAnyStoredRow) {
    const CoreStatus status;
    EXPECT_EQ(status.state, "idle");
    EXPECT_EQ(status.revision, -1);
    EXPECT_EQ(status.mapListRevision, 0);
    // An idle row whose numbers are all 0 must still differ from the default, and it is the
    // default revision of -1 that sets them apart.
    EXPECT_FALSE(status == (CoreStatus{"idle", "", "", 0, 0, 0, 0, 0}));
}

TEST(CoreValues, ObjectItemsCompareSetsAsSetsAndHashZeroAlike) {
    ObjectItem a;
    a.name = "Tank";
    a.mapChanged = {"build_cost", "armor"};
    ObjectItem b = a;
    b.mapChanged = {"armor", "build_cost"};
    EXPECT_EQ(a, b);
    // Equal items must hash alike or the unordered_set below could hold duplicates, so the hash
    // may not depend on the order in which the names were added.
    EXPECT_EQ(hashValue(a), hashValue(b));
    // Negative and positive zero compare equal but have different bits, so hashing the raw bits
    // would break the rule that equal items hash alike.
    b.buildTime = -0.0;
    a.buildTime = 0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    b.damages[1] = 0.0;
    EXPECT_FALSE(a == b);  // zero damage is not "none"
    EXPECT_EQ(a.id(), "Tank");
    EXPECT_TRUE(a.changed("armor"));
    EXPECT_FALSE(a.changed("scale"));
    EXPECT_FALSE(ObjectItem().changed("armor"));
    // The items now differ by the one damage entry, so both are kept.
    std::unordered_set<ObjectItem> set{a, b};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(ObjectItem().tint, (Vec3{1, 1, 1}));
    EXPECT_EQ(ObjectItem().scale, 1.0f);
    EXPECT_FALSE(ObjectItem().damages[0].has_value());
}

TEST(CoreValues, PlayDefaultsAndColourLabels) {
    const PlayState play;
    EXPECT_EQ(play.faction, "FactionAmerica");
    EXPECT_EQ(play.color, "Random");
    EXPECT_EQ(play.startPosition, 1);
    EXPECT_EQ(play.aiCount, 1);
    EXPECT_EQ(play.aiDifficulty, "medium");
    EXPECT_EQ(play.state, "idle");
    EXPECT_EQ(play.revision, -1);
    struct Case {
        const char* name;
        const char* label;
    };
    // The prefix is dropped only at the start of the name and only if something follows it:
    // "Color" alone would otherwise become empty, and "MyColorRed" has it in the middle.
    const Case cases[] = {{"ColorRed", "Red"},
                          {"ColorX", "X"},
                          {"Color", "Color"},
                          {"Red", "Red"},
                          {"MyColorRed", "MyColorRed"}};
    for (const Case& c : cases) {
        EXPECT_EQ((PlayerColorItem{0, c.name, 0}).label(), c.label) << c.name;
    }
}

TEST(PolygonValues, CentreAndKindTitles) {
    MapPolygonTrigger t;
    // The bounds are minimum x, minimum y, maximum x, maximum y, so the centre is ((10 + 30) / 2,
    // (20 + 60) / 2) = (20, 40).
    t.bounds = {10, 20, 30, 60};
    EXPECT_EQ(t.center(), (Vec2{20, 40}));
    // A kind without a title of its own, here "lava", falls back to "Area".
    const std::pair<const char*, const char*> kinds[] = {
        {"water", "Water area"}, {"river", "River"}, {"area", "Area"}, {"lava", "Area"}};
    for (const auto& [kind, title] : kinds) {
        t.kind = kind;
        EXPECT_EQ(t.kindTitle(), title) << kind;
    }
}

}  // namespace
}  // namespace store_test
