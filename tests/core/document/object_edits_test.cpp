/*
 * Exercises the object edits of MapDocument: placing, moving, rotating, setting properties,
 * removing, and linking waypoints. Tests open the sample map or a variation of it, call the edits
 * directly, and compare the model, the undo steps and the encoded chunk bytes with what is
 * expected. Two kinds of number run through the tests: object ids, which the edit calls take, and
 * waypoint ids, which the links store. In the sample, object 2 is waypoint 1 and object 3 is
 * waypoint 2, so mixing them up gives wrong links.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "core/document/map_document.h"
#include "document_test_support.h"

namespace qor_editor {
namespace {

using document_test::expectEncodedMatchesModel;
using document_test::expectOneStepRoundTrip;
using document_test::openDocument;
using document_test::openSample;
using document_test::stateOf;

// Sample map: 1 tank, 2 waypoint (id 1, Player_1_Start), 3 waypoint (id 2), 4 tree; links (1,2), (2,1).

TEST(ObjectEdits, EveryEditIsOneStepThatUndoAndRedoTakeBackAndForth) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* name;
        std::function<void(MapDocument&)> edit;
    };
    const std::vector<DictValue> given = {{"objectName", AsciiText{"Given"}}};
    const Row rows[] = {
        {"add",
         [](MapDocument& d) {
             // The sample holds objects 1 to 4, so the first new object gets id 5. A road or
             // bridge reports the id of its first end, which is 5 as well.
             EXPECT_EQ(d.add(MapObject{1, 2, 3, 0.5f, 0, "Rock", {}, 0}), 5);
         }},
        {"place with defaults",
         [](MapDocument& d) { EXPECT_EQ(d.place("Tank", 10, 20, 1, "teamPlyrUSA", 0, 4, nullptr), 5); }},
        {"place with properties",
         [&](MapDocument& d) { EXPECT_NE(d.place("Tank", 10, 20, inf, "x", 0, 2000, &given), 0); }},
        {"place waypoint", [](MapDocument& d) { EXPECT_NE(d.placeWaypoint(30, 40), 0); }},
        {"place named waypoint",
         [](MapDocument& d) { EXPECT_NE(d.placeNamedWaypoint(30, 40, "Player_2_Start"), 0); }},
        {"place road", [](MapDocument& d) { EXPECT_EQ(d.placeRoad("Road", false, 0, 0, 50, 50, 0xFF), 5); }},
        {"place bridge",
         [](MapDocument& d) { EXPECT_EQ(d.placeRoad("Bridge", true, 0, 0, 50, 50, 0xFF), 5); }},
        {"move", [](MapDocument& d) { EXPECT_TRUE(d.move(1, 99.5f, 98.25f)); }},
        {"rotate", [](MapDocument& d) { EXPECT_TRUE(d.rotate(4, 2.5f)); }},
        {"set height", [](MapDocument& d) { EXPECT_TRUE(d.setHeight(1, 33.5f)); }},
        {"set new property",
         [](MapDocument& d) {
             EXPECT_TRUE(d.setProperty(4, {"objectName", AsciiText{"Pine"}}));
         }},
        {"replace property",
         [](MapDocument& d) {
             EXPECT_TRUE(d.setProperty(1, {"objectMaxHPs", 500.0f}));
         }},
        {"change property kind",
         [](MapDocument& d) {
             EXPECT_TRUE(d.setProperty(1, {"objectMaxHPs", int32_t{7}}));
         }},
        {"remove property", [](MapDocument& d) { EXPECT_TRUE(d.removeProperty(1, "objectEnabled")); }},
        {"remove object", [](MapDocument& d) { EXPECT_TRUE(d.remove(4)); }},
        {"remove linked waypoint", [](MapDocument& d) { EXPECT_TRUE(d.remove(3)); }},
        {"toggle existing link", [](MapDocument& d) { EXPECT_TRUE(d.toggleLink(2, 3)); }},
    };
    for (const Row& row : rows) {
        // A fresh document per row keeps ids such as 5 predictable and the rows independent of
        // each other.
        auto doc = openSample();
        expectOneStepRoundTrip(*doc, row.name, [&] { row.edit(*doc); });
        expectEncodedMatchesModel(*doc);
    }
    auto doc = openSample();
    // The new waypoint is placed outside the measured edit; inside it, its own undo step would be
    // counted along with the link's.
    const int64_t w = doc->placeWaypoint(5, 5);
    expectOneStepRoundTrip(*doc, "toggle new link", [&] { EXPECT_TRUE(doc->toggleLink(w, 2)); });
}

TEST(ObjectEdits, PlaceNormalisesAngleAndHeightAndFillsProperties) {
    auto doc = openSample();
    // The counter is set to a known value so that the number in each uniqueID can be followed
    // through the three placements: 41, 42 and 43.
    doc->nextUniqueId = 41;
    const int64_t id = doc->place("Tank", 1, 2, 4.0f, "teamPlyrUSA", 0x40, 2000, nullptr);
    const MapObject& placed = doc->find(id)->object;
    // Angles are brought into the range around zero by a full turn: 4.0 - 6.2832 = -2.2832.
    EXPECT_NEAR(placed.angle, -2.2832f, 1e-4);
    // The height of 2000 is implausible and becomes 0, while 1593.75 further down is kept as
    // given.
    EXPECT_EQ(placed.z, 0);
    EXPECT_EQ(placed.flags, 0x40);
    std::vector<std::string> names;
    for (const DictValue& value : placed.properties) {
        names.push_back(value.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"objectInitialHealth", "objectEnabled", "objectIndestructible",
                                               "objectUnsellable", "objectPowered", "objectRecruitableAI",
                                               "objectTargetable", "originalOwner", "uniqueID"}));
    EXPECT_EQ(findDictValue(placed.properties, "uniqueID")->text(), "Tank 41");
    EXPECT_EQ(findDictValue(placed.properties, "originalOwner")->text(), "teamPlyrUSA");
    EXPECT_EQ(doc->nextUniqueId, 42);

    const int64_t turned =
        doc->place("Tank", 1, 2, std::numeric_limits<float>::infinity(), "", 0, 1593.75f, nullptr);
    // No number of full turns brings infinity into range, so the angle falls back to 0.
    EXPECT_EQ(doc->find(turned)->object.angle, 0);
    EXPECT_EQ(doc->find(turned)->object.z, 1593.75f);

    const std::vector<DictValue> given = {
        {"objectName", AsciiText{"A"}}, {"uniqueID", AsciiText{"Old 3"}}, {"objectEnabled", false}};
    const int64_t withGiven = doc->place("Tank", 1, 2, 0, "teamPlyrUSA", 0, 0, &given);
    const std::vector<DictValue>& properties = doc->find(withGiven)->object.properties;
    // Given properties replace the default set instead of adding to it: there are still three, and
    // no originalOwner is filled in. The uniqueID is the exception: it keeps its place in the list
    // but gets a new number, since reusing "Old 3" could give two objects the same one.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[1].name, "uniqueID");
    EXPECT_EQ(properties[1].text(), "Tank 43");
    EXPECT_EQ(findDictValue(properties, "originalOwner"), nullptr);
}

TEST(ObjectEdits, WaypointsTakeTheFirstFreeDefaultName) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.links.clear();
    MapObject waypoint = spec.objects[1];
    // Names and ids are deliberately out of step: the waypoint with id 3 is called "Waypoint 4"
    // and the one with id 2 "Waypoint 5".
    waypoint.properties = {{"waypointID", int32_t{3}}, {"waypointName", AsciiText{"Waypoint 4"}}};
    spec.objects.push_back(waypoint);
    waypoint.properties = {{"waypointID", int32_t{2}}, {"waypointName", AsciiText{"Waypoint 5"}}};
    spec.objects.push_back(waypoint);
    auto doc = openDocument(spec);
    // The next id is one above the highest in the map, 3, whatever the numbers in the names say.
    ASSERT_EQ(doc->nextWaypointId, 4);
    const int64_t id = doc->placeWaypoint(10, 20);
    const std::vector<DictValue>& properties = doc->find(id)->object.properties;
    // "Waypoint 4" and "Waypoint 5" are taken, so the name moves on to 6 while the id stays 4.
    // Code must not derive one from the other.
    EXPECT_EQ(findDictValue(properties, "waypointName")->text(), "Waypoint 6");
    EXPECT_EQ(doc->waypointId(id), 4);
    EXPECT_EQ(doc->nextWaypointId, 5);
    EXPECT_EQ(findDictValue(properties, "originalOwner")->text(), "team");
    // The uniqueID is built from the waypoint's name and the counter, here 0, not from its
    // template name.
    EXPECT_EQ(findDictValue(properties, "uniqueID")->text(), "Waypoint 6 0");
    EXPECT_EQ(doc->find(id)->object.templateName, "*Waypoints/Waypoint");
}

TEST(ObjectEdits, StartPositionsCountFromOneWithoutGaps) {
    auto doc = openSample();  // Player_1_Start is object 2
    EXPECT_EQ(doc->startPositions(), 1);
    EXPECT_EQ(doc->startWaypoint(1), 2);
    EXPECT_EQ(doc->startWaypoint(2), 0);
    doc->placeNamedWaypoint(1, 1, "Player_2_Start");
    const int64_t fourth = doc->placeNamedWaypoint(1, 1, "Player_4_Start");
    doc->placeNamedWaypoint(1, 1, "Player_9_Start");
    // Positions 1, 2, 4 and 9 now exist. Counting stops at the missing 3, so the answer is 2, yet
    // startWaypoint still finds position 4 by its name.
    EXPECT_EQ(doc->startPositions(), 2);
    EXPECT_EQ(doc->startWaypoint(4), fourth);
    doc->remove(2);
    // With position 1 gone the count stops at once, although 2, 4 and 9 are still there.
    EXPECT_EQ(doc->startPositions(), 0);
    EXPECT_EQ(doc->startWaypoint(1), 0);
}

TEST(ObjectEdits, RemovingAWaypointTakesItsLinksInTheSameStep) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Id 1 appears as a start and as an end, so both sides of a link have to be checked. Ids 5 and
    // 7 belong to no waypoint in the sample; links between them and others must survive the
    // removal.
    spec.links = {{1, 2}, {2, 5}, {7, 1}, {2, 1}, {5, 7}};
    auto doc = openDocument(spec);
    EXPECT_TRUE(doc->remove(2));  // waypointID 1
    EXPECT_EQ(doc->links, (std::vector<WaypointLink>{{2, 5}, {5, 7}}));
    EXPECT_TRUE(doc->linksChanged);
    EXPECT_EQ(doc->undoSteps.size(), 1u);
    doc->undo();
    // Undo must restore the order too: the vectors are compared element by element, and the
    // removed links came from between the kept ones.
    EXPECT_EQ(doc->links, spec.links);
    EXPECT_NE(doc->find(2), nullptr);
    EXPECT_EQ(doc->indexOf(2), 1u);
}

// Links name waypoints by their id, so a second waypoint given an id in use
// shares the links of that id: deleting either one leaves them to the other,
// through undo, redo and a save; only the last holder takes them along.
TEST(ObjectEdits, RemovingAWaypointWhoseIdAnotherHoldsKeepsItsLinks) {
    for (const bool copyFirst : {true, false}) {
        SCOPED_TRACE(copyFirst ? "the copy goes" : "the first holder goes");
        auto doc = openSample();
        const std::vector<WaypointLink> links = doc->links;  // (1, 2), (2, 1)
        const int64_t copy = doc->placeWaypoint(50, 50);
        // Writing the property directly is what creates the shared id; placeWaypoint by itself
        // hands out a fresh one.
        ASSERT_TRUE(doc->setProperty(copy, {"waypointID", int32_t{1}}));
        const int64_t gone = copyFirst ? copy : 2;
        const int64_t kept = copyFirst ? 2 : copy;
        // Placing and renumbering the copy already left steps, so the removal is measured against
        // this count.
        const std::size_t steps = doc->undoSteps.size();
        EXPECT_TRUE(doc->remove(gone));
        EXPECT_EQ(doc->links, links);
        EXPECT_EQ(doc->undoSteps.size(), steps + 1);
        MapDocument reopened(document_test::parsedMap(doc->save()));
        EXPECT_EQ(reopened.links, links) << "as saved";
        doc->undo();
        EXPECT_NE(doc->find(gone), nullptr);
        EXPECT_EQ(doc->links, links);
        doc->redo();
        EXPECT_EQ(doc->find(gone), nullptr);
        EXPECT_EQ(doc->links, links);

        EXPECT_TRUE(doc->remove(kept));  // the last holder of id 1
        // Both sample links touch id 1, so nothing remains once its last holder is gone.
        EXPECT_EQ(doc->links, std::vector<WaypointLink>{});
        doc->undo();
        EXPECT_EQ(doc->links, links);
    }
}

TEST(ObjectEdits, RemovingARoadEndRemovesItsPartner) {
    auto doc = openSample();
    const int64_t road = doc->placeRoad("Road", false, 0, 0, 10, 10, 0x08);
    const int64_t bridge = doc->placeRoad("Bridge", true, 0, 0, 10, 10, 0x08);
    // An ordinary road keeps the extra flag 0x08 next to the end marks 0x02 and 0x04. A bridge
    // drops it and carries just 0x10 and 0x20.
    EXPECT_EQ(doc->find(road)->object.flags, 0x02 | 0x08);
    EXPECT_EQ(doc->find(road + 1)->object.flags, 0x04 | 0x08);
    EXPECT_EQ(doc->find(bridge)->object.flags, 0x10);
    EXPECT_EQ(doc->find(bridge + 1)->object.flags, 0x20);
    EXPECT_EQ(doc->roadPartner(road), road + 1);
    EXPECT_EQ(doc->roadPartner(road + 1), road);
    EXPECT_EQ(doc->roadPartner(bridge + 1), bridge);
    // Zero means no partner; object 1 is the tank and no road end.
    EXPECT_EQ(doc->roadPartner(1), 0);

    const std::string before = stateOf(*doc);
    // Removal starts from the second end here, so the partner has to be found backwards as well as
    // forwards.
    EXPECT_TRUE(doc->remove(bridge + 1));
    EXPECT_EQ(doc->find(bridge), nullptr);
    EXPECT_EQ(doc->find(bridge + 1), nullptr);
    EXPECT_EQ(doc->changedObjects.size(), 2u);
    doc->undo();
    EXPECT_TRUE(stateOf(*doc) == before);

    // A first end whose next live object is not a second end stands alone.
    doc->remove(road + 1);
    doc->undoSteps.clear();
    doc->place("Road", 0, 0, 0, "", 0x02, 0, nullptr);
    // Both neighbours are unsuitable: the object before is another first end and the one after is
    // a tree. Pairing by position alone would delete the tree.
    const int64_t lone = doc->place("Road", 0, 0, 0, "", 0x02, 0, nullptr);
    const int64_t after = doc->place("Tree", 0, 0, 0, "", 0, 0, nullptr);
    EXPECT_EQ(doc->roadPartner(lone), 0);
    EXPECT_TRUE(doc->remove(lone));
    EXPECT_NE(doc->find(after), nullptr);
    EXPECT_EQ(doc->changedObjects, (std::vector<int64_t>{lone}));
}

TEST(ObjectEdits, ToggleLinkTwiceGivesTwoStepsAndTheOldLinks) {
    auto doc = openSample();
    const std::vector<WaypointLink> links = doc->links;
    // Arguments are object ids: object 3 to object 2 means waypoint 2 to waypoint 1. Direction
    // counts, so (1, 2) stays.
    EXPECT_TRUE(doc->toggleLink(3, 2));  // (2, 1) exists: removed
    EXPECT_EQ(doc->links, (std::vector<WaypointLink>{{1, 2}}));
    EXPECT_TRUE(doc->toggleLink(3, 2));
    // A new link goes to the end of the list, which is where (2, 1) stood before.
    EXPECT_EQ(doc->links, (std::vector<WaypointLink>{{1, 2}, {2, 1}}));
    EXPECT_EQ(doc->undoSteps.size(), 2u);
    EXPECT_FALSE(doc->toggleLink(2, 2)) << "same waypoint";
    EXPECT_FALSE(doc->toggleLink(1, 2)) << "not a waypoint";
    EXPECT_FALSE(doc->toggleLink(2, 99)) << "no such object";
    EXPECT_EQ(doc->undoSteps.size(), 2u);
}

TEST(ObjectEdits, RefusalsChangeNothingAndRecordNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto doc = openSample();
    // Object 4 is deleted before the snapshot, so the rows can try edits on a deleted object
    // without counting this removal.
    doc->remove(4);
    const std::string before = stateOf(*doc);
    const std::size_t steps = doc->undoSteps.size();
    const int64_t nextId = doc->nextObjectId;
    const int64_t nextWaypoint = doc->nextWaypointId;
    struct Row {
        const char* name;
        std::function<bool(MapDocument&)> refused;
    };
    const Row rows[] = {
        {"place at nan", [&](MapDocument& d) { return d.place("T", nan, 1, 0, "", 0, 0, nullptr) == 0; }},
        {"place at inf", [&](MapDocument& d) { return d.place("T", 1, -inf, 0, "", 0, 0, nullptr) == 0; }},
        {"add at nan",
         [&](MapDocument& d) {
             return d.add(MapObject{nan, 0, 0, 0, 0, "T", {}, 0}) == 0;
         }},
        {"waypoint at nan", [&](MapDocument& d) { return d.placeWaypoint(nan, 0) == 0; }},
        {"named waypoint at inf", [&](MapDocument& d) { return d.placeNamedWaypoint(0, inf, "W") == 0; }},
        {"road to nan", [&](MapDocument& d) { return d.placeRoad("R", false, 0, 0, nan, 0, 0) == 0; }},
        {"move to nan", [&](MapDocument& d) { return !d.move(1, nan, 0); }},
        {"move to inf", [&](MapDocument& d) { return !d.move(1, 0, inf); }},
        {"move deleted", [&](MapDocument& d) { return !d.move(4, 1, 1); }},
        {"move missing", [&](MapDocument& d) { return !d.move(77, 1, 1); }},
        {"rotate deleted", [&](MapDocument& d) { return !d.rotate(4, 1); }},
        {"height nan", [&](MapDocument& d) { return !d.setHeight(1, nan); }},
        {"height implausible", [&](MapDocument& d) { return !d.setHeight(1, 1600); }},
        {"property without name",
         [&](MapDocument& d) {
             return !d.setProperty(1, {"", int32_t{1}});
         }},
        {"equal property",
         [&](MapDocument& d) {
             // Not a refusal: the call succeeds because the value is already 480, but it must not
             // record an empty step.
             return d.setProperty(1, {"objectMaxHPs", 480.0f});
         }},
        {"remove missing property", [&](MapDocument& d) { return !d.removeProperty(1, "noSuchKey"); }},
        {"remove deleted", [&](MapDocument& d) { return !d.remove(4); }},
        {"remove id 0", [&](MapDocument& d) { return !d.remove(0); }},
    };
    for (const Row& row : rows) {
        // All rows share one document, so a row that changed something would show up in the checks
        // right after it.
        EXPECT_TRUE(row.refused(*doc)) << row.name;
        EXPECT_TRUE(stateOf(*doc) == before) << row.name;
        EXPECT_EQ(doc->undoSteps.size(), steps) << row.name;
        EXPECT_EQ(doc->depth, 0) << row.name;
    }
    // Refused placements must not use up ids either.
    EXPECT_EQ(doc->nextObjectId, nextId);
    EXPECT_EQ(doc->nextWaypointId, nextWaypoint);

    // Inside a step, a transform that is not a number leaves the record alone.
    doc->begin();
    MapDocument::Object& record = doc->touch(0);
    // This path bypasses move with its own checks, so the step functions must hold back the bad
    // value themselves.
    doc->setTransform(record, nan, 1, 0);
    doc->commit();
    EXPECT_TRUE(stateOf(*doc) == before);
}

TEST(ObjectEdits, MovesPatchTheChunkAndHeightsOfOldChunksReencode) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.objectVersion = 2;
    auto doc = openDocument(spec);
    const std::string oldBytes = doc->find(1)->encoded;
    // Byte 4 of the encoded chunk holds the version, and x and y are floats at offsets 10 and 14,
    // which the patch below relies on.
    ASSERT_EQ(oldBytes[4], 2);
    EXPECT_TRUE(doc->move(1, 7, 8));
    std::string patched = oldBytes;
    const float x = 7;
    const float y = 8;
    std::memcpy(patched.data() + 10, &x, 4);
    std::memcpy(patched.data() + 14, &y, 4);
    // Comparing all bytes proves that a move touches nothing but the two floats and leaves version
    // 2 in place.
    EXPECT_EQ(doc->find(1)->encoded, patched) << "a move patches the chunk as read";
    EXPECT_TRUE(doc->setHeight(1, 25));
    EXPECT_EQ(doc->find(1)->encoded[4], 3) << "an old chunk stores no height: encoded afresh";
    expectEncodedMatchesModel(*doc);
    doc->undo();
    doc->undo();
    // Two undos take back the height and then the move. The chunk must return byte for byte,
    // including version 2, and not be encoded afresh as version 3.
    EXPECT_EQ(doc->find(1)->encoded, oldBytes);
}

TEST(ObjectEdits, DeletedObjectComesBackAtItsIndexWithItsId) {
    auto doc = openSample();
    EXPECT_TRUE(doc->remove(1));
    // A removed object keeps its slot and is merely marked deleted, so the indexes of the others
    // do not shift.
    EXPECT_EQ(doc->objects.size(), 4u);
    EXPECT_TRUE(doc->objects[0].deleted);
    doc->undo();
    EXPECT_EQ(doc->find(1), &doc->objects[0]);
    EXPECT_EQ(doc->changedObjects, (std::vector<int64_t>{1}));
    // Undoing an addition leaves the record in place, deleted, with its id.
    const int64_t id = doc->place("Tank", 1, 1, 0, "", 0, 0, nullptr);
    doc->undo();
    // Four sample objects and the undone tank still make five records, but find skips deleted
    // ones, so the tank is reached by index here.
    EXPECT_EQ(doc->objects.size(), 5u);
    EXPECT_EQ(doc->objects[4].id, id);
    EXPECT_TRUE(doc->objects[4].deleted);
    EXPECT_EQ(doc->find(id), nullptr);
    doc->redo();
    EXPECT_NE(doc->find(id), nullptr);
}

TEST(ObjectEdits, AMapWithoutObjectsGetsTheNamesItNeeds) {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.withObjects = false;
    spec.withLinks = false;
    auto doc = openDocument(spec);
    // Id 0 means the name is not in the map's name table. A name has to be entered before a chunk
    // of that kind can be saved.
    ASSERT_EQ(doc->knownNameId("ObjectsList"), 0u);
    const int64_t a = doc->placeWaypoint(1, 2);
    const int64_t b = doc->placeWaypoint(3, 4);
    EXPECT_NE(doc->knownNameId("ObjectsList"), 0u);
    EXPECT_TRUE(doc->toggleLink(a, b));
    EXPECT_NE(doc->knownNameId("WaypointsList"), 0u);
    // Saving and parsing again shows that the added names really serve the file: both waypoints
    // and their link come back, with ids counted from 1.
    MapDocument reopened(document_test::parsedMap(doc->save()));
    ASSERT_EQ(reopened.objects.size(), 2u);
    EXPECT_EQ(reopened.links, (std::vector<WaypointLink>{{1, 2}}));
    EXPECT_EQ(reopened.waypointId(2), 2);
}

}  // namespace
}  // namespace qor_editor
