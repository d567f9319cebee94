/*
 * Checks the text a map list shows for a map and the source it reports: the game's string table is
 * asked for a label before the map's own strings, and without a label the file name stands in.
 */
#include "core/editor/publish/map_list_namer.h"

#include <gtest/gtest.h>

#include "fixtures/csf_builder.h"

using namespace qor_editor;

TEST(MapListNamerTest, LabelLookupOrderAndPlayerCount) {
    StringTable table;
    ASSERT_TRUE(table.read(qor_test::buildCsf({qor_test::csfLabel("MAP:Alpine", u"Alpine Assault")})));
    // The label map:alpine stands in both sources, so the first case fails if the map's strings
    // win.
    const MapStrings strings =
        MapStrings::parse("MAP:Own\n\"Own Map\"\nEND\nmap:alpine\n\"Shadowed\"\nEND\n");
    struct Case {
        const char* name;
        const char* label;
        int32_t players;
        MapListName expected;
    };
    const Case cases[] = {
        {"game table first, case ignored", "map:ALPINE", 4, {"Alpine Assault (4)", "game"}},
        {"map strings next", "MAP:OWN", 2, {"Own Map (2)", "map.str"}},
        {"missing label, one player", "MAP:Gone", 1, {"MISSING: 'MAP:Gone'", "missing"}},
        {"no label", "", 0, {"Hills.map", "file"}},
        {"no label with players", "", 3, {"Hills.map (3)", "file"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapListNamer::name(c.label, strings, table, "Hills.map", c.players), c.expected) << c.name;
    }
}
