/*
 * Checks that parseMap turns the bytes of a map into a MapFile, using maps that the fixtures build
 * from a MapSpec. A test usually changes the sample spec, builds it, parses it and compares the
 * fields with the spec. Problems are expected in three forms: a ChunkError when the chunk
 * structure itself is broken, a false result with an error text when there is no usable map, and
 * notes when only the content of a chunk is bad. The last test covers parseSidesList, which reads
 * a file holding a single chunk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/mapfile/map_file.h"
#include "core/mapfile/map_terrain_codec.h"
#include "fixtures/map_builder.h"

namespace qor_editor {
namespace {

using qor_test::MapSpec;
using qor_test::MapStorage;

// A failed parse is recorded but does not stop the test, and the map is returned as far as it was
// filled. A ChunkError is not caught here.
MapFile parsed(const std::string& bytes) {
    MapFile map;
    std::string error;
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

TEST(MapReader, SampleMapReadsInEveryStorage) {
    const MapSpec spec = qor_test::sampleMapSpec();
    const std::string plain = qor_test::buildMap(spec);
    for (MapStorage storage : {MapStorage::plain, MapStorage::refPack, MapStorage::zlib}) {
        SCOPED_TRACE(qor_test::storageName(storage));
        const MapFile map = parsed(qor_test::storeMap(plain, storage));
        // The map keeps the unpacked bytes, so the chunk positions refer to them and are the same
        // for all three storages.
        EXPECT_EQ(map.bytes, plain);
        // The call to front() on the notes is evaluated only if the expectation fails, which means
        // that there is at least one note.
        EXPECT_TRUE(map.notes.empty()) << map.notes.front();
        EXPECT_TRUE(map.terrain == spec.terrain);
        EXPECT_EQ(map.worldInfo, spec.worldInfo);
        ASSERT_EQ(map.sides.size(), 2u);
        EXPECT_EQ(map.sides[1].properties, spec.sides[1].properties);
        EXPECT_EQ(map.sides[1].buildListCount, 2);
        EXPECT_EQ(map.teams, spec.teams);
        EXPECT_FALSE(map.scripts.present);
        ASSERT_EQ(map.objects.size(), spec.objects.size());
        for (std::size_t i = 0; i < map.objects.size(); ++i) {
            MapObject expected = spec.objects[i];
            // The index is the object's place among the chunks of the objects list. It equals i
            // only because no object of the sample is dropped.
            expected.chunkIndex = i;
            EXPECT_EQ(map.objects[i], expected) << i;
        }
        EXPECT_EQ(map.objectsVersion, 3);
        EXPECT_EQ(map.objectChunks.size(), 4u);
        EXPECT_EQ(map.polygons, spec.polygons);
        EXPECT_EQ(map.polygonsVersion, 4);
        EXPECT_EQ(map.links, spec.links);
        EXPECT_TRUE(map.hasLighting);
        EXPECT_EQ(map.timeOfDay, 3);
        EXPECT_EQ(map.terrainLights, spec.terrainLights);
        EXPECT_EQ(map.objectLights, spec.objectLights);
        EXPECT_EQ(map.shadowColour, 0x7f7f7f);
        // EditorNotes is listed with the others although the reader has no use for its content.
        EXPECT_EQ(map.chunkNames,
                  (std::vector<std::string>{"HeightMapData", "BlendTileData", "EditorNotes", "WorldInfo",
                                            "SidesList", "ObjectsList", "PolygonTriggers", "GlobalLighting",
                                            "WaypointsList"}));
        // Spans cover the chunks back to back from the end of the name table.
        std::size_t at = map.chunksStart;
        // A span starts at the chunk's header, not at its body, and its end is the first byte
        // after it. The next span can therefore begin exactly there.
        for (const MapChunkSpan& span : map.chunks) {
            EXPECT_EQ(span.start, at) << span.name;
            at = span.end;
        }
        EXPECT_EQ(at, plain.size());
        EXPECT_EQ(map.names.at(1), "HeightMapData");
        // The ground height can be asked of the map or of its terrain, and both must agree.
        EXPECT_FLOAT_EQ(groundHeight(map, 0, 0), groundHeight(map.terrain, 0, 0));
    }
}

TEST(MapReader, OlderChunkVersionsRead) {
    struct Row {
        const char* name;
        std::function<void(MapSpec&)> change;
        std::function<void(const MapSpec&, const MapFile&)> check;
    };
    // Each row writes one older version and checks what is left at its default. Objects lose z in
    // version 2 and also their dictionary in version 1. Polygons have rivers but no layer name in
    // version 3, and no water flag in version 1. Sides in version 1 keep their build lists but
    // have no teams. A version 0 of the objects list or the polygons is reported as 1.
    const Row rows[] = {
        {"objects version 2 drop z", [](MapSpec& s) { s.objectVersion = 2; },
         [](const MapSpec&, const MapFile& m) {
             // A failed ASSERT leaves only this lambda, which is enough to keep the index below
             // from running past the end.
             ASSERT_EQ(m.objects.size(), 4u);
             EXPECT_EQ(m.objects[0].z, 0.0f);
             EXPECT_EQ(m.objects[0].properties.size(), 6u);
         }},
        {"objects version 1 have no dictionary", [](MapSpec& s) { s.objectVersion = 1; },
         [](const MapSpec&, const MapFile& m) {
             ASSERT_EQ(m.objects.size(), 4u);
             EXPECT_TRUE(m.objects[0].properties.empty());
         }},
        {"objects list version 0 reads as 1", [](MapSpec& s) { s.objectsVersion = 0; },
         [](const MapSpec&, const MapFile& m) { EXPECT_EQ(m.objectsVersion, 1); }},
        {"polygons version 1", [](MapSpec& s) { s.polygonsVersion = 1; },
         [](const MapSpec& s, const MapFile& m) {
             ASSERT_EQ(m.polygons.size(), 3u);
             EXPECT_FALSE(m.polygons[1].water);
             EXPECT_EQ(m.polygons[2].layerName, "");
             EXPECT_EQ(m.polygons[2].points, s.polygons[2].points);
             EXPECT_EQ(m.polygonsVersion, 1);
         }},
        {"polygons version 0 reads as 1", [](MapSpec& s) { s.polygonsVersion = 0; },
         [](const MapSpec&, const MapFile& m) { EXPECT_EQ(m.polygonsVersion, 1); }},
        {"polygons version 3", [](MapSpec& s) { s.polygonsVersion = 3; },
         [](const MapSpec&, const MapFile& m) {
             EXPECT_TRUE(m.polygons[2].river);
             EXPECT_EQ(m.polygons[2].riverStart, 1);
             EXPECT_EQ(m.polygons[0].layerName, "");
         }},
        {"sides version 1 has no teams", [](MapSpec& s) { s.sidesVersion = 1; },
         [](const MapSpec&, const MapFile& m) {
             EXPECT_EQ(m.sides.size(), 2u);
             EXPECT_EQ(m.sides[1].buildListCount, 2);
             EXPECT_TRUE(m.teams.empty());
         }},
        {"sides version 2", [](MapSpec& s) { s.sidesVersion = 2; },
         [](const MapSpec& s, const MapFile& m) { EXPECT_EQ(m.teams, s.teams); }},
        {"lighting version 1 without shadow colour",
         [](MapSpec& s) {
             s.lightingVersion = 1;
             s.withShadowColour = false;
         },
         [](const MapSpec& s, const MapFile& m) {
             EXPECT_EQ(m.shadowColour, 0);
             EXPECT_EQ(m.terrainLights, s.terrainLights);
             EXPECT_EQ(m.objectLights, s.objectLights);
         }},
        {"lighting version 2", [](MapSpec& s) { s.lightingVersion = 2; },
         [](const MapSpec& s, const MapFile& m) {
             EXPECT_EQ(m.objectLights, s.objectLights);
             EXPECT_EQ(m.shadowColour, 0x7f7f7f);
         }},
        {"heights version 2, tiles version 3",
         [](MapSpec& s) {
             s.heightVersion = 2;
             s.terrain.border = 0;
             s.blendVersion = 3;
         },
         [](const MapSpec& s, const MapFile& m) {
             // The terrain is compared with what the fixture says these two versions give back,
             // not directly with the spec.
             EXPECT_TRUE(m.terrain == qor_test::terrainAsRead(s.terrain, 2, 3));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapSpec spec = qor_test::sampleMapSpec();
        // The change has to come before the map is built. The check later gets the changed spec,
        // so it can compare with what was really written.
        row.change(spec);
        const MapFile map = parsed(qor_test::buildMap(spec));
        EXPECT_TRUE(map.notes.empty()) << map.notes.front();
        row.check(spec, map);
    }
}

TEST(MapReader, ProblemsInsideChunksBecomeNotes) {
    struct Row {
        const char* name;
        std::function<void(MapSpec&)> change;
        std::vector<std::string> notes;
    };
    MapObject high;
    high.z = 1600;
    high.templateName = "Floating";
    const Row rows[] = {
        {"only heights",
         [](MapSpec& s) {
             // Starts from a default spec instead of the sample, then switches off the remaining
             // chunks so that only the heights are left.
             s = MapSpec{};
             s.blendVersion = 0;
             s.withWorldInfo = s.withSides = s.withLighting = s.withObjects = s.withPolygons = s.withLinks =
                 false;
         },
         {"no terrain tiles (BlendTileData)"}},
        {"one-point polygon is dropped silently",
         [](MapSpec& s) {
             // The polygon is put in front, so the three that follow also show that its bytes were
             // consumed properly before it was dropped.
             s.polygons.insert(s.polygons.begin(), MapPolygon{"Dot", "", 9, false, false, 0, {{1, 2, 3}}});
         },
         {}},
        {"implausible point count",
         [](MapSpec& s) {
             // With the extra chunks, the lighting and the links gone, the polygons are the last
             // chunk. The new polygon has no points, so its count is the last four bytes of the
             // file, where the test can overwrite it.
             s.extraChunks.clear();
             s.polygons.push_back({"Huge", "", 9, false, false, 0, {}});
             s.withLighting = s.withLinks = false;
         },
         {}},
        {"seventeen sides keep sixteen", [](MapSpec& s) { s.sides.resize(17, s.sides[1]); }, {}},
        {"unknown chunk gives no note",
         [](MapSpec& s) {
             s.extraChunks.push_back({"Mystery", 1, "abc", 8});
         },
         {}},
        {"a second objects list is not read",
         [](MapSpec& s) {
             // The sample already has an objects list. The second one is left alone as a whole, so
             // all 12 of its bytes are reported.
             s.extraChunks.push_back({"ObjectsList", 3, std::string(12, 'x'), 8});
         },
         {"ObjectsList: 12 bytes not read"}},
        {"extra bytes after WorldInfo",
         [](MapSpec& s) {
             // The first two bytes are a dictionary count of zero, which leaves xy as the two
             // unread bytes. The length is given because the text begins with zeros.
             s.extraChunks.push_back({"WorldInfo", 1, std::string("\0\0xy", 4), 8});
         },
         {"WorldInfo: 2 bytes not read"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapSpec spec = qor_test::sampleMapSpec();
        row.change(spec);
        std::string bytes = qor_test::buildMap(spec);
        // The extra checks in this loop are chosen by the row's name. Renaming a row without
        // changing the matching text here would silently drop its checks.
        if (std::string(row.name) == "implausible point count") {
            // The last polygon claims a million points; the chunk ends after its count.
            const std::size_t at = bytes.size() - 4;
            // Low byte first, 40 42 0f 00 is 0x0F4240, or 1000000.
            bytes.replace(at, 4, std::string("\x40\x42\x0f\x00", 4));
            const MapFile map = parsed(bytes);
            EXPECT_EQ(
                map.notes,
                (std::vector<std::string>{"PolygonTriggers: polygon Huge has an implausible point count"}));
            // The polygons read before the broken one stay.
            EXPECT_EQ(map.polygons, std::vector<MapPolygon>(spec.polygons.begin(), spec.polygons.end() - 1));
            // This row is finished here. Its own list of notes is empty and would not match the
            // note expected above.
            continue;
        }
        const MapFile map = parsed(bytes);
        EXPECT_EQ(map.notes, row.notes);
        if (std::string(row.name) == "only heights") {
            // Without a lighting chunk the map keeps its defaults: time of day 2, and object
            // lights that point straight down.
            EXPECT_EQ(map.timeOfDay, 2);
            EXPECT_TRUE(map.objects.empty());
            EXPECT_FALSE(map.hasLighting);
            EXPECT_EQ(map.objectLights[0].directionZ, -1.0f);
        }
        if (std::string(row.name) == "one-point polygon is dropped silently") {
            EXPECT_EQ(map.polygons.size(), 3u);
        }
        if (std::string(row.name) == "seventeen sides keep sixteen") {
            // Sides beyond the sixteenth are dropped, and the empty list of notes shows that this
            // is not reported.
            EXPECT_EQ(map.sides.size(), 16u);
        }
        if (std::string(row.name) == "unknown chunk gives no note") {
            EXPECT_EQ(map.chunkNames.back(), "Mystery");
            EXPECT_EQ(map.chunks.back().version, 1);
            EXPECT_EQ(map.chunks.size(), 10u);
        }
    }
}

TEST(MapReader, ImplausibleObjectHeightKeepsItsChunk) {
    MapSpec spec = qor_test::sampleMapSpec();
    spec.objects[1].z = 1600;
    const MapFile map = parsed(qor_test::buildMap(spec));
    EXPECT_EQ(map.objects.size(), 3u);
    EXPECT_EQ(map.objectChunks.size(), 4u);
    // The second object is left out, so the third moves up to position 1 but keeps chunk index 2.
    // Code that goes from an object to its chunk must use chunkIndex and not the position in the
    // list.
    EXPECT_EQ(map.objects[1].chunkIndex, 2u);
    EXPECT_TRUE(isPlausibleObjectHeight(1593.75f));
    EXPECT_TRUE(isPlausibleObjectHeight(-1000.0f));
    EXPECT_FALSE(isPlausibleObjectHeight(-1000.5f));
    // NaN has to be tested on its own: comparisons with it are false, so a check written as "too
    // low or too high" would let it pass.
    EXPECT_FALSE(isPlausibleObjectHeight(std::numeric_limits<float>::quiet_NaN()));
}

// Replaces the body of the first chunk of the name with new bytes, fixing its size.
std::string withBody(const std::string& bytes, const std::string& name, const std::string& body) {
    const MapFile map = parsed(bytes);
    for (const MapChunkSpan& span : map.chunks) {
        if (span.name == name) {
            std::string size;
            chunk_bytes::putU32(size, static_cast<uint32_t>(body.size()));
            // The first 6 bytes of the header, id and version, are kept, and the four bytes of the
            // size are written anew. The spans are top-level chunks, so there is no parent whose
            // size would have to change too. If the name is not found, the bytes come back
            // unchanged.
            return bytes.substr(0, span.start + 6) + size + body + bytes.substr(span.end);
        }
    }
    return bytes;
}

// Takes a signed value, unlike chunk_bytes::putU32, so that rows can write negative counts such as
// -1.
std::string le32(int32_t v) {
    std::string s;
    chunk_bytes::putI32(s, v);
    return s;
}

TEST(MapReader, BrokenInputsFailWithTheirMessages) {
    const std::string good = qor_test::buildMap(qor_test::sampleMapSpec());
    const MapFile reference = parsed(good);
    // Chunk 3 of the sample is WorldInfo. Using its id gives the key a name that is in the table,
    // so the unknown type 7 in the low eight bits is what fails, and not the name.
    const uint32_t worldInfoKey = (chunk_bytes::getU32(good, reference.chunks[3].start) << 8) | 7;
    struct Row {
        const char* name;
        std::string bytes;
        std::string thrown;              // a ChunkError the parse lets through
        std::string error;               // or the parse's false with this text
        std::vector<std::string> notes;  // or a parse with these notes
    };
    std::string deep;
    // Builds the nesting from the inside out. Each pass puts a ten-byte header around what is
    // there, with the current length as its size, so 200 passes make 2000 bytes. The id is the
    // highest in the name table, so the chunks have a known name.
    for (int i = 0; i < 200; ++i) {
        deep = le32(static_cast<int32_t>(reference.names.rbegin()->first)) + std::string("\1\0", 2) +
               le32(static_cast<int32_t>(deep.size())) + deep;
    }
    std::string badLinks = le32(0x7fffffff);
    // One side with an empty dictionary and no build list, then a count of 200000 teams. The part
    // before the count must be valid, or the reader would stop earlier with another note.
    std::string hugeTeams = le32(1) + std::string("\0\0", 2) + le32(0) + le32(200000);
    // Cutting five bytes off the end makes the last chunk larger than the file, which throws.
    // Reading past the end inside BlendTileData is only a note, because the next chunk can still
    // be found. A map without heights returns false and has notes as well, the second one because
    // the tiles no longer match the missing heights.
    const Row rows[] = {
        {"empty file", "", "not a chunk file (no CkMp header)", "", {}},
        {"truncated in a chunk",
         good.substr(0, good.size() - 5),
         "chunk " + std::to_string(chunk_bytes::getU32(good, reference.chunks.back().start)) +
             " is larger than its parent",
         "",
         {}},
        {"truncated name table", good.substr(0, 60), "file ends early", "", {}},
        {"damaged RefPack",
         std::string("EAR\0\x10\0\0\0\x10\xFB\0\0\x10\x01", 14),
         "",
         "RefPack: stream ends early",
         {}},
        {"no height map",
         withBody(good, "HeightMapData", le32(0) + le32(2) + le32(0)),
         "",
         "the map has no height map",
         {"HeightMapData: implausible map size",
          "BlendTileData: tile data size does not match the height map"}},
        {"bad dictionary type",
         withBody(good, "WorldInfo", std::string("\1\0", 2) + le32(static_cast<int32_t>(worldInfoKey)) + "x"),
         "",
         "",
         {"WorldInfo: unknown dictionary value type 7"}},
        {"huge link count",
         withBody(good, "WaypointsList", badLinks),
         "",
         "",
         {"WaypointsList: implausible waypoint link count"}},
        {"negative side count",
         withBody(good, "SidesList", le32(-1)),
         "",
         "",
         {"SidesList: implausible side count"}},
        {"huge team count",
         withBody(good, "SidesList", hugeTeams),
         "",
         "",
         {"SidesList: implausible team count"}},
        {"objects nested deep in an unknown chunk", withBody(good, "EditorNotes", deep), "", "", {}},
        {"objects list nested in itself", withBody(good, "ObjectsList", deep), "", "", {}},
        {"tiles cut short",
         withBody(good, "BlendTileData", le32(120) + "ab"),
         "",
         "",
         {"BlendTileData: read past the end of chunk BlendTileData", "no terrain tiles (BlendTileData)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MapFile map;
        std::string error;
        std::string thrown;
        bool ok = false;
        try {
            ok = parseMap(row.bytes, map, error);
        } catch (const ChunkError& failure) {
            thrown = failure.what();
        }
        EXPECT_EQ(thrown, row.thrown);
        // After a throw, neither the result nor the notes say anything useful, so the remaining
        // checks are skipped.
        if (!row.thrown.empty()) {
            continue;
        }
        // The parse must return true exactly when the row expects no error text, even if there are
        // notes.
        EXPECT_EQ(ok, row.error.empty());
        EXPECT_EQ(error, row.error);
        if (row.error != "RefPack: stream ends early") {
            EXPECT_EQ(map.notes, row.notes);
        }
    }
}

TEST(MapReader, SidesListReadsAlone) {
    const MapSpec spec = qor_test::sampleMapSpec();
    const MapFile map = parsed(qor_test::buildMap(spec));
    const MapChunkSpan* sides = nullptr;
    for (const MapChunkSpan& span : map.chunks) {
        if (span.name == "SidesList") {
            sides = &span;
        }
    }
    // Must stop the test here, since the pointer is used right after. It points into map.chunks,
    // so the map must not change while it is in use.
    ASSERT_NE(sides, nullptr);
    // The body starts 10 bytes after the span's start, past the header, and the length is
    // shortened by the same 10. The new file gets its own header, so copying the old one would put
    // it into the body.
    const std::string lone =
        SingleChunkFile{}.make(map.names, "SidesList", sides->version,
                               map.bytes.substr(sides->start + 10, sides->end - sides->start - 10));
    MapFile target;
    // Something unrelated is placed in the target first, to show that only the sides and teams are
    // replaced.
    target.worldInfo = {{"kept", true}};
    parseSidesList(lone, target);
    EXPECT_EQ(target.sides, map.sides);
    EXPECT_EQ(target.teams, map.teams);
    EXPECT_EQ(target.worldInfo.size(), 1u);

    const std::string notSides = SingleChunkFile{}.make(map.names, "WorldInfo", 1, "");
    EXPECT_THROW(
        {
            try {
                parseSidesList(notSides, target);
            } catch (const ChunkError& error) {
                EXPECT_STREQ(error.what(), "not a SidesList chunk");
                // EXPECT_THROW only checks the type, so the inner catch compares the message and
                // then throws the error on for the outer check.
                throw;
            }
        },
        ChunkError);
    // A count of 5000 sides is implausible. In a whole map such a count becomes a note, but here
    // it is thrown to the caller.
    const std::string broken = SingleChunkFile{}.make(map.names, "SidesList", 3, le32(5000));
    EXPECT_THROW(parseSidesList(broken, target), ChunkError);
    // The sides from the earlier successful call are still there, so a failed read does not wipe
    // out what the target held.
    EXPECT_EQ(target.sides, map.sides);
}

}  // namespace
}  // namespace qor_editor
