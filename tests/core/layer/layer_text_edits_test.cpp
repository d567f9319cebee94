/*
 * Runs the text edits SetMapString, DeleteMapString and SetMapIni through runLayerEdit on a small
 * map. An edit either returns a refusal and leaves the files alone, or changes one file and
 * refreshes the layer, so display texts and notes are current right after the call. Undo is tested
 * by restoring a copy of the files taken before the edit.
 */
#include "core/layer/layer_text_edits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/core/layer/layer_test_game.h"

namespace qor_editor {
namespace {

// Has CRLF line ends and comments so that a rewrite of the file would show up. Its label
// OBJECT:MapTank leads to the entry in kStr, which gives the tank its display text "Old tank".
const char* const kIni =
    "; the map's own objects\r\n"
    "Object AmericaTank\r\n"
    "  DisplayName = OBJECT:MapTank   ; shown name\r\n"
    "End\r\n";
// The comment, the blank line and the MAP:Name entry are there to show that editing OBJECT:MapTank
// leaves the text around it alone.
const char* const kStr =
    "// strings\n"
    "MAP:Name\n"
    "\"Dust\"\n"
    "END\n"
    "\n"
    "OBJECT:MapTank\n"
    "\"Old tank\"\n"
    "END\n";

// A loaded map with its game. The layer keeps pointers into game, so game is declared first and
// destroyed last, and a Fixture must not be copied.
struct Fixture {
    layer_test::TestGame game;
    MapLayer layer;

    // Passing std::nullopt gives a map that came without map.str.
    explicit Fixture(std::optional<std::string_view> str = std::string_view(kStr)) {
        // The object has to be added before access is called, as the vector must not grow
        // afterwards.
        game.addObject("AmericaTank");
        layer.setGame(game.access());
        layer.load(std::string_view(kIni), str);
    }
};

// Each refusal has an exact message and must leave the files untouched.
TEST(LayerTextEdits, SetStringRefusesLabelsThatCannotBeWritten) {
    struct Row {
        const char* name;
        std::string label;
        std::string text;
        std::string refusal;
    };
    const std::string plain =
        "A label is plain ASCII letters without spaces or quotes, such as MAP:MyMapName";
    const std::string end = "END ends an entry in map.str; it cannot be a label";
    // The END check and the search for an existing entry both ignore letter case: "eNd" is
    // refused, and map:NAME finds MAP:Name. The message repeats the label as the caller spelled
    // it.
    const Row rows[] = {
        {"empty label", "", "x", "A string needs a label, such as MAP:MyMapName"},
        {"space", "MAP:My Name", "x", plain},
        {"quote", "MAP:\"Q", "x", plain},
        {"non-ASCII", "MAP:Gr\xC3\xBC\xC3\x9F", "x", plain},
        {"tab", "MAP:\tA", "x", plain},
        {"control byte", std::string("MAP:\x01", 5), "x", plain},
        {"delete byte", "MAP:\x7F", "x", plain},
        {"comment start", "//MAP:A", "x", plain},
        {"END", "END", "x", end},
        {"end in lower case", "eNd", "x", end},
        {"same text", "MAP:Name", "Dust", "map.str has MAP:Name with this text already"},
        {"same text, other case", "map:NAME", "Dust", "map.str has map:NAME with this text already"},
    };
    for (const Row& row : rows) {
        Fixture fixture;
        // A copy of the files, to compare with after the refused edit.
        LayerFiles before = fixture.layer.files;
        LayerEditOutcome outcome = runLayerEdit(fixture.layer, SetMapString{row.label, row.text});
        EXPECT_EQ(outcome.refusal, row.refusal) << row.name;
        EXPECT_TRUE(fixture.layer.files == before) << row.name;
    }
}

TEST(LayerTextEdits, SetStringChangesOnlyItsEntryAndRefreshes) {
    Fixture fixture;
    MapLayer& layer = fixture.layer;
    ASSERT_NE(layer.find("AmericaTank"), nullptr);
    EXPECT_EQ(layer.find("AmericaTank")->displayText, "Old tank");
    // Kept to show below that editing strings does not touch map.ini.
    std::string ini = *layer.iniText();

    // The label differs from the entry in letter case only, so the entry is replaced in its place
    // and takes the new spelling. The file gets a backslash before each quote, while the tab is
    // written as it is; the message shows the text without escapes.
    LayerEditOutcome replaced = runLayerEdit(layer, SetMapString{"object:maptank", "New \"tank\"\tnow"});
    EXPECT_EQ(replaced, (LayerEditOutcome{"", "map.str: object:maptank is \"New \"tank\"\tnow\""}));
    EXPECT_EQ(layer.stringsText(), std::optional<std::string>("// strings\n"
                                                              "MAP:Name\n"
                                                              "\"Dust\"\n"
                                                              "END\n"
                                                              "\n"
                                                              "object:maptank\n"
                                                              "\"New \\\"tank\\\"\tnow\"\n"
                                                              "END\n"));
    // The object still writes OBJECT:MapTank, and the lookup finds the respelled entry.
    EXPECT_EQ(layer.find("AmericaTank")->displayText, "New \"tank\"\tnow");
    EXPECT_EQ(layer.iniText(), ini);

    LayerEditOutcome added = runLayerEdit(layer, SetMapString{"MAP:Added", "two\nlines"});
    EXPECT_EQ(added, (LayerEditOutcome{"", "map.str: MAP:Added added: \"two\nlines\""}));
    // A new entry goes to the end after a blank line, and the line break in its text is written as
    // a backslash and n.
    const std::string tail = "END\n\nMAP:Added\n\"two\\nlines\"\nEND\n";
    std::string written = *layer.stringsText();
    // Sizes are unsigned, so the subtraction below would wrap around if the text were shorter than
    // the tail.
    ASSERT_GE(written.size(), tail.size());
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    EXPECT_EQ(*MapStrings::parse(*layer.stringsText()).find("MAP:Added"), "two\nlines");

    // Only the label must not be empty. An empty text is stored as an entry of its own.
    LayerEditOutcome empty = runLayerEdit(layer, SetMapString{"MAP:Blank", ""});
    EXPECT_EQ(empty.refusal, "");
    EXPECT_EQ(*layer.text("MAP:Blank"), "");
}

TEST(LayerTextEdits, UndoingPutsMapStrBackByteForByte) {
    Fixture fixture;
    MapLayer& layer = fixture.layer;
    LayerFiles before = layer.files;
    // The first non-ASCII text gives the file a UTF-8 byte order mark, which kStr does not have.
    // The undo therefore has to take away more than the changed entry.
    ASSERT_EQ(runLayerEdit(layer, SetMapString{"MAP:Name", "Gr\xC3\xBC\xC3\x9F"}).refusal, "");
    EXPECT_EQ(layer.stringsText()->substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_FALSE(layer.files == layer.savedFiles);
    layer.restore(before);
    EXPECT_EQ(layer.stringsText(), std::optional<std::string>(kStr));
    // Equal to the saved files again, so the map no longer counts as changed.
    EXPECT_TRUE(layer.files == layer.savedFiles);
    EXPECT_EQ(layer.find("AmericaTank")->displayText, "Old tank");
}

TEST(LayerTextEdits, DeleteString) {
    Fixture fixture;
    MapLayer& layer = fixture.layer;
    LayerFiles before = layer.files;
    // A refused delete still fills in the message, so callers have to look at the refusal to know
    // whether anything happened.
    EXPECT_EQ(runLayerEdit(layer, DeleteMapString{"MAP:Gone"}),
              (LayerEditOutcome{"map.str has no MAP:Gone", "map.str: MAP:Gone deleted"}));
    EXPECT_TRUE(layer.files == before);

    EXPECT_EQ(runLayerEdit(layer, DeleteMapString{"OBJECT:MAPTANK"}),
              (LayerEditOutcome{"", "map.str: OBJECT:MAPTANK deleted"}));
    // The entry's three lines are gone, but the blank line that stood before it stays.
    EXPECT_EQ(layer.stringsText(), std::optional<std::string>("// strings\nMAP:Name\n\"Dust\"\nEND\n\n"));
    EXPECT_EQ(layer.find("AmericaTank")->displayText, "");

    // A map that came without map.str writes none once its last entry goes.
    Fixture bare(std::nullopt);
    EXPECT_EQ(bare.layer.stringsText(), std::nullopt);
    ASSERT_EQ(runLayerEdit(bare.layer, SetMapString{"MAP:Name", "x"}).refusal, "");
    // The first entry of a new file has no blank line before it.
    EXPECT_EQ(bare.layer.stringsText(), std::optional<std::string>("MAP:Name\n\"x\"\nEND\n"));
    ASSERT_EQ(runLayerEdit(bare.layer, DeleteMapString{"MAP:Name"}).refusal, "");
    EXPECT_EQ(bare.layer.stringsText(), std::nullopt);
    EXPECT_TRUE(bare.layer.files.strings.parts.empty());
}

TEST(LayerTextEdits, SetIniReplacesTheWholeFileAndCounts) {
    struct Row {
        const char* name;
        std::string text;
        std::string message;
        std::size_t notes;
    };
    // A last line without a line end counts too, so the third row has 4 lines. In the last row the
    // stray End and the lower-case "object" give one note each, yet the edit is accepted.
    const Row rows[] = {
        {"empty", "", "map.ini: 0 lines, 0 objects", 0},
        {"blank lines", "\n\n\r\n", "map.ini: 3 lines, 0 objects", 0},
        {"two objects", "Object AmericaTank\nEnd\nObject MapThing\nEnd", "map.ini: 4 lines, 2 objects", 0},
        {"faults are taken", "End\nobject X\n", "map.ini: 2 lines, 0 objects", 2},
    };
    for (const Row& row : rows) {
        Fixture fixture;
        std::string str = *fixture.layer.stringsText();
        LayerEditOutcome outcome = runLayerEdit(fixture.layer, SetMapIni{row.text});
        EXPECT_EQ(outcome, (LayerEditOutcome{"", row.message})) << row.name;
        // The text is kept exactly as given. For the empty row the result is an empty file, not a
        // missing one, because this map came with a map.ini.
        EXPECT_EQ(fixture.layer.iniText(), std::optional<std::string>(row.text)) << row.name;
        EXPECT_EQ(fixture.layer.notes.size(), row.notes) << row.name;
        EXPECT_EQ(fixture.layer.stringsText(), str) << row.name;
    }

    // Emptying the map.ini of a map that came without one writes none.
    MapLayer bare;
    // No game is set here; the edit works without one.
    bare.load(std::nullopt, std::nullopt);
    ASSERT_EQ(runLayerEdit(bare, SetMapIni{"Object A\nEnd\n"}).refusal, "");
    EXPECT_EQ(bare.iniText(), std::optional<std::string>("Object A\nEnd\n"));
    ASSERT_EQ(runLayerEdit(bare, SetMapIni{""}).refusal, "");
    EXPECT_EQ(bare.iniText(), std::nullopt);
}

}  // namespace
}  // namespace qor_editor
