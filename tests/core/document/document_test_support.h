#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/document/map_document.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain_codec.h"
#include "fixtures/map_builder.h"

namespace qor_editor::document_test {

inline MapFile parsedMap(const std::string& bytes) {
    MapFile map;
    std::string error;
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

inline std::unique_ptr<MapDocument> openDocument(const qor_test::MapSpec& spec) {
    return std::make_unique<MapDocument>(parsedMap(qor_test::buildMap(spec)));
}

inline std::unique_ptr<MapDocument> openSample() {
    return openDocument(qor_test::sampleMapSpec());
}

// Everything an edit can change, as bytes: the saved file, the live terrain
// encoded afresh (the saved file copies it as read when no terrain step is
// on the undo stack), each record's id, deleted flag and model, and the
// sides, teams and scripts re-read from the SidesList.
inline std::string stateOf(const MapDocument& doc) {
    std::string state = doc.save();
    const TerrainEncoder encoder;
    state += "|H" + encoder.encodeHeightMapData(doc.file.terrain);
    if (doc.file.terrain.blendTileVersion != 0) {
        state += "|B" + encoder.encodeBlendTileData(doc.file.terrain);
    }
    MapNameTable names = doc.names;
    // Deleted records stay in the list (undoing an addition leaves one), so
    // only the live ones and their places count.
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
        const MapDocument::Object& record = doc.objects[i];
        if (record.deleted) {
            continue;
        }
        state += "|O" + std::to_string(i) + ":" + std::to_string(record.id) + record.encoded;
        if (record.id != 0) {
            // The model must agree with the bytes that will be written.
            MapObject model = record.object;
            state += "|M" + encodeMapObject(names, model);
        }
    }
    state += "|S" + std::to_string(doc.file.sides.size()) + "," + std::to_string(doc.file.teams.size());
    for (const MapSide& side : doc.file.sides) {
        for (const DictValue& value : side.properties) {
            state += value.name + "=" + value.toString() + ";";
        }
    }
    for (const auto& team : doc.file.teams) {
        for (const DictValue& value : team) {
            state += value.name + "=" + value.toString() + ";";
        }
    }
    return state;
}

// Every version-3 object's bytes are what encoding its model gives.
inline void expectEncodedMatchesModel(const MapDocument& doc) {
    MapNameTable names = doc.names;
    for (const MapDocument::Object& record : doc.objects) {
        if (record.id == 0 || record.encoded.size() < 6 || record.encoded[4] != 3 || record.encoded[5] != 0) {
            continue;
        }
        EXPECT_EQ(encodeMapObject(names, record.object), record.encoded) << "object " << record.id;
    }
}

// Runs one edit and checks it is exactly one undo step that undo and redo
// take back and forth between the states before and after.
template <class Edit>
void expectOneStepRoundTrip(MapDocument& doc, const std::string& what, Edit&& edit) {
    SCOPED_TRACE(what);
    const std::string initial = stateOf(doc);
    const std::size_t steps = doc.undoSteps.size();
    const uint64_t revision = doc.revision;
    edit();
    const std::string expected = stateOf(doc);
    expectEncodedMatchesModel(doc);
    ASSERT_FALSE(expected == initial) << "the edit changed nothing";
    ASSERT_EQ(doc.undoSteps.size(), steps + 1) << "not one undo step";
    EXPECT_EQ(doc.revision, revision + 1);
    EXPECT_TRUE(doc.redoSteps.empty());
    EXPECT_EQ(doc.depth, 0);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(stateOf(doc) == initial) << "undo did not restore the state before";
    ASSERT_TRUE(doc.redo());
    EXPECT_TRUE(stateOf(doc) == expected) << "redo did not restore the state after";
    EXPECT_EQ(doc.revision, revision + 3);
}

}  // namespace qor_editor::document_test
