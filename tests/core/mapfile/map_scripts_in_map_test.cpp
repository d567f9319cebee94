/*
 * Builds a map whose SidesList carries script lists and one foreign child chunk, then checks what
 * the reader makes of them. One test stores the same bytes plain and in two compressed forms,
 * walks the scripts and saves the map again. The other feeds the SidesList body alone to
 * parseSidesList and compares the result with the full read. Both start from mapWithScripts, so
 * they cover the same content.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/mapfile/map_file.h"
#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"

namespace qor_editor {
namespace {

using qor_test::MapStorage;

// The sample map with the sample script lists inside its SidesList, followed
// by a child chunk the reader does not know.
std::string mapWithScripts() {
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    spec.sidesChildren = [](DataChunkWriter& writer) {
        qor_test::writePlayerScriptsList(writer, qor_test::sampleStoredScripts());
        // The foreign chunk holds one 4-byte int at version 2, so the test expects {"SideExtras",
        // 2, 4} back: name, version and size.
        writer.openChunk("SideExtras", 2);
        writer.writeInt(42);
        writer.closeChunk();
    };
    return qor_test::buildMap(spec);
}

TEST(MapScriptsInMap, ScriptListsHangOffTheSidesList) {
    const std::string plain = mapWithScripts();
    for (MapStorage storage : {MapStorage::plain, MapStorage::refPack, MapStorage::zlib}) {
        SCOPED_TRACE(qor_test::storageName(storage));
        const qor_test::EditedMap map(qor_test::storeMap(plain, storage));
        const MapScripts& scripts = map.file.scripts;
        ASSERT_TRUE(scripts.present);
        EXPECT_EQ(scripts.lists.size(), 2u);
        EXPECT_TRUE(scripts.notes.empty());
        ASSERT_EQ(scripts.unknownChunks.size(), 1u);
        EXPECT_EQ(scripts.unknownChunks[0], (UnknownScriptChunk{"SideExtras", 2, 4}));
        std::set<ScriptLineStatus> statuses;
        std::size_t scriptCount = 0;
        std::size_t groups = 0;
        for (const ScriptList& list : scripts.lists) {
            for (const ScriptListItem& item : list.items) {
                // A script can sit directly in a list or inside a group, so both branches below
                // share this visitor and the same counters.
                auto visitScript = [&](const Script& script) {
                    ++scriptCount;
                    for (const ScriptOrClause& clause : script.orClauses) {
                        for (const ScriptLine& line : clause.conditions) {
                            statuses.insert(line.status);
                        }
                    }
                    for (const ScriptLine& line : script.actions) {
                        statuses.insert(line.status);
                    }
                };
                if (const auto* script = std::get_if<Script>(&item)) {
                    visitScript(*script);
                } else if (const auto* group = std::get_if<ScriptGroup>(&item)) {
                    ++groups;
                    for (const Script& script : group->scripts) {
                        visitScript(script);
                    }
                }
            }
        }
        EXPECT_GE(groups, 1u);
        EXPECT_GE(scriptCount, 2u);
        EXPECT_EQ(statuses.size(), 4u) << "every line status appears";
        EXPECT_EQ(map.file.sides.size(), 2u);
        // Saving gives the uncompressed bytes for each storage form, with the unknown chunk still
        // in place.
        EXPECT_EQ(map.save(), plain);
    }
}

TEST(MapScriptsInMap, LoneSidesListRereadsTheScripts) {
    const qor_test::EditedMap map(mapWithScripts());
    // The stored SidesList body does not carry its own version, so it is taken from the span the
    // full read recorded.
    uint16_t version = 0;
    for (const MapChunkSpan& span : map.file.chunks) {
        if (span.name == "SidesList") {
            version = span.version;
        }
    }
    MapFile target;
    parseSidesList(SingleChunkFile{}.make(map.file.names, "SidesList", version, map.sidesList), target);
    EXPECT_EQ(target.scripts, map.file.scripts);
    EXPECT_EQ(target.sides, map.file.sides);
    EXPECT_EQ(target.teams, map.file.teams);
}

}  // namespace
}  // namespace qor_editor
