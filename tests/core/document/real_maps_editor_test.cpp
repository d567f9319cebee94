/*
 * Drives MapEditor over the real maps with commands that act on all objects at once, counting the
 * undo steps it expects as it goes. Each command goes through editor.run, which reports success
 * and leaves selection, gesture and note in the editor's state. At the end the counted steps are
 * undone and the document must save the bytes it was read from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/document/map_document.h"
#include "core/document/map_editor.h"
#include "document_test_support.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;
using namespace qor_editor::commands;

// Gives an empty list when there is no maps folder, which makes the test skip. The paths are
// sorted because a directory iterator promises no order.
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

// Fixed answers to the editor's road questions, so the results don't depend on any game data: no
// name is a road, and there is no default road.
MapEditor::Game testGame() {
    MapEditor::Game game;
    game.roadKind = [](const std::string&) { return MapEditor::RoadKind::none; };
    game.defaultRoad = [](bool) { return std::string(); };
    return game;
}

// On every real map: the whole object set duplicated, turned, moved by a
// drag, copied, pasted and deleted, each one undo step; undoing them all
// saves the map's own bytes again.
TEST(RealMapsEditor, GroupEditsOfEveryObjectUndoToTheMapsBytes) {
    const std::vector<fs::path> maps = realMaps();
    if (maps.empty()) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    int edited = 0;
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
        const std::string plain = file.bytes;
        MapDocument doc(std::move(file));
        MapEditor editor(testGame());
        editor.open(&doc, {}, "", 100, 100);
        ASSERT_TRUE(editor.run(MapEdit{SelectAll{}}));
        // A copy, because later commands change the editor's selection and the original ids are
        // needed again.
        const std::vector<int64_t> all = editor.state().selection;
        if (all.empty()) {
            continue;
        }
        ++edited;
        const MapDocument::Object* first = doc.find(all.front());
        const PolygonPoint grip{first->object.x, first->object.y};

        std::size_t steps = 0;
        // Duplicate may be refused, and then it must leave no step behind: the counter stays as it
        // is and is compared with the undo list below.
        if (editor.run(MapEdit{Duplicate{}})) {
            ++steps;
            EXPECT_EQ(editor.state().note.rfind("Duplicated ", 0), 0u) << editor.state().note;
            // Back to the original objects, so that the following commands don't act on the
            // copies.
            editor.select(all);
        } else {
            // Copies of objects at the map's far edge would land off it.
            const std::string& note = editor.state().note;
            // The coordinates in the middle of this note differ from map to map, so its start and
            // end are matched.
            const bool offTheMap = note.rfind("The point ", 0) == 0 && note.ends_with(" is outside the map");
            EXPECT_TRUE(note == "Waypoints are not duplicated" || offTheMap) << note;
        }
        ASSERT_TRUE(editor.run(MapEdit{RotateSelection{30}}));
        ++steps;
        // Press, Drag and Release together make one step, counted after Release. The drag goes 15
        // right and 5 down in y from the press.
        ASSERT_TRUE(editor.run(MapEdit{Press{grip, {}, {all.front()}, 10}}));
        ASSERT_EQ(editor.state().gesture, "press_move");
        ASSERT_TRUE(editor.run(MapEdit{Drag{PolygonPoint{grip.x + 15, grip.y - 5}}}));
        ASSERT_TRUE(editor.run(MapEdit{Release{}}));
        ++steps;
        // Copying alone makes no step; the one counted here is the paste. If the copy is refused
        // there is nothing to paste.
        if (editor.run(MapEdit{Copy{}})) {
            ASSERT_TRUE(editor.run(MapEdit{Paste{PolygonPoint{50, 50}}}));
            ++steps;
            editor.select(all);
        }
        ASSERT_TRUE(editor.run(MapEdit{DeleteSelection{}}));
        ++steps;
        EXPECT_EQ(doc.undoSteps.size(), steps) << "every command is one step";

        // Between three and five steps, depending on whether Duplicate and Copy were accepted.
        // Each undo has to succeed, which ties the count to the real list.
        for (std::size_t i = 0; i < steps; ++i) {
            ASSERT_TRUE(editor.run(MapEdit{Undo{}})) << "undo " << i;
        }
        EXPECT_EQ(doc.save(), plain) << "undoing every edit gives the map's bytes again";
        EXPECT_EQ(editor.state().selection.size(), all.size())
            << "the first undone edit's objects are selected";
    }
    // With no objects on any map nothing was checked, so the test reports a skip and not a pass.
    if (edited == 0) {
        GTEST_SKIP() << "no real map with objects";
    }
}

}  // namespace
}  // namespace qor_editor
