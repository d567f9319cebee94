/*
 * Checks that saving a map copies what was not touched and re-encodes what was. Most tests build
 * bytes from a MapSpec, open them in an EditedMap, change it, save, and read the result back with
 * parsed. Chunks are then compared byte for byte through chunkBytes where nothing may change, and
 * field by field where an edit must arrive. Other checks call the encoders and the name table
 * directly to pin down their limits.
 */
#include "core/mapfile/map_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/mapfile/map_file.h"
#include "fixtures/map_builder.h"

namespace qor_editor {
namespace {

using qor_test::EditedMap;
using qor_test::MapSpec;
using qor_test::MapStorage;

// The check is an EXPECT because ASSERT needs a function returning void. After a failed parse the
// caller therefore still gets a map and carries on with it.
MapFile parsed(const std::string& bytes) {
    MapFile map;
    std::string error;
    EXPECT_TRUE(parseMap(bytes, map, error)) << error;
    return map;
}

// Finds the first chunk of that name, or gives null. The pointer leads into the map's own chunk
// list, so the map must outlive it.
const MapChunkSpan* spanOf(const MapFile& map, const std::string& name) {
    for (const MapChunkSpan& span : map.chunks) {
        if (span.name == name) {
            return &span;
        }
    }
    return nullptr;
}

// Cuts the chunk out together with its header; an absent chunk gives an empty string.
std::string chunkBytes(const MapFile& map, const std::string& name) {
    const MapChunkSpan* span = spanOf(map, name);
    return span == nullptr ? "" : map.bytes.substr(span->start, span->end - span->start);
}

// The count follows the first four bytes of the file, so this needs the uncompressed bytes.
int32_t nameCount(const std::string& bytes) {
    return static_cast<int32_t>(chunk_bytes::getU32(bytes, 4));
}

TEST(MapWriter, UnchangedMapSavesAsItsDecompressedBytes) {
    std::vector<std::pair<std::string, MapSpec>> specs;
    specs.emplace_back("sample", qor_test::sampleMapSpec());
    MapSpec old = qor_test::sampleMapSpec();
    // These chunks are stored in older layouts to show that saving alone does not raise a version.
    old.heightVersion = 3;
    old.blendVersion = 6;
    old.objectVersion = 2;
    old.polygonsVersion = 1;
    old.sidesVersion = 1;
    old.lightingVersion = 1;
    old.withShadowColour = false;
    specs.emplace_back("old versions", old);
    MapSpec odd = qor_test::sampleMapSpec();
    odd.objects[0].z = 5000;  // not read, still kept
    odd.extraChunks.push_back({"ObjectsList", 3, "second", 8});
    specs.emplace_back("unread parts", odd);
    for (const auto& [name, spec] : specs) {
        const std::string plain = qor_test::buildMap(spec);
        for (MapStorage storage : {MapStorage::plain, MapStorage::refPack, MapStorage::zlib}) {
            const EditedMap map(qor_test::storeMap(plain, storage));
            EXPECT_EQ(map.save(), plain) << name << ", " << qor_test::storageName(storage);
        }
    }
}

TEST(MapWriter, ChangedObjectIsReencodedAndTheRestCopied) {
    const std::string plain = qor_test::buildMap(qor_test::sampleMapSpec());
    EditedMap map(plain);
    MapObject tank = *map.objects[0];
    tank.x = 99.0f;
    tank.properties.push_back({"objectBrandNewKey", UnicodeText{"neu \xc3\xbc"}});
    map.setObject(0, tank);
    MapObject added;
    added.x = 7;
    added.templateName = "GLATunnelNetwork";
    // The name count below grows by one only, so objectEnabled must already be in the table.
    added.properties = {{"objectEnabled", false}};
    map.addObject(added);
    // Deleting sets a flag here and shifts no index in the document. The saved file leaves object
    // 3 out, and the added object takes position 3 there.
    map.deleted[3] = true;
    const std::string saved = map.save();
    const MapFile back = parsed(saved);
    EXPECT_EQ(nameCount(saved), nameCount(plain) + 1) << "only the new key joins the table";
    EXPECT_EQ(back.names.rbegin()->second, "objectBrandNewKey");
    ASSERT_EQ(back.objects.size(), 4u);
    EXPECT_EQ(back.objects[0].x, 99.0f);
    EXPECT_EQ(back.objects[0].properties, tank.properties);
    EXPECT_EQ(back.objects[1], (MapObject{*map.objects[1]}));
    EXPECT_EQ(back.objects[3].templateName, "GLATunnelNetwork");
    EXPECT_EQ(back.objects[3].properties, added.properties);
    for (const char* name : {"HeightMapData", "BlendTileData", "WorldInfo", "SidesList", "PolygonTriggers",
                             "GlobalLighting", "WaypointsList", "EditorNotes"}) {
        EXPECT_EQ(chunkBytes(back, name), chunkBytes(map.file, name)) << name;
    }
}

TEST(MapWriter, DeletingEveryObjectKeepsTheListWithItsTail) {
    MapSpec spec = qor_test::sampleMapSpec();
    EditedMap map(qor_test::buildMap(spec));
    map.deleted.assign(map.deleted.size(), true);
    const MapFile back = parsed(map.save());
    EXPECT_TRUE(back.objects.empty());
    ASSERT_NE(spanOf(back, "ObjectsList"), nullptr);
    // Just the 10 bytes of the chunk header remain, so the list is kept with an empty body.
    EXPECT_EQ(spanOf(back, "ObjectsList")->end - spanOf(back, "ObjectsList")->start, 10u);

    // A map without the list does not gain an empty one.
    spec.withObjects = false;
    const std::string plain = qor_test::buildMap(spec);
    EditedMap none(plain);
    EXPECT_EQ(none.save(), plain);
}

TEST(MapWriter, NewChunksAreAppendedWithTheirNames) {
    MapSpec spec = qor_test::sampleMapSpec();
    spec.withLinks = false;
    spec.withPolygons = false;
    spec.withObjects = false;
    const std::string plain = qor_test::buildMap(spec);
    EditedMap map(plain);
    map.addLink(4, 5);
    MapPolygon water{"Pond", "", 7, true, false, 0, {{0, 0, 20}, {30, 0, 20}, {30, 30, 20}}};
    map.addPolygon(water);
    MapObject added;
    added.templateName = "TreePine01";
    map.addObject(added);
    const std::string saved = map.save();
    // ObjectsList, Object, WaypointsList, PolygonTriggers are new names.
    EXPECT_EQ(nameCount(saved), nameCount(plain) + 4);
    const MapFile back = parsed(saved);
    const std::size_t n = back.chunks.size();
    // The indexes below are unsigned, so with fewer than three chunks n - 3 would wrap round.
    ASSERT_GE(n, 3u);
    // The order does not follow the edits: the link was added first and the object last, yet the
    // objects come before waypoints and polygons.
    EXPECT_EQ(back.chunks[n - 3].name, "ObjectsList");
    EXPECT_EQ(back.chunks[n - 3].version, 3);
    EXPECT_EQ(back.chunks[n - 2].name, "WaypointsList");
    EXPECT_EQ(back.chunks[n - 2].version, 1);
    EXPECT_EQ(back.chunks[n - 1].name, "PolygonTriggers");
    EXPECT_EQ(back.chunks[n - 1].version, 4);
    EXPECT_EQ(back.links, (std::vector<WaypointLink>{{4, 5}}));
    EXPECT_EQ(back.polygons, std::vector<MapPolygon>{water});
    EXPECT_EQ(back.objects.size(), 1u);
    // The earlier chunks are untouched.
    for (std::size_t i = 0; i + 3 < n; ++i) {
        EXPECT_EQ(chunkBytes(back, back.chunks[i].name), chunkBytes(map.file, back.chunks[i].name)) << i;
    }
}

TEST(MapWriter, PolygonChangesRaiseTheVersionWhenWaterNeedsIt) {
    MapSpec spec = qor_test::sampleMapSpec();
    spec.polygonsVersion = 1;
    // Without water, river data and layer names the polygons can stay in version 1.
    for (MapPolygon& p : spec.polygons) {
        p.water = p.river = false;
        p.riverStart = 0;
        p.layerName.clear();
    }
    EditedMap map(qor_test::buildMap(spec));
    EXPECT_EQ(polygonsWriteVersion(1, map.file.polygons), 1);
    // One water polygon is enough to raise the whole chunk from version 1 to 4.
    map.file.polygons[1].water = true;
    map.file.polygons[0].points.push_back({-5, -6, 7});
    EXPECT_EQ(polygonsWriteVersion(1, map.file.polygons), 4);
    const MapFile back = parsed(map.save());
    EXPECT_EQ(spanOf(back, "PolygonTriggers")->version, 4);
    EXPECT_EQ(back.polygons, map.file.polygons);

    // Without water the version as read stays.
    EditedMap plainEdit(qor_test::buildMap(spec));
    plainEdit.file.polygons.erase(plainEdit.file.polygons.begin());
    const MapFile back1 = parsed(plainEdit.save());
    EXPECT_EQ(spanOf(back1, "PolygonTriggers")->version, 1);
    EXPECT_EQ(back1.polygons, plainEdit.file.polygons);
    // Version 0 gives 4, the version a newly added chunk carries, while a version 3 without water
    // stays 3.
    EXPECT_EQ(polygonsWriteVersion(0, {}), 4);
    EXPECT_EQ(polygonsWriteVersion(3, {}), 3);
}

TEST(MapWriter, EditedTerrainIsWrittenInTheNewestLayouts) {
    MapSpec spec = qor_test::sampleMapSpec();
    spec.heightVersion = 3;
    spec.blendVersion = 5;
    spec.extraChunks.push_back({"BetweenTerrain", 1, "stays", 1});
    const std::string plain = qor_test::buildMap(spec);
    EditedMap map(plain);
    EXPECT_EQ(map.save(), plain) << "no terrain step left: as read";
    // The terrain fields are changed directly here, so the flag that marks them as edited is set
    // by hand.
    map.terrainEdited = true;
    map.file.terrain.heights[5] = 250;
    map.file.terrain.tileIndexes[7] = 30;
    map.file.terrain.textureClasses[1].name = "TEGrass02";
    const std::string saved = map.save();
    const MapFile back = parsed(saved);
    // The rewritten chunks keep their places in the sequence instead of moving to the end.
    EXPECT_EQ(back.chunkNames, map.file.chunkNames);
    EXPECT_EQ(spanOf(back, "HeightMapData")->version, 4);
    EXPECT_EQ(spanOf(back, "BlendTileData")->version, 8);
    // A chunk starts with its name id, and the rewritten chunk has to keep the one it had.
    EXPECT_EQ(chunk_bytes::getU32(saved, spanOf(back, "HeightMapData")->start),
              chunk_bytes::getU32(plain, spanOf(map.file, "HeightMapData")->start));
    MapTerrain expected = map.file.terrain;
    expected.heightMapVersion = 4;
    expected.blendTileVersion = 8;
    EXPECT_TRUE(back.terrain == expected);
    EXPECT_EQ(chunkBytes(back, "BetweenTerrain"), chunkBytes(map.file, "BetweenTerrain"));

    // A given terrain replaces the document's own.
    MapTerrain other = qor_test::makeTerrain(20, 20, 1, 77);
    const MapFile withOther = parsed(map.save(other));
    EXPECT_EQ(withOther.terrain.heights, other.heights);
}

TEST(MapWriter, WorldInfoAndSidesListChanges) {
    EditedMap map(qor_test::buildMap(qor_test::sampleMapSpec()));
    // The text is longer than a 16-bit length can express, so 65535 of its 70000 characters are
    // expected back.
    map.setWorldInfo({"mapName", AsciiText{std::string(70000, 'n')}});
    map.setWorldInfo({"newFlag", true});
    std::vector<DictValue> team = {{"teamName", AsciiText{"teamNew"}}, {"teamBrandNew", int32_t{3}}};
    for (const DictValue& value : team) {
        // encodeMapDict throws for a name without an id, so both names enter the table before the
        // team is encoded.
        map.names.nameId(value.name);
        map.sidesListNames.insert(value.name);
    }
    // The live SidesList body gains a team: its count goes up, the dictionary is appended before the
    // children.
    MapFile reference = map.file;
    std::string body = map.sidesList;
    // The body ends with the team count and the team dictionaries, so the count is found by
    // measuring back from the end. With dictionaries of 30 and 20 bytes in a body of 100 it sits
    // at 100 - (50 + 4) = 46. This holds only while nothing follows the teams.
    const std::size_t teamCountAt = body.size() - [&] {
        std::size_t size = 0;
        for (const auto& t : reference.teams) {
            size += encodeMapDict(map.names, t).size();
        }
        return size + 4;
    }();
    const int32_t teams = static_cast<int32_t>(chunk_bytes::getU32(body, teamCountAt));
    std::string count;
    chunk_bytes::putI32(count, teams + 1);
    // Four bytes replace four, so the rest of the body does not move, and the new dictionary can
    // simply go behind the existing teams.
    body.replace(teamCountAt, 4, count);
    body += encodeMapDict(map.names, team);
    map.sidesList = body;

    const std::string saved = map.save();
    const MapFile back = parsed(saved);
    ASSERT_NE(findDictValue(back.worldInfo, "mapName"), nullptr);
    EXPECT_EQ(findDictValue(back.worldInfo, "mapName")->text().size(), 65535u);
    EXPECT_EQ(findDictValue(back.worldInfo, "newFlag")->value, DictValue::Value{true});
    ASSERT_EQ(back.teams.size(), reference.teams.size() + 1);
    EXPECT_EQ(back.teams.back(), team);
    EXPECT_EQ(back.sides, reference.sides);
    EXPECT_EQ(chunkBytes(back, "ObjectsList"), chunkBytes(map.file, "ObjectsList"));
}

TEST(MapWriter, NamesThatCannotBeStoredAreRefused) {
    EditedMap map(qor_test::buildMap(qor_test::sampleMapSpec()));
    MapObject object = *map.objects[0];
    // 65536 is one more than a 16-bit length holds. The refusal comes from setObject, before
    // anything is saved.
    object.templateName = std::string(65536, 't');
    EXPECT_THROW(map.setObject(0, object), std::length_error);
    // The template name is made valid again, so the 256-character key is the only cause left for
    // the next throw.
    object.templateName = "Ok";
    object.properties.push_back({std::string(256, 'k'), int32_t{1}});
    EXPECT_THROW(map.setObject(0, object), std::length_error);
    EXPECT_THROW(map.names.nameId(""), std::length_error);
    std::vector<MapPolygon> polygons = {{std::string(70000, 'p'), "", 1, false, false, 0, {}}};
    EXPECT_THROW(encodeMapPolygons(polygons, 4), std::length_error);
    // Dictionary texts are cut at the format's limit instead.
    map.names.nameId("longText");
    // The size below is 2 bytes for the entry count, 4 for the key, 2 for the text length and 2
    // for each of the 65535 characters kept, 131078 in all.
    const std::string dict = encodeMapDict(map.names, {{"longText", UnicodeText{std::string(70000, 'u')}}});
    EXPECT_EQ(dict.size(), 2u + 4u + 2u + 2u * 65535u);
    // std::length_error derives from std::logic_error, so this check would accept either type.
    EXPECT_THROW(encodeMapDict(map.names, {{"notInTable", true}}), std::logic_error);
    // The entry count has two bytes, so 65536 entries are one too many, even though the name
    // itself is known.
    EXPECT_THROW(encodeMapDict(map.names, std::vector<DictValue>(65536, DictValue{"longText", true})),
                 std::length_error);
}

TEST(MapWriter, NameTableGivesNewNamesTheNextId) {
    // A stands under two ids and the higher one, 12, is used. New names continue after the highest
    // id, 12 + 1 = 13, and asking again for C returns 13 without adding it twice.
    MapNameTable table({{4, "A"}, {9, "B"}, {12, "A"}});
    EXPECT_EQ(table.nameId("A"), 12u);
    EXPECT_EQ(table.nameId("C"), 13u);
    EXPECT_EQ(table.nameId("C"), 13u);
    EXPECT_EQ(table.nameId("D"), 14u);
    EXPECT_EQ(table.addedNames(), (std::vector<std::string>{"C", "D"}));
    // A table that already reaches id 0xFFFFFF has no next id to give, so a new name throws.
    MapNameTable full({{0xFFFFFF, "Z"}});
    EXPECT_THROW(full.nameId("Y"), std::length_error);
}

}  // namespace
}  // namespace qor_editor

namespace qor_editor {
namespace {

TEST(MapWriter, StoredFormsThatReadAlikeAreNotChanges) {
    // A WorldInfo holding not-a-number and a bool stored as 2 is unchanged when
    // nobody touched it, so it comes back byte for byte.
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // Not-a-number is unequal to itself, so comparing the values alone would call this WorldInfo
    // changed.
    spec.worldInfo = {{"flag", true}, {"odd", std::numeric_limits<float>::quiet_NaN()}};
    std::string plain = qor_test::buildMap(spec);
    const MapFile first = parsed(plain);
    const MapChunkSpan* info = spanOf(first, "WorldInfo");
    ASSERT_NE(info, nullptr);
    // The value of the first entry lies behind 10 header bytes, 2 for the entry count and 4 for
    // the key, so flag must stay first for this to hit its bool.
    plain[info->start + 10 + 2 + 4] = '\2';
    const EditedMap map(plain);
    EXPECT_EQ(map.save(), plain);

    // Parsing a map's own bytes into it replaces it cleanly.
    MapFile again = parsed(plain);
    std::string error;
    // The input is a member of the map being filled, so the parser must not clear its target
    // before it is done with the bytes.
    ASSERT_TRUE(parseMap(again.bytes, again, error)) << error;
    EXPECT_EQ(again.bytes, plain);
}

}  // namespace
}  // namespace qor_editor
