/*
 * Tests the parts of a MapDocument besides single objects: polygon triggers, WorldInfo values, the
 * SidesList, the layer files and the order in which they are saved and read back. Each edit goes
 * straight to the document, and the tests look at its change marks, its undo steps and often the
 * map parsed again from the saved bytes. Edits between begin and commit form one step, and a step
 * with no net change is not kept. An edit that is refused must leave the state, the undo list and
 * the depth as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/document/map_document.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using document_test::expectOneStepRoundTrip;
using document_test::openDocument;
using document_test::openSample;
using document_test::parsedMap;
using document_test::stateOf;

// The id matters when a map is built from a spec; addPolygon and setPolygon put their own id in
// its place, so tests may pass any number there.
MapPolygon triangle(std::string name, int32_t id, bool water = false) {
    return {std::move(name), "", id, water, false, 0, {{0, 0, 0}, {50, 0, 0}, {50, 50, 0}}};
}

// A SidesList body of one side and one team, with the document's name ids.
std::string sidesBody(MapDocument& doc, const std::string& player) {
    // Layout: a count of sides, each side's dict followed by a number that is 0 here, then a count
    // of teams and their dicts. Dict keys are written as the document's own name ids, so a body
    // made with one document must not be given to another.
    std::string body;
    chunk_bytes::putI32(body, 1);
    body += doc.encodeSidesListDict({{"playerName", AsciiText{player}}, {"playerIsHuman", true}});
    chunk_bytes::putI32(body, 0);
    chunk_bytes::putI32(body, 1);
    body +=
        doc.encodeSidesListDict({{"teamName", AsciiText{"team" + player}}, {"teamOwner", AsciiText{player}}});
    return body;
}

// Each row makes one kind of edit, and the shared helper checks that it is a single step that undo
// and redo can take back and forth.
TEST(MapParts, EveryStepIsOneStepThatUndoAndRedoTakeBackAndForth) {
    struct Row {
        const char* name;
        std::function<void(MapDocument&)> edit;
    };
    const Row rows[] = {
        {"add polygon", [](MapDocument& d) { EXPECT_EQ(d.addPolygon(triangle("New", 99)), 4); }},
        {"set polygon", [](MapDocument& d) { EXPECT_TRUE(d.setPolygon(2, triangle("Renamed", 0, true))); }},
        {"remove polygon", [](MapDocument& d) { EXPECT_TRUE(d.removePolygon(1)); }},
        {"replace WorldInfo value",
         [](MapDocument& d) {
             EXPECT_TRUE(d.setWorldInfo({"weather", int32_t{2}}));
         }},
        {"change WorldInfo kind",
         [](MapDocument& d) {
             // The sample's weather is an integer, so text under the same key changes the kind of
             // the value and not just its content.
             EXPECT_TRUE(d.setWorldInfo({"weather", AsciiText{"x"}}));
         }},
        {"append WorldInfo value",
         [](MapDocument& d) {
             EXPECT_TRUE(d.setWorldInfo({"newKey", 1.5f}));
         }},
        {"remove WorldInfo value", [](MapDocument& d) { EXPECT_TRUE(d.removeWorldInfo("compression")); }},
        {"change SidesList", [](MapDocument& d) { d.changeSidesList(sidesBody(d, "PlyrGLA")); }},
    };
    for (const Row& row : rows) {
        // A fresh map per row, so one edit cannot hide or cause a difference in the next.
        auto doc = openSample();
        expectOneStepRoundTrip(*doc, row.name, [&] { row.edit(*doc); });
    }
}

TEST(MapParts, PolygonsTakeNewIdsAndReportWhatChanged) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.polygons = {triangle("A", 1), triangle("B", 2), triangle("C", 7)};
    auto doc = openDocument(spec);
    // A new id is one above the highest in use: with 1, 2 and 7 the result is 8, and the gaps at 3
    // to 6 are not filled.
    EXPECT_EQ(doc->addPolygon(triangle("D", 3)), 8);
    EXPECT_EQ(doc->findPolygon(8)->name, "D");
    EXPECT_EQ(doc->polygonIndex(8), 3u);
    EXPECT_EQ(doc->changedPolygon, 8);
    EXPECT_TRUE(doc->polygonsChanged);
    EXPECT_TRUE(doc->polygonAdded(8));
    // Added means missing from the map as it was opened, and 7 was already there.
    EXPECT_FALSE(doc->polygonAdded(7));
    EXPECT_TRUE(doc->polygonChanged(*doc->findPolygon(8)));
    EXPECT_FALSE(doc->polygonChanged(*doc->findPolygon(7)));
    EXPECT_TRUE(doc->removePolygon(8));
    EXPECT_EQ(doc->changedPolygon, 0) << "the named polygon is gone";
    // For an id that does not exist the index is the number of polygon triggers, here 3 again
    // after the removal, so it must be checked before it is used.
    EXPECT_EQ(doc->polygonIndex(8), 3u);
    EXPECT_EQ(doc->findPolygon(8), nullptr);

    const std::size_t steps = doc->undoSteps.size();
    MapPolygon same = *doc->findPolygon(2);
    same.id = 55;  // the id given is overwritten, so this is no change
    EXPECT_FALSE(doc->setPolygon(2, same));
    EXPECT_FALSE(doc->setPolygon(42, same));
    EXPECT_FALSE(doc->removePolygon(42));
    // Groups the add and the remove into one step. They cancel out, so the commit has nothing to
    // record.
    doc->begin();
    const int32_t id = doc->addPolygon(triangle("Brief", 0));
    EXPECT_TRUE(doc->removePolygon(id));
    doc->commit();
    EXPECT_EQ(doc->undoSteps.size(), steps) << "added and removed in one step";
}

// The write version is worked out from the current polygon triggers, not stored: a water area
// raises version 1 to 4, and removing it brings back 1. Without that rise the water mark would not
// survive the save.
TEST(MapParts, PolygonWriteVersionFollowsWater) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.polygonsVersion = 1;
    spec.polygons = {triangle("Dry", 1)};
    auto doc = openDocument(spec);
    EXPECT_EQ(doc->polygonsWriteVersion(), 1);
    const int32_t lake = doc->addPolygon(triangle("Lake", 0, true));
    EXPECT_EQ(doc->polygonsWriteVersion(), 4);
    const MapFile saved = parsedMap(doc->save());
    ASSERT_EQ(saved.polygons.size(), 2u);
    EXPECT_TRUE(saved.polygons[1].water);
    doc->removePolygon(lake);
    EXPECT_EQ(doc->polygonsWriteVersion(), 1);

    // With no polygon chunk in the opened map there is no old version to keep, and any id counts
    // as added.
    qor_test::MapSpec none = qor_test::sampleMapSpec();
    none.withPolygons = false;
    auto bare = openDocument(none);
    EXPECT_EQ(bare->polygonsWriteVersion(), 4);
    for (const int32_t any : {-1, 0, 1, 2, 1000}) {
        EXPECT_TRUE(bare->polygonAdded(any)) << any;
    }
    // A name id of 0 means the name table lacks the name. The first polygon trigger also registers
    // the chunk's name, which the save needs.
    EXPECT_EQ(bare->knownNameId("PolygonTriggers"), 0u);
    EXPECT_EQ(bare->addPolygon(triangle("First", 0)), 1);
    EXPECT_NE(bare->knownNameId("PolygonTriggers"), 0u);
    const MapFile reopened = parsedMap(bare->save());
    ASSERT_EQ(reopened.polygons.size(), 1u);
    EXPECT_EQ(reopened.polygons[0].name, "First");
}

TEST(MapParts, WorldInfoChangesOnlyWhatDiffersAndOnlyWhereItExists) {
    auto doc = openSample();
    EXPECT_TRUE(doc->hasWorldInfoChunk());
    // The sample already has weather 1, so this is no change and returns false without a step.
    EXPECT_FALSE(doc->setWorldInfo({"weather", int32_t{1}})) << "equal value";
    EXPECT_FALSE(doc->removeWorldInfo("noSuchKey"));
    EXPECT_TRUE(doc->undoSteps.empty());
    EXPECT_EQ(doc->knownNameId("brandNew"), 0u);
    EXPECT_TRUE(doc->setWorldInfo({"brandNew", AsciiText{"v"}}));
    EXPECT_TRUE(doc->worldInfoChanged);
    EXPECT_EQ(doc->file.worldInfo.back().name, "brandNew");
    EXPECT_NE(doc->knownNameId("brandNew"), 0u);
    // A key the name table cannot hold is refused with nothing changed.
    const std::string before = stateOf(*doc);
    const std::size_t steps = doc->undoSteps.size();
    // The throw must come before anything is changed, or be fully taken back: state, step count
    // and depth are each compared for that reason.
    EXPECT_THROW(doc->setWorldInfo({std::string(300, 'k'), int32_t{1}}), DocumentError);
    EXPECT_TRUE(stateOf(*doc) == before);
    EXPECT_EQ(doc->undoSteps.size(), steps);
    EXPECT_EQ(doc->depth, 0);
    const MapFile reopened = parsedMap(doc->save());
    ASSERT_NE(findDictValue(reopened.worldInfo, "brandNew"), nullptr);
    EXPECT_EQ(findDictValue(reopened.worldInfo, "brandNew")->text(), "v");

    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // A map without a WorldInfo chunk refuses the value with false; the chunk is not created on
    // the fly.
    spec.withWorldInfo = false;
    auto bare = openDocument(spec);
    EXPECT_FALSE(bare->hasWorldInfoChunk());
    EXPECT_FALSE(bare->setWorldInfo({"mapName", AsciiText{"x"}}));
    EXPECT_TRUE(bare->undoSteps.empty());
}

// The SidesList is edited as one block of bytes. The document parses a new block to refresh its
// sides and teams, and a block that cannot be parsed is refused as a whole.
TEST(MapParts, SidesListChangesAreReadBackAndRefusedWhole) {
    auto doc = openSample();
    ASSERT_EQ(doc->sidesListVersion, 3);
    EXPECT_EQ(doc->sidesList, doc->openedSidesList);
    doc->changeSidesList(doc->sidesList);
    EXPECT_TRUE(doc->undoSteps.empty()) << "unchanged bytes";

    const std::string before = stateOf(*doc);
    // Nine bytes hold the 4-byte count and only a piece of the first side's dict, so the parser
    // runs out of data.
    const std::string broken = doc->sidesList.substr(0, 9);
    EXPECT_THROW(doc->changeSidesList(broken), ChunkError);
    EXPECT_TRUE(stateOf(*doc) == before);
    EXPECT_TRUE(doc->undoSteps.empty());
    EXPECT_EQ(doc->depth, 0);

    // The new body has one side and one team where the sample has two of each, so the counts show
    // whether the parsed lists followed the bytes.
    doc->changeSidesList(sidesBody(*doc, "PlyrChina"));
    ASSERT_EQ(doc->file.sides.size(), 1u);
    EXPECT_EQ(findDictValue(doc->file.sides[0].properties, "playerName")->text(), "PlyrChina");
    EXPECT_TRUE(doc->sidesListChanged);
    EXPECT_TRUE(doc->sidesListNames.count("teamOwner"));
    const MapFile reopened = parsedMap(doc->save());
    ASSERT_EQ(reopened.teams.size(), 1u);
    EXPECT_EQ(findDictValue(reopened.teams[0], "teamName")->text(), "teamPlyrChina");
    doc->undo();
    EXPECT_EQ(doc->file.sides.size(), 2u);
    EXPECT_EQ(doc->file.teams.size(), 2u);
    EXPECT_TRUE(stateOf(*doc) == before);

    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.withSides = false;
    auto bare = openDocument(spec);
    // Version 0 stands for a map that has no SidesList at all.
    EXPECT_EQ(bare->sidesListVersion, 0);
    try {
        // A plain try is used because the message is checked along with the type; the failure line
        // after the call catches the case where nothing is thrown.
        bare->changeSidesList("x");
        ADD_FAILURE() << "no SidesList to change";
    } catch (const ChunkError& failure) {
        EXPECT_STREQ(failure.what(), "the map has no SidesList");
    }
}

// Layers from this helper differ only in the trigger text and the map string, so two of them are
// equal exactly when both arguments are.
LayerFiles layerWith(std::string triggers, std::string mapStr = "") {
    LayerFiles files;
    files.ini = ini::Document::parse("Object Tank\n  Side = America\nEnd\n");
    files.strings.parts.push_back({"MAP:Name", mapStr, "MAP:Name\n\"" + mapStr + "\"\nEND\n"});
    files.triggers = std::move(triggers);
    return files;
}

// A layer step stores the files before and after the edit. The document does not hold the files
// itself; undo and redo point layerFiles at the version that should now be in force.
TEST(MapParts, LayerStepsKeepFirstBeforeLastAfterAndTheirLabel) {
    auto doc = openSample();
    doc->recordLayer(layerWith("a"), layerWith("a"), "nothing");
    EXPECT_TRUE(doc->undoSteps.empty());

    doc->recordLayer(layerWith("a"), layerWith("b"), "Edited triggers");
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(doc->revision, 1u);
    EXPECT_EQ(doc->undoSteps[0].layer->label, "Edited triggers");
    // Recording leaves the pointer null, since the new files came from the caller, who already has
    // them.
    EXPECT_EQ(doc->layerFiles, nullptr);
    ASSERT_TRUE(doc->undo());
    ASSERT_NE(doc->layerFiles, nullptr);
    EXPECT_TRUE(*doc->layerFiles == layerWith("a"));
    EXPECT_EQ(doc->layerLabel, "Edited triggers");
    ASSERT_TRUE(doc->redo());
    ASSERT_NE(doc->layerFiles, nullptr);
    EXPECT_TRUE(*doc->layerFiles == layerWith("b"));
    // Any other step, undo or redo lets go of the pointer.
    doc->move(1, 3, 3);
    EXPECT_EQ(doc->layerFiles, nullptr);
    doc->undo();
    EXPECT_EQ(doc->layerFiles, nullptr);
    EXPECT_EQ(doc->layerLabel, "");

    // Two records in one step merge: b to c and c to d become b to d. The first label is kept
    // because the second one is empty.
    doc->begin();
    doc->recordLayer(layerWith("b"), layerWith("c", "x"), "first");
    doc->recordLayer(layerWith("c", "x"), layerWith("d"), "");
    doc->commit();
    const MapDocument::LayerChange& change = *doc->undoSteps.back().layer;
    EXPECT_TRUE(change.before == layerWith("b"));
    EXPECT_TRUE(change.after == layerWith("d"));
    EXPECT_EQ(change.label, "first");

    const std::size_t steps = doc->undoSteps.size();
    // d to e and e back to d ends where it began, so the merged change is dropped and no step
    // remains.
    doc->begin();
    doc->recordLayer(layerWith("d"), layerWith("e"), "there");
    doc->recordLayer(layerWith("e"), layerWith("d"), "and back");
    doc->commit();
    EXPECT_EQ(doc->undoSteps.size(), steps) << "no net change leaves no layer part";
}

// Edits each part of the map once, then compares a saved and reopened copy with the edited
// document, and finally undoes it all to get the input bytes back.
TEST(MapParts, OpenEditSaveReopenGivesTheEditedMap) {
    const std::string bytes = qor_test::buildMap(qor_test::sampleMapSpec());
    MapDocument doc(parsedMap(bytes));
    const int64_t placed = doc.place("AmericaTankPaladin", 120, 130, 0.5f, "teamPlyrUSA", 0, 0, nullptr);
    doc.move(1, 11, 12);
    doc.setProperty(4, {"objectName", AsciiText{"Pine"}});
    doc.remove(3);  // waypoint 2 and its links
    const int64_t waypoint = doc.placeWaypoint(5, 6);
    // Object 2 carries waypoint id 1 and the new waypoint gets 3, since the reopened map holds the
    // link {1, 3}; the removed waypoint's id 2 is not used again here.
    doc.toggleLink(2, waypoint);
    doc.setPolygon(1, triangle("Renamed", 0));
    doc.setWorldInfo({"mapName", AsciiText{"Edited"}});
    // The rectangle names the region being edited, and the lambda's change at index 0 lies within
    // it.
    doc.changeTerrain({0, 0, 4, 4}, [](MapTerrain& t) { t.heights[0] = 200; });

    MapDocument reopened(parsedMap(doc.save()));
    std::vector<std::string> templates;
    for (const MapDocument::Object& record : reopened.objects) {
        templates.push_back(record.object.templateName);
    }
    // Removed objects leave no gap and new ones come last, so the reopened list is in the order of
    // the edits.
    EXPECT_EQ(templates, (std::vector<std::string>{"AmericaTankCrusader", "*Waypoints/Waypoint", "TreePine01",
                                                   "AmericaTankPaladin", "*Waypoints/Waypoint"}));
    EXPECT_EQ(reopened.objects[0].object.x, 11);
    EXPECT_EQ(findDictValue(reopened.objects[2].object.properties, "objectName")->text(), "Pine");
    // Properties are compared with the live document through the id from place, because the
    // reopened document numbers its objects anew.
    EXPECT_EQ(reopened.objects[3].object.properties, doc.find(placed)->object.properties);
    EXPECT_EQ(reopened.links, (std::vector<WaypointLink>{{1, 3}}));
    EXPECT_EQ(reopened.file.polygons[0].name, "Renamed");
    EXPECT_EQ(findDictValue(reopened.file.worldInfo, "mapName")->text(), "Edited");
    EXPECT_EQ(reopened.file.terrain.heights[0], 200);
    EXPECT_TRUE(reopened.file.terrain == doc.file.terrain);

    // Undoing every edit saves the input again.
    while (doc.undo()) {
    }
    // Byte for byte, so undoing must also take back whatever the edits added to the name table.
    EXPECT_EQ(doc.save(), bytes);
}

}  // namespace
}  // namespace qor_editor
