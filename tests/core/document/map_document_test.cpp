/*
 * Checks the map document: how it numbers objects and names, how edits become undo steps, and when
 * a state counts as saved. Tests open a small built map, edit it by object id and then read the
 * document's counters and stacks. Edits are grouped by begin and commit, which nest through depth;
 * the outermost commit records one step and raises revision. Refusals are checked against a
 * snapshot from stateOf, which must be the same before and after. The last test saves unedited
 * maps and compares bytes.
 */
#include "core/document/map_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "document_test_support.h"

namespace qor_editor {
namespace {

using document_test::openDocument;
using document_test::openSample;
using document_test::parsedMap;
using document_test::stateOf;

MapObject waypointObject(float x, int32_t id, std::string name) {
    MapObject object;
    object.x = x;
    object.y = 5;
    object.templateName = "*Waypoints/Waypoint";
    object.properties = {{"waypointID", id}, {"waypointName", AsciiText{std::move(name)}}};
    return object;
}

MapObject plainObject(float x, std::string templateName) {
    MapObject object;
    object.x = x;
    object.y = 7;
    object.templateName = std::move(templateName);
    return object;
}

TEST(MapDocument, PlaceholdersKeepTheirBytesAndLookupsFindObjectsBehindThem) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    MapObject high = plainObject(1, "TooHigh");
    high.z = 5000;  // the reader keeps no object for this chunk
    spec.objects = {
        high, high, plainObject(2, "First"), high, plainObject(3, "Second"), plainObject(4, "Third")};
    const std::string bytes = qor_test::buildMap(spec);
    const MapFile map = parsedMap(bytes);
    // The bytes are parsed a second time because the document takes over its map's objects, while
    // map keeps the chunk spans for comparison.
    MapDocument doc(parsedMap(bytes));

    ASSERT_EQ(doc.objects.size(), 6u);
    EXPECT_TRUE(doc.file.objects.empty());
    // Placeholders stand at indices 0, 1 and 3 and share id 0, so index and id drift apart: Third
    // has id 3 but index 5.
    const int64_t ids[] = {0, 0, 1, 0, 2, 3};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(doc.objects[i].id, ids[i]) << "index " << i;
        const MapChunkSpan& span = map.objectChunks[i];
        EXPECT_EQ(doc.objects[i].encoded, bytes.substr(span.start, span.end - span.start)) << "index " << i;
    }
    struct Row {
        int64_t id;
        std::size_t index;
        const char* templateName;
    };
    const Row rows[] = {{1, 2, "First"}, {2, 4, "Second"}, {3, 5, "Third"}};
    for (const Row& row : rows) {
        EXPECT_EQ(doc.indexOf(row.id), row.index) << "id " << row.id;
        const MapDocument::Object* found = doc.find(row.id);
        ASSERT_NE(found, nullptr) << "id " << row.id;
        EXPECT_EQ(found->object.templateName, row.templateName);
        EXPECT_EQ(doc.findShown(row.id), &doc.objects[row.index]);
    }
    // Id 0 is the delicate one: placeholders carry it, yet a lookup for 0 must not return one.
    // indexOf reports a miss as the list's size, so its result has to be compared with that before
    // it is used as an index.
    for (const int64_t missing : {int64_t{0}, int64_t{-1}, int64_t{4}, int64_t{1000}}) {
        EXPECT_EQ(doc.find(missing), nullptr) << "id " << missing;
        EXPECT_EQ(doc.indexOf(missing), doc.objects.size()) << "id " << missing;
    }
    // The next object still takes the next id, at the end of the list.
    const int64_t added = doc.place("Added", 1, 1, 0, "team", 0, 0, nullptr);
    EXPECT_EQ(added, 4);
    EXPECT_EQ(doc.indexOf(4), 6u);
    EXPECT_TRUE(doc.move(3, 50, 60));
    EXPECT_EQ(doc.objects[5].object.x, 50);
    // A deleted object is still found by index, no longer as live.
    EXPECT_TRUE(doc.remove(2));
    // Removal keeps the entry in the list, so the indices of later objects stay as they were; find
    // skips the dead entry, indexOf does not.
    EXPECT_EQ(doc.find(2), nullptr);
    EXPECT_EQ(doc.indexOf(2), 4u);
}

TEST(MapDocument, NextUniqueIdFollowsTheNumberAfterTheLastSpace) {
    struct Row {
        const char* name;
        std::vector<std::string> texts;
        int64_t next;
    };
    // A text without a readable number gives 0. The last two rows stand on either side of the size
    // limit: before the final digit the number is 100000000 in the accepted one and 100000001 in
    // the refused one.
    const Row rows[] = {
        {"largest plus one", {"Tank 12", "Tank 40"}, 41},
        {"no space", {"Tank12"}, 0},
        {"ends in its space", {"Tank "}, 0},
        {"letter in the tail", {"Tank 1a"}, 0},
        {"eleven digits", {"Tank 12345678901"}, 0},
        {"last space counts", {"Big Tank 7"}, 8},
        {"ten digits still read", {"T 1000000001"}, 1000000002},
        {"digit after the limit", {"T 1000000011"}, 0},
    };
    for (const Row& row : rows) {
        qor_test::MapSpec spec = qor_test::sampleMapSpec();
        spec.objects.clear();
        for (const std::string& text : row.texts) {
            MapObject object = plainObject(1, "Tank");
            object.properties = {{"uniqueID", AsciiText{text}}};
            spec.objects.push_back(object);
        }
        EXPECT_EQ(openDocument(spec)->nextUniqueId, row.next) << row.name;
    }
}

TEST(MapDocument, NextWaypointIdCoversIdsAndLinks) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.objects = {waypointObject(1, 3, "Waypoint 3"), waypointObject(2, 1, "Waypoint 1")};
    // Neither end of this link has a waypoint object, yet its ids count: the largest of 3, 1, 5
    // and 9 is 9, so the next is 10. Otherwise a new waypoint could in time take an id that a link
    // already uses.
    spec.links = {{5, 9}};
    auto doc = openDocument(spec);
    EXPECT_EQ(doc->nextWaypointId, 10);
    // waypointObject goes from waypoint id to object id and waypointId the other way; both give 0
    // for no match. Object 1 carries waypoint 3 and object 2 waypoint 1, so mixing up the two
    // kinds of id shows.
    EXPECT_EQ(doc->waypointObject(3), 1);
    EXPECT_EQ(doc->waypointObject(4), 0);
    EXPECT_EQ(doc->waypointId(2), 1);
    EXPECT_EQ(doc->waypointId(99), 0);
}

TEST(MapDocument, LargestIdsInTheFileLeaveNoIdInsteadOfWrapping) {
    const int32_t largest = std::numeric_limits<int32_t>::max();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.objects = {waypointObject(1, largest, "Last")};
    spec.polygons = {{"Edge", "", largest, false, false, 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}}};
    auto doc = openDocument(spec);
    // The counters are 64 bits wide, so they can hold one past the largest int32_t, and that value
    // marks that no id is left.
    EXPECT_EQ(doc->nextWaypointId, int64_t{largest} + 1);
    EXPECT_EQ(doc->nextPolygonId, int64_t{largest} + 1);
    const std::string before = stateOf(*doc);
    EXPECT_THROW(doc->placeWaypoint(1, 2), DocumentError);
    EXPECT_THROW(doc->placeNamedWaypoint(1, 2, "Named"), DocumentError);
    EXPECT_THROW(doc->addPolygon(spec.polygons[0]), DocumentError);
    EXPECT_TRUE(stateOf(*doc) == before);
    EXPECT_TRUE(doc->undoSteps.empty());
    // A throw in the middle of an edit must leave no step open, since undo and redo are refused
    // while depth is above 0.
    EXPECT_EQ(doc->depth, 0);
    // Ordinary objects can still be placed.
    EXPECT_NE(doc->place("Tank", 1, 1, 0, "team", 0, 0, nullptr), 0);

    qor_test::MapSpec linked = qor_test::sampleMapSpec();
    linked.links = {{largest, 1}};
    EXPECT_THROW(openDocument(linked)->placeWaypoint(0, 0), DocumentError);
}

// The map's bytes with one more name-table entry, "Filler", at the given id.
std::string withNameEntry(const std::string& bytes, uint32_t id) {
    // The name count is the 32-bit number at byte 4 and the entries start at byte 8, so the new
    // entry goes in front of the others. An entry is a length byte (6 for Filler), the text, then
    // the id. The count has to rise with it, or a reader would take one entry too few.
    std::string out = bytes.substr(0, 4);
    chunk_bytes::putU32(out, chunk_bytes::getU32(bytes, 4) + 1);
    out.push_back(6);
    out += "Filler";
    chunk_bytes::putU32(out, id);
    out += bytes.substr(8);
    return out;
}

TEST(MapDocument, AFullNameTableRefusesNewNamesAndChangesNothing) {
    // Two ends are tried: the largest 24-bit number and the largest 32-bit one, where adding one
    // would wrap to 0, the value knownNameId gives for an unknown name.
    for (const uint32_t last : {uint32_t{0xFFFFFF}, std::numeric_limits<uint32_t>::max()}) {
        SCOPED_TRACE(last);
        MapDocument doc(parsedMap(withNameEntry(qor_test::buildMap(qor_test::sampleMapSpec()), last)));
        EXPECT_EQ(doc.knownNameId("Filler"), last);
        EXPECT_EQ(doc.nameId("Object"), doc.knownNameId("Object"));
        EXPECT_THROW(doc.nameId("BrandNew"), DocumentError);
        const std::string before = stateOf(doc);
        // The property fails because its key would need a new table entry; the refusal must undo
        // the edit and leave no trace of the key in the table.
        EXPECT_THROW(doc.setProperty(1, {"brandNewKey", int32_t{1}}), DocumentError);
        EXPECT_TRUE(stateOf(doc) == before);
        EXPECT_TRUE(doc.undoSteps.empty());
        EXPECT_EQ(doc.depth, 0);
        EXPECT_EQ(doc.knownNameId("brandNewKey"), 0u);
    }
}

TEST(MapDocument, NameTableGrowsAndRefusesNamesItCannotStore) {
    auto doc = openSample();
    const uint32_t objectId = doc->knownNameId("Object");
    ASSERT_NE(objectId, 0u);
    EXPECT_EQ(doc->nameId("Object"), objectId);
    EXPECT_EQ(doc->knownNameId("NotThere"), 0u);
    // The table is ordered by id, so its last entry has the largest. Reading it needs a table that
    // isn't empty, which the ASSERT on Object has shown.
    const uint32_t largest = doc->file.names.rbegin()->first;
    EXPECT_EQ(doc->nameId("NotThere"), largest + 1);
    EXPECT_EQ(doc->nameId("Another"), largest + 2);
    EXPECT_EQ(doc->addedNames(), (std::vector<std::string>{"NotThere", "Another"}));
    EXPECT_EQ(doc->file.names.at(largest + 2), "Another");
    // A stored name has a single length byte, which ends at 255.
    EXPECT_THROW(doc->nameId(std::string(256, 'k')), DocumentError);
    EXPECT_THROW(doc->nameId(""), DocumentError);
}

TEST(MapDocument, StepsNestAndDiscardWhatChangedNothing) {
    auto doc = openSample();
    doc->commit();  // nothing open: nothing happens
    EXPECT_EQ(doc->depth, 0);
    doc->begin();
    EXPECT_TRUE(doc->move(1, 1, 2));
    doc->begin();
    EXPECT_TRUE(doc->move(4, 3, 4));
    doc->commit();
    EXPECT_TRUE(doc->undoSteps.empty()) << "an inner commit records nothing";
    EXPECT_FALSE(doc->undo()) << "undo while a step is open";
    EXPECT_FALSE(doc->redo());
    doc->commit();
    ASSERT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(doc->changedObjects, (std::vector<int64_t>{1, 4}));
    EXPECT_EQ(doc->revision, 1u);

    // Moving to where it stands leaves no step and no new revision.
    const MapObject& tank = doc->find(1)->object;
    EXPECT_TRUE(doc->move(1, tank.x, tank.y));
    EXPECT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(doc->revision, 1u);

    // Changed and changed back within one step: nothing recorded.
    doc->begin();
    // The tank stands at 1, 2 from the first move, so commit finds the same content as at begin
    // although two edits ran.
    doc->move(1, 100, 100);
    doc->move(1, 1, 2);
    doc->commit();
    EXPECT_EQ(doc->undoSteps.size(), 1u);
    EXPECT_EQ(doc->revision, 1u);
}

TEST(MapDocument, SavedStateIsReachedOnlyThroughUndoAndRedo) {
    auto threeSteps = [] {
        auto doc = openSample();
        doc->move(1, 1, 1);
        doc->move(1, 2, 2);
        doc->move(1, 3, 3);
        doc->markSaved();
        return doc;
    };
    {
        auto doc = threeSteps();
        EXPECT_TRUE(doc->atSavedState());
        EXPECT_EQ(doc->savedDepth, 3u);
        doc->undo();
        EXPECT_FALSE(doc->atSavedState());
        doc->redo();
        EXPECT_TRUE(doc->atSavedState());
        EXPECT_TRUE(doc->savedReachable);
    }
    {
        auto doc = threeSteps();
        doc->undo();
        doc->undo();
        // At depth 1 a new step throws away redo steps 2 and 3. The saved state lay after step 3,
        // so no run of undo and redo leads back to it.
        doc->move(4, 9, 9);
        EXPECT_FALSE(doc->savedReachable);
        EXPECT_EQ(doc->redoSteps.size(), 0u);
        while (doc->undo()) {
            EXPECT_FALSE(doc->atSavedState());
        }
        while (doc->redo()) {
            EXPECT_FALSE(doc->atSavedState());
        }
        EXPECT_FALSE(doc->atSavedState()) << "the same depth is not the saved state";
        doc->markSaved();
        EXPECT_TRUE(doc->atSavedState());
    }
    {
        // A new step on top of the saved one keeps it reachable by undo.
        auto doc = threeSteps();
        doc->move(4, 9, 9);
        EXPECT_TRUE(doc->savedReachable);
        doc->undo();
        EXPECT_TRUE(doc->atSavedState());
    }
}

// A save notes the depth its content was taken at and marks it once the file
// is written: steps made meanwhile leave the map edited, and a step recorded
// below the noted depth makes it unreachable.
TEST(MapDocument, ANotedSavePointIsTheStateMarkedSaved) {
    struct Case {
        const char* name;
        std::function<void(MapDocument&)> meanwhile;
        bool savedNow;
        bool reachable;
    };
    // The point is noted at depth 2. In the last row an undo to 1 and a new step lead back to
    // depth 2 with other content, so comparing depths alone would call it saved; savedReachable
    // tells the two apart.
    const Case cases[] = {
        {"nothing", [](MapDocument&) {}, true, true},
        {"a step on top", [](MapDocument& doc) { doc.move(1, 7, 7); }, false, true},
        {"an undo", [](MapDocument& doc) { doc.undo(); }, false, true},
        {"an undo and a new step", [](MapDocument& doc) { doc.undo(); doc.move(4, 9, 9); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = openSample();
        doc->move(1, 1, 1);
        doc->move(1, 2, 2);
        doc->noteSavePoint();
        c.meanwhile(*doc);
        // This takes the noted depth, 2, and not the present one, which is 3 after a step on top.
        doc->markNotedSaved();
        EXPECT_EQ(doc->atSavedState(), c.savedNow);
        EXPECT_EQ(doc->savedDepth, 2u);
        EXPECT_EQ(doc->savedReachable, c.reachable);
    }
}

TEST(MapDocument, RevisionRisesOncePerStepUndoAndRedo) {
    auto doc = openSample();
    EXPECT_EQ(doc->revision, 0u);
    doc->move(1, 5, 5);
    EXPECT_EQ(doc->revision, 1u);
    EXPECT_FALSE(doc->redo());
    EXPECT_EQ(doc->revision, 1u);
    doc->undo();
    doc->redo();
    EXPECT_EQ(doc->revision, 3u);
    // The count goes 1 for the move, 2 for the undo, 3 for the redo and 4 for this undo. Refused
    // calls leave it alone.
    doc->undo();
    doc->undo();  // refused: empty stack
    EXPECT_EQ(doc->revision, 4u);
    EXPECT_EQ(doc->changedObjects, (std::vector<int64_t>{1}));
}

TEST(MapDocument, OpenedAndSavedWithoutEditsGivesTheDecompressedBytes) {
    std::vector<std::pair<std::string, qor_test::MapSpec>> specs;
    specs.emplace_back("sample", qor_test::sampleMapSpec());
    qor_test::MapSpec bare = qor_test::sampleMapSpec();
    bare.withObjects = false;
    bare.withPolygons = false;
    bare.withLinks = false;
    bare.withSides = false;
    bare.blendVersion = 0;
    specs.emplace_back("bare", bare);
    // The odd map has an object the reader makes a placeholder of, and objects in another chunk
    // version; both must be written back as they came.
    qor_test::MapSpec odd = qor_test::sampleMapSpec();
    odd.objects[0].z = 5000;
    odd.objectVersion = 2;
    specs.emplace_back("placeholder, old objects", odd);
    for (const auto& [name, spec] : specs) {
        const std::string plain = qor_test::buildMap(spec);
        for (const auto storage :
             {qor_test::MapStorage::plain, qor_test::MapStorage::refPack, qor_test::MapStorage::zlib}) {
            MapDocument doc(parsedMap(qor_test::storeMap(plain, storage)));
            // How the file was stored affects reading alone: plain, RefPack and zlib input all
            // save to the same uncompressed bytes.
            EXPECT_EQ(doc.save(), plain) << name << ", " << qor_test::storageName(storage);
        }
    }
}

}  // namespace
}  // namespace qor_editor
