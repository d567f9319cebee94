/*
 * Runs one set of edits over each real map that can be read and checks undo, redo and saving
 * against the map's own bytes. A file is parsed, moved into a MapDocument, edited, undone to the
 * start, redone to the end, then saved and parsed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "document_test_support.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;

using document_test::stateOf;

// An absent maps folder gives an empty list, which the test turns into a skip; the check is needed
// because the directory iterator throws on a missing path. Iteration order is unspecified, so the
// paths are sorted to keep runs alike.
std::vector<fs::path> realMaps() {
    std::vector<fs::path> maps;
    const fs::path root = qor_test::realDataDir();
    if (root.empty() || !fs::is_directory(root / "maps")) {
        return maps;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root / "maps")) {
        if (entry.is_regular_file() && entry.path().extension() == ".map") {
            maps.push_back(entry.path());
        }
    }
    std::sort(maps.begin(), maps.end());
    return maps;
}

// Every real map: saved unedited it gives its decompressed bytes; a set of
// edits undone gives them again; redone and saved, the map reads back with
// the edits.
TEST(RealMapsDocument, EditsUndoRedoAndSaveOnRealMaps) {
    const std::vector<fs::path> maps = realMaps();
    if (maps.empty()) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    int opened = 0;
    for (const fs::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = qor_test::readFile(path);
        MapFile file;
        std::string error;
        try {
            if (!parseMap(bytes, file, error)) {
                continue;
            }
        } catch (const ChunkError&) {
            continue;  // the empty file; the reader's own tests cover it
        }
        // Copied out first, because the next line moves the file into the document.
        const std::string plain = file.bytes;
        MapDocument doc(std::move(file));
        ++opened;
        EXPECT_EQ(doc.save(), plain);
        const std::string initial = stateOf(doc);

        int64_t first = 0;
        for (const MapDocument::Object& record : doc.objects) {
            if (record.id != 0) {
                first = record.id;
                break;
            }
        }
        if (first != 0) {
            // Both coordinates are exact in binary floating point, so the comparison after saving
            // and reading back can ask for equality.
            EXPECT_TRUE(doc.move(first, 123.5f, 234.25f));
            EXPECT_TRUE(doc.setProperty(first, {"objectName", AsciiText{"Edited"}}));
        }
        const int64_t waypoint = doc.placeWaypoint(50, 60);
        doc.setWorldInfo({"mapName", AsciiText{"Edited map"}});
        const MapTerrain& t = doc.file.terrain;
        // Halving loses the low bit (7 and 6 both become 3), so undo can't compute the old heights
        // and must have kept them.
        doc.changeTerrain({0, 0, t.width, t.height}, [](MapTerrain& terrain) {
            for (uint8_t& h : terrain.heights) {
                h = static_cast<uint8_t>(h / 2);
            }
        });
        if (!doc.file.polygons.empty()) {
            doc.removePolygon(doc.file.polygons.front().id);
        }
        const std::string edited = stateOf(doc);
        // The number of steps depends on the map, since one without objects or polygon triggers
        // gets fewer edits.
        const std::size_t steps = doc.undoSteps.size();
        while (doc.undo()) {
        }
        EXPECT_TRUE(stateOf(doc) == initial);
        EXPECT_EQ(doc.save(), plain);
        while (doc.redo()) {
        }
        EXPECT_EQ(doc.undoSteps.size(), steps);
        EXPECT_TRUE(stateOf(doc) == edited);

        MapDocument reopened(document_test::parsedMap(doc.save()));
        EXPECT_TRUE(reopened.file.terrain.heights == doc.file.terrain.heights);
        EXPECT_EQ(reopened.file.polygons, doc.file.polygons);
        EXPECT_EQ(reopened.links, doc.links);
        // The waypoint has to keep its id through the file. This is an ASSERT because the next
        // line uses the pointer.
        ASSERT_NE(reopened.find(waypoint), nullptr);
        EXPECT_EQ(reopened.find(waypoint)->object.x, 50);
        if (first != 0) {
            EXPECT_EQ(reopened.find(first)->object.x, 123.5f);
        }
    }
    // Files that don't parse are passed over, so without this a run that opened nothing would
    // succeed.
    EXPECT_GT(opened, 5);
}

}  // namespace
}  // namespace qor_editor
