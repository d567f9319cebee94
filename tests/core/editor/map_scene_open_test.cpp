// Opening maps whose scene cannot be drawn as given: the core opens them with
// a warning instead of refusing them with an internal message.

#include <algorithm>
#include <string>
#include <vector>

#include "opened_map_core.h"

namespace {

std::string le32(int32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
    }
    return out;
}

class MapSceneOpen : public editor_test::OpenedMapCore {};

// A second HeightMapData after the tiles makes the map 40 x 36 samples under
// tiles read for 12 x 10.
TEST_F(MapSceneOpen, AMapWhoseHeightAndTileDataDisagreeOpensWithAWarning) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    std::string heights = le32(40) + le32(36) + le32(0) + le32(1) + le32(40) + le32(36) + le32(40 * 36);
    heights += std::string(40 * 36, '\x10');
    spec.extraChunks.push_back({"HeightMapData", 4, heights, 2});
    mapPath = dir.write("Maps/Resized/Resized.map", qor_test::buildMap(spec)).string();

    openGameAndMap();
    EXPECT_EQ(query("SELECT width || 'x' || height FROM map"), "40x36");
    EXPECT_EQ(query("SELECT count(*) FROM map_warnings WHERE text = "
                    "'BlendTileData: tile data size does not match the height map'"),
              "1");
    EXPECT_EQ(query("SELECT count(*) FROM map_terrain"), "4");
    EXPECT_EQ(query("SELECT count(*) FROM map_water"), "2");

    // The height tools work on what is left.
    ASSERT_EQ(core->send("terrain.heights\t20,20\t10\t2\t2\t150,150,150,150"), "");
    settle();
    const std::vector<uint8_t>& samples = core->document()->file.terrain.heights;
    EXPECT_NE(std::count(samples.begin(), samples.end(), uint8_t{0x10}), 40 * 36);
    EXPECT_EQ(query("SELECT state FROM map"), "ready");
}

}  // namespace
