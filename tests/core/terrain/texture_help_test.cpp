/*
 * Checks the help texts for the texture and passability tools. The term lists go through one
 * shared helper that compares keys, titles and order and holds each row to the same form. Selected
 * texts are then looked up by term and compared in full, by their start or by a phrase, so that a
 * changed number in them makes a test fail. The text for a single game texture is checked from a
 * table of flags, tile counts and widths.
 */
#include "core/terrain/texture_help.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/terrain/passability_help.h"

namespace qor_editor {
namespace {

struct Term {
    const char* term;
    const char* title;
};

// Compares by position, so adding, removing or moving a term means changing the expected list too.
// An ASSERT macro needs a void function and ends only this helper, so the calling test continues
// after a size mismatch.
void expectTerms(const std::vector<EditorTermRow>& rows, const std::vector<Term>& expected) {
    // Must come before the loop, which indexes expected with the positions of rows.
    ASSERT_EQ(rows.size(), expected.size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EditorTermRow& row = rows[i];
        EXPECT_EQ(row.id, 0) << row.term;
        EXPECT_EQ(row.subject, "terrain") << row.term;
        EXPECT_EQ(row.term, expected[i].term) << "row " << i;
        EXPECT_EQ(row.title, expected[i].title) << row.term;
        EXPECT_FALSE(row.help.empty()) << row.term;
        EXPECT_EQ(row.help.find('\\'), std::string::npos) << row.term << ": quotes are plain";
        // insert reports false when the term was already in the set, so a duplicate fails here.
        EXPECT_TRUE(seen.insert(row.term).second) << row.term << " twice";
    }
}

// Returns a reference into rows, so the list must outlive it. A missing term throws, and
// GoogleTest reports that as a failure of the test, with the term in the message.
const EditorTermRow& termNamed(const std::vector<EditorTermRow>& rows, const std::string& term) {
    for (const EditorTermRow& row : rows) {
        if (row.term == term) {
            return row;
        }
    }
    throw std::runtime_error("no term " + term);
}

TEST(TextureHelp, TermsInTheirOrder) {
    expectTerms(TextureHelp::terms(), {{"texture", "Texture (texture class)"},
                                       {"paint", "Paint"},
                                       {"fill", "Fill"},
                                       {"eyedropper", "Eyedropper"},
                                       {"blend", "Blend (auto edge)"},
                                       {"cliff_texture", "Cliff texture"},
                                       {"cliff_info", "Cliff info"},
                                       {"blend_tile", "Blend tile"},
                                       {"texture_class", "Class"},
                                       {"restrict_construction", "RestrictConstruction"},
                                       {"blend_edges", "BlendEdges"},
                                       {"texture_limits", "Texture limits"},
                                       {"texture_usage", "Terrain texture"},
                                       {"optimize", "Optimize on save"}});
}

TEST(TextureHelp, TheLimitsAreWrittenInDecimal) {
    // Kept in a variable because the references taken below point into it; a temporary list would
    // be gone at the end of its statement.
    const std::vector<EditorTermRow> rows = TextureHelp::terms();
    EXPECT_EQ(
        termNamed(rows, "texture_limits").help,
        "What the engine takes: at most 1024 tiles of all the map's texture classes (NUM_SOURCE_TILES), 256 "
        "texture classes, and the classes must fit the terrain texture (31 x 31 tiles). A texture that "
        "would not fit is refused with a note; Fill with replace can put it in place of a texture of the "
        "map.");
    const std::string& cliffInfo = termNamed(rows, "cliff_info").help;
    EXPECT_NE(cliffInfo.find("A map has at most 32384 (NUM_CLIFF_INFO)."), std::string::npos) << cliffInfo;
    const std::string& blendTile = termNamed(rows, "blend_tile").help;
    EXPECT_NE(blendTile.find("A map has at most 16192 (NUM_BLEND_TILES); a texture edit"), std::string::npos)
        << blendTile;
    const std::string& usage = termNamed(rows, "texture_usage").help;
    // rfind with start position 0 can match only at the very beginning, so the result is 0 when
    // the text starts with the phrase and npos otherwise.
    EXPECT_EQ(
        usage.rfind("All the ground textures of a map share one texture in video memory, 8192 x 8192 pixels.",
                    0),
        0u)
        << usage;
    EXPECT_NE(usage.find("with the reason in their \"?\"."), std::string::npos) << usage;
    EXPECT_NE(
        usage.find("at most 256 textures, 1024 texture tiles and 16192 blend tiles per map; when one of "
                   "those is nearer, the line's \"?\" names it."),
        std::string::npos)
        << usage;
}

TEST(TextureHelp, TypeHelpDescribesOneGameTexture) {
    struct Row {
        const char* name;
        TerrainType type;
        int32_t tiles;
        int32_t width;
        const char* help;
    };
    // The two flags are BlendEdges and then RestrictConstruction, as the last row shows, where
    // only the first is set; the text names them the other way round. A tile count of 0 or below
    // selects the sentence about the missing image whatever the width, so -1 tiles with width 3
    // has no image. Otherwise the width gives the square and the count its tiles, such as 4 x 4
    // for 16.
    const Row rows[] = {
        {"no image",
         {"Sand01", "SandA.tga", "DESERT_1", false, false},
         0,
         0,
         "Sand01 (Terrain.ini): the image Art/Terrain/SandA.tga, which the game does not have: it cannot be "
         "painted. Class DESERT_1: the folder VededEduziru lists it under, not used by the game."},
        {"256 x 256 pixels",
         {"Grass", "Grass01.TGA", "GRASS", false, false},
         16,
         4,
         "Grass (Terrain.ini): the image Art/Terrain/Grass01.TGA, 4 x 4 tiles (16 of the map's 1024). Class "
         "GRASS: the folder VededEduziru lists it under, not used by the game."},
        {"1024 x 512 pixels",
         {"Rock", "rock.tga", "ROCK", false, false},
         64,
         8,
         "Rock (Terrain.ini): the image Art/Terrain/rock.tga, 8 x 8 tiles (64 of the map's 1024). Class "
         "ROCK: the folder VededEduziru lists it under, not used by the game."},
        {"both flags, RestrictConstruction first",
         {"Road", "road.tga", "CONCRETE", true, true},
         100,
         10,
         "Road (Terrain.ini): the image Art/Terrain/road.tga, 10 x 10 tiles (100 of the map's 1024). Class "
         "CONCRETE: the folder VededEduziru lists it under, not used by the game. RestrictConstruction: "
         "nothing can be built over it in the game. BlendEdges: a custom blend edge, not painted."},
        {"a negative count has no image",
         {"Edge", "edge.tga", "", true, false},
         -1,
         3,
         "Edge (Terrain.ini): the image Art/Terrain/edge.tga, which the game does not have: it cannot be "
         "painted. Class : the folder VededEduziru lists it under, not used by the game. BlendEdges: a "
         "custom blend edge, not painted."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TextureHelp::typeHelp(row.type, row.tiles, row.width), row.help) << row.name;
    }
}

TEST(PassabilityHelp, TermsInTheirOrder) {
    const std::vector<EditorTermRow> rows = PassabilityHelp::terms();
    expectTerms(rows, {{"passability_brush", "Passability brush"},
                       {"passability_mode", "Passable / Impassable"},
                       {"passability_overlay", "Passability overlay"}});
    EXPECT_EQ(
        rows[0].help.rfind("VededEduziru's Tile and Big Tile tools with \"Painting pathing info\" on: ", 0),
        0u)
        << rows[0].help;
    // Here a phrase may stand anywhere in the text; the wording around it is free to change.
    EXPECT_NE(rows[1].help.find("The terrain.passability command also takes auto"), std::string::npos);
    EXPECT_NE(rows[2].help.find("View > Show Impassable Areas"), std::string::npos);
}

}  // namespace
}  // namespace qor_editor
