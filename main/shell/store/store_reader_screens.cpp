// Store queries of the objects, properties, new-map and texture screens.
#include <sqlite3.h>

#include "main/shell/store/store_reader.h"
#include "main/shell/store/store_text.h"

namespace qor_app {

namespace {

// The row readers below fetch columns by index, so a column that is added, removed or moved in a
// query has to be changed in the reader that runs it as well.
const char* const kCommandSetsQuery = "SELECT set_name, slot, button FROM command_sets";
const char* const kButtonsQuery =
    "SELECT name, command, object, weapon_slot, special_power, text, layer FROM command_buttons";
const char* const kArmorsQuery = "SELECT name FROM armors ORDER BY name";
const char* const kLayerQuery =
    "SELECT object_count, error_count, warning_count, edited, ini_text, strings_text, message FROM layer "
    "WHERE id = 1";
// has_damage is selected beside damage so that the reader can tell a stored damage of 0 from a
// weapon that has none.
const char* const kLayerWeaponsQuery =
    "SELECT object, slot, weapon, damage, has_damage, map_weapon FROM layer_weapons ORDER BY id";
const char* const kLayerNotesQuery = "SELECT id, object, level, text FROM layer_notes ORDER BY id";
const char* const kPropertiesRevisionQuery = "SELECT properties_revision FROM map WHERE id = 1";
const char* const kMapPropertiesQuery =
    "SELECT map_name, list_name, list_name_source, start_positions, purple FROM map_properties WHERE id = 1";
const char* const kWorldInfoQuery = "SELECT key, type, value FROM map_world_info ORDER BY position";
const char* const kMapStringsQuery =
    "SELECT label, text, game_label, used_by FROM map_strings ORDER BY position";
const char* const kEditorTermsQuery = "SELECT subject, term, title, help FROM editor_terms ORDER BY id";
const char* const kNewMapQuery =
    "SELECT width, height, border, base_height, texture, start_positions, water_height, sides, "
    "largest_side,\n"
    "       size_presets FROM new_map WHERE id = 1";
const char* const kTerrainTexturesQuery =
    "SELECT name, texture, terrain_class, restrict_construction, available, blend_edges, tiles, tile_width, "
    "color,\n"
    "       help, thumbnail FROM terrain_textures ORDER BY id";
const char* const kTextureUsageRevisionQuery = "SELECT revision FROM map_texture_usage WHERE id = 1";
const char* const kTextureUsageQuery =
    "SELECT revision, atlas_percent, closest_note FROM map_texture_usage WHERE id = 1";
const char* const kTextureRefusalsQuery = "SELECT name, note FROM map_texture_refusals ORDER BY id";

}  // namespace

ObjectsData StoreReader::objectsData() const {
    ObjectsData data;
    // Rows are grouped as set name, then slot, then button. The subscript creates the inner map at
    // the first row of a set, and a repeated slot in one set keeps the last row read.
    rows(kCommandSetsQuery,
         [&](sqlite3_stmt* s) { data.commandSets[text(s, 0)].insert_or_assign(integer(s, 1), text(s, 2)); });
    rows(kButtonsQuery, [&](sqlite3_stmt* s) {
        ButtonItem button{text(s, 0), text(s, 1), text(s, 2), text(s, 3), text(s, 4), text(s, 5), text(s, 6)};
        // The key is copied out first, so moving the button into the map cannot empty the string
        // that serves as its key.
        std::string name = button.name;
        data.buttons.insert_or_assign(std::move(name), std::move(button));
    });
    rows(kArmorsQuery, [&](sqlite3_stmt* s) { data.armors.push_back(text(s, 0)); });
    rows(kLayerQuery, [&](sqlite3_stmt* s) {
        // The layer state is replaced as a whole. Without a row of id 1 the lambda does not run
        // and data.layer stays as ObjectsData initialises it.
        data.layer = LayerState{integer(s, 0), integer(s, 1), integer(s, 2), flag(s, 3),
                                text(s, 4),    text(s, 5),    text(s, 6)};
    });
    rows(kLayerWeaponsQuery, [&](sqlite3_stmt* s) {
        // Column 3 counts only when column 4 is set: damage 0 with has_damage 1 becomes 0.0, while
        // has_damage 0 becomes an empty optional whatever column 3 holds. The flag is therefore
        // read ahead of the value it guards.
        data.weapons.push_back(LayerWeapon{text(s, 0), text(s, 1), text(s, 2),
                                           flag(s, 4) ? std::optional<double>(real(s, 3)) : std::nullopt,
                                           flag(s, 5)});
    });
    rows(kLayerNotesQuery, [&](sqlite3_stmt* s) {
        data.notes.push_back(LayerNote{integer64(s, 0), text(s, 1), text(s, 2), text(s, 3)});
    });
    data.objects = objects();
    return data;
}

// Runs the same query that fills MapPropertiesData::revision, so the two numbers can be compared
// without reading the properties again. The result is -1 when the map row is absent.
std::int64_t StoreReader::propertiesRevision() const {
    std::int64_t revision = -1;
    rows(kPropertiesRevisionQuery, [&](sqlite3_stmt* s) { revision = integer64(s, 0); });
    return revision;
}

MapPropertiesData StoreReader::mapProperties() const {
    MapPropertiesData data;
    // Read ahead of the content: if the store can change between the statements, the number is at
    // worst older than the rows, and a later comparison then asks for a new read instead of
    // keeping old rows.
    rows(kPropertiesRevisionQuery, [&](sqlite3_stmt* s) { data.revision = integer64(s, 0); });
    rows(kMapPropertiesQuery, [&](sqlite3_stmt* s) {
        data.name = MapNameInfo{text(s, 0), text(s, 1), text(s, 2), integer(s, 3), flag(s, 4)};
    });
    rows(kWorldInfoQuery, [&](sqlite3_stmt* s) {
        data.worldInfo.push_back(WorldInfoItem{text(s, 0), text(s, 1), text(s, 2)});
    });
    rows(kMapStringsQuery, [&](sqlite3_stmt* s) {
        data.strings.push_back(MapStringItem{text(s, 0), text(s, 1), flag(s, 2), text(s, 3)});
    });
    return data;
}

// Files each row under two keys, "subject/term" and the bare term. Rows (1, script, delay) and (2,
// team, delay) give "script/delay", "team/delay" and a "delay" that holds row 1.
std::map<std::string, EditorTerm> StoreReader::editorTerms() const {
    std::map<std::string, EditorTerm> terms;
    rows(kEditorTermsQuery, [&](sqlite3_stmt* s) {
        EditorTerm term{text(s, 0), text(s, 1), text(s, 2), text(s, 3)};
        // The two inserts settle duplicates in opposite ways: a repeated subject and term pair
        // takes the later row here, while try_emplace leaves an existing bare key alone. The
        // second depends on the query's ORDER BY id.
        terms.insert_or_assign(term.subject + "/" + term.term, term);
        // The bare term keeps the row of the lowest id.
        terms.try_emplace(term.term, term);
    });
    return terms;
}

// An empty optional means there was no row, which a caller can tell apart from a row full of
// zeros. The size presets arrive as one comma-separated text, and entries that do not read as
// integers are left out of the list.
std::optional<NewMapDefaults> StoreReader::newMapDefaults() const {
    std::optional<NewMapDefaults> result;
    rows(kNewMapQuery, [&](sqlite3_stmt* s) {
        result = NewMapDefaults{
            integer(s, 0), integer(s, 1), integer(s, 2), real(s, 3),    text(s, 4),
            integer(s, 5), integer(s, 6), integer(s, 7), integer(s, 8), commaSeparatedIntegers(text(s, 9))};
    });
    return result;
}

TerrainTexturePalette StoreReader::terrainTextures() const {
    TerrainTexturePalette palette;
    rows(kTerrainTexturesQuery, [&](sqlite3_stmt* s) {
        TerrainTextureItem item{text(s, 0), text(s, 1),    text(s, 2),    flag(s, 3),    flag(s, 4),
                                flag(s, 5), integer(s, 6), integer(s, 7), integer(s, 8), text(s, 9)};
        Bytes thumbnail = blob(s, 10);
        // Only a blob of exactly 64 * 64 * 4 = 16384 bytes becomes a swatch, so code that draws
        // one can rely on full rows. With any other length the texture is still listed, just
        // without an entry in swatches.
        if (thumbnail.size() == TextureSwatch::kByteCount) {
            // This has to come before the item is moved into the list below, because the move may
            // leave item.name empty. With repeated names the last usable thumbnail wins, while
            // textures keeps every row.
            palette.swatches.insert_or_assign(item.name, TextureSwatch{std::move(thumbnail)});
        }
        palette.textures.push_back(std::move(item));
    });
    return palette;
}

// Gives -1 without a usage row, the same value a default TextureUsage carries, so "no row"
// compares equal on both sides.
std::int64_t StoreReader::textureUsageRevision() const {
    std::int64_t revision = -1;
    rows(kTextureUsageRevisionQuery, [&](sqlite3_stmt* s) { revision = integer64(s, 0); });
    return revision;
}

// The usage row and the refusals come from separate tables. A missing usage row leaves revision at
// -1 but does not stop the refusals from being read, so callers should look at revision before
// using the percentage or the note.
TextureUsage StoreReader::textureUsage() const {
    TextureUsage usage;
    rows(kTextureUsageQuery, [&](sqlite3_stmt* s) {
        usage.revision = integer64(s, 0);
        usage.atlasPercent = integer(s, 1);
        usage.closestNote = text(s, 2);
    });
    rows(kTextureRefusalsQuery,
         [&](sqlite3_stmt* s) { usage.refusals.insert_or_assign(text(s, 0), text(s, 1)); });
    return usage;
}

}  // namespace qor_app
