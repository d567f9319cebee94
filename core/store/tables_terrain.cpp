/*
 * Describes the SQL tables for map textures, terrain, texture usage and water, with one tableOf
 * overload for each row struct. The RowTag type chooses the overload, which builds its table on
 * first use and returns the same constant object from then on. Six of the tables declare their id
 * with autoincrementKey, while map_terrain_data and map_texture_usage use primaryKey, so code that
 * handles ids cannot treat all the tables alike. No function here reads or writes a row; they only
 * supply the mapping.
 */
#include "core/store/rows_terrain.h"

namespace qor_editor {

// Only id is a key, so the definition does not rule out two textures with the same name. Code that
// looks a texture up by name has to allow for that or prevent it when writing.
const sql::Table<MapTextureRow>& tableOf(sql::RowTag<MapTextureRow>) {
    using R = MapTextureRow;
    // The whole column list goes to the constructor together with the table name. The object is
    // const, so a column cannot be added later through it: a new struct member is mapped only once
    // it has an entry here.
    static const sql::Table<R> table{"map_textures",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("width", &R::width),
                                         sql::column("height", &R::height),
                                         sql::column("rgba", &R::rgba),
                                     }};
    return table;
}

// The key is id, not the pair of x and y. A second row with the same x and y is not excluded by
// this list, so replacing a piece of terrain means finding its old row rather than relying on a
// key clash.
const sql::Table<MapTerrainRow>& tableOf(sql::RowTag<MapTerrainRow>) {
    using R = MapTerrainRow;
    // The entries name their members explicitly, so their order need not follow the order in the
    // struct. That is why impassable_indices can stand after revision, apart from indices, and
    // still reach the right member.
    static const sql::Table<R> table{"map_terrain",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("x", &R::x),
                                         sql::column("y", &R::y),
                                         sql::column("vertices", &R::vertices),
                                         sql::column("indices", &R::indices),
                                         sql::column("revision", &R::revision),
                                         sql::column("impassable_indices", &R::impassable_indices),
                                     }};
    return table;
}

// The id is declared with primaryKey, unlike the autoincrementKey of map_terrain above. Changing
// one for the other alters how the table's ids are declared, not just the spelling of the entry.
const sql::Table<MapTerrainDataRow>& tableOf(sql::RowTag<MapTerrainDataRow>) {
    using R = MapTerrainDataRow;
    // Two spellings occur in this list: repaired_indices ends one way, tile_indexes and its
    // neighbours the other. Hand-written SQL must repeat each string exactly, because the compiler
    // does not check column names inside a query text.
    static const sql::Table<R> table{"map_terrain_data",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("height_map_version", &R::height_map_version),
                                         sql::column("blend_tile_version", &R::blend_tile_version),
                                         sql::column("bitmap_tile_count", &R::bitmap_tile_count),
                                         sql::column("blend_tile_count", &R::blend_tile_count),
                                         sql::column("cliff_info_count", &R::cliff_info_count),
                                         sql::column("edge_tile_count", &R::edge_tile_count),
                                         sql::column("repaired_indices", &R::repaired_indices),
                                         sql::column("stored_cliff_cells", &R::stored_cliff_cells),
                                         sql::column("rule_cliff_cells", &R::rule_cliff_cells),
                                         sql::column("painted_cells", &R::painted_cells),
                                         sql::column("tile_indexes", &R::tile_indexes),
                                         sql::column("blend_tile_indexes", &R::blend_tile_indexes),
                                         sql::column("extra_blend_indexes", &R::extra_blend_indexes),
                                         sql::column("cliff_info_indexes", &R::cliff_info_indexes),
                                         sql::column("cell_cliff_state", &R::cell_cliff_state),
                                         sql::column("blend_tile_tiles", &R::blend_tile_tiles),
                                         sql::column("cliff_info_tiles", &R::cliff_info_tiles),
                                     }};
    return table;
}

// The alias R is local to each function, so entries such as width look the same here as in
// map_textures but bind to a different struct. An entry copied between functions follows the alias
// of its new home and fails to compile if that struct lacks the member.
const sql::Table<MapTerrainClassRow>& tableOf(sql::RowTag<MapTerrainClassRow>) {
    using R = MapTerrainClassRow;
    static const sql::Table<R> table{"map_terrain_classes",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("edge", &R::edge),
                                         sql::column("name", &R::name),
                                         sql::column("first_tile", &R::first_tile),
                                         sql::column("num_tiles", &R::num_tiles),
                                         sql::column("width", &R::width),
                                         sql::column("cells", &R::cells),
                                     }};
    return table;
}

// SQL promises no row order without ORDER BY, so a reader that needs the boundaries in sequence
// has to sort by position, which is an ordinary column here.
const sql::Table<MapTerrainBoundaryRow>& tableOf(sql::RowTag<MapTerrainBoundaryRow>) {
    using R = MapTerrainBoundaryRow;
    static const sql::Table<R> table{"map_terrain_boundaries",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("position", &R::position),
                                         sql::column("x", &R::x),
                                         sql::column("y", &R::y),
                                     }};
    return table;
}

const sql::Table<MapTextureUsageRow>& tableOf(sql::RowTag<MapTextureUsageRow>) {
    using R = MapTextureUsageRow;
    // atlas_area, atlas_area_total and atlas_percent are three separate columns, and the mapping
    // derives none from the others. Code that updates an area has to write the matching percentage
    // too, or the row contradicts itself.
    static const sql::Table<R> table{"map_texture_usage",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("source_tiles", &R::source_tiles),
                                         sql::column("texture_classes", &R::texture_classes),
                                         sql::column("atlas_slots", &R::atlas_slots),
                                         sql::column("atlas_area", &R::atlas_area),
                                         sql::column("atlas_area_total", &R::atlas_area_total),
                                         sql::column("atlas_percent", &R::atlas_percent),
                                         sql::column("atlas_fits", &R::atlas_fits),
                                         sql::column("blend_tiles", &R::blend_tiles),
                                         sql::column("closest_limit", &R::closest_limit),
                                         sql::column("closest_percent", &R::closest_percent),
                                         sql::column("closest_note", &R::closest_note),
                                         sql::column("revision", &R::revision),
                                     }};
    return table;
}

// With a numbered id as the only key, several refusals can carry the same name, for example one
// for each texture_limit.
const sql::Table<MapTextureRefusalRow>& tableOf(sql::RowTag<MapTextureRefusalRow>) {
    using R = MapTextureRefusalRow;
    static const sql::Table<R> table{"map_texture_refusals",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("texture_limit", &R::texture_limit),
                                         sql::column("note", &R::note),
                                     }};
    return table;
}

// vertices and indices repeat column names from map_terrain, but the two tables are described
// separately. Changing how one struct stores its geometry does not change the other.
const sql::Table<MapWaterRow>& tableOf(sql::RowTag<MapWaterRow>) {
    using R = MapWaterRow;
    static const sql::Table<R> table{"map_water",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("river", &R::river),
                                         sql::column("height", &R::height),
                                         sql::column("vertices", &R::vertices),
                                         sql::column("indices", &R::indices),
                                     }};
    return table;
}

}  // namespace qor_editor
