/*
 * Describes the SQL tables for objects placed on a map, their properties and links, and the
 * models, parts and textures used to draw them. As elsewhere in the store, the tag's type selects
 * an overload and the description is built on the first call. Object and model rows have a plain
 * primary key, while the remaining tables use generated ids. Properties refer to objects through
 * object_id, and objects and parts refer to models through model_id; these are ordinary columns,
 * so writers must keep them consistent.
 */
#include "core/store/rows_objects.h"

namespace qor_editor {

// color is stored on the object as well as in map_players. Changing a player's row does not alter
// the objects, so code that recolours a player has to update the object rows too.
const sql::Table<MapObjectRow>& tableOf(sql::RowTag<MapObjectRow>) {
    using R = MapObjectRow;
    // z and height are two columns bound to two members; writing one does not adjust the other.
    // The tint has three channels and no alpha, unlike the water colour in map.
    static const sql::Table<R> table{"map_objects",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("template_name", &R::template_name),
                                         sql::column("kind", &R::kind),
                                         sql::column("x", &R::x),
                                         sql::column("y", &R::y),
                                         sql::column("z", &R::z),
                                         sql::column("height", &R::height),
                                         sql::column("angle", &R::angle),
                                         sql::column("flags", &R::flags),
                                         sql::column("model_id", &R::model_id),
                                         sql::column("owner", &R::owner),
                                         sql::column("color", &R::color),
                                         sql::column("start", &R::start),
                                         sql::column("scale", &R::scale),
                                         sql::column("tint_r", &R::tint_r),
                                         sql::column("tint_g", &R::tint_g),
                                         sql::column("tint_b", &R::tint_b),
                                     }};
    return table;
}

// The table is map_object_properties, although the type name is close to MapPropertiesRow, which
// is stored in map_properties. Each property is one row, so an object with five properties has
// five rows sharing an object_id.
const sql::Table<MapPropertyRow>& tableOf(sql::RowTag<MapPropertyRow>) {
    using R = MapPropertyRow;
    // The pair of object_id and key is not declared unique here. Code that sets a property has to
    // update the existing row, or remove it, if a key is to occur once per object.
    static const sql::Table<R> table{"map_object_properties",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("object_id", &R::object_id),
                                         sql::column("key", &R::key),
                                         sql::column("type", &R::type),
                                         sql::column("value", &R::value),
                                     }};
    return table;
}

// Each model has its own state and message, so one can fail without affecting the rows of others.
// The models_loaded column in map is stored separately and does not follow changes made here.
const sql::Table<MapModelRow>& tableOf(sql::RowTag<MapModelRow>) {
    using R = MapModelRow;
    static const sql::Table<R> table{"map_models",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("state", &R::state),
                                         sql::column("message", &R::message),
                                         sql::column("min_x", &R::min_x),
                                         sql::column("min_y", &R::min_y),
                                         sql::column("min_z", &R::min_z),
                                         sql::column("max_x", &R::max_x),
                                         sql::column("max_y", &R::max_y),
                                         sql::column("max_z", &R::max_z),
                                     }};
    return table;
}

// Compared with ModelPartRow, this row adds model_id and leaves out mesh, bone, skinned and
// hidden. The model_id lets parts of many models share one table, so a reader that wants one model
// must filter by it.
const sql::Table<MapModelPartRow>& tableOf(sql::RowTag<MapModelPartRow>) {
    using R = MapModelPartRow;
    static const sql::Table<R> table{"map_model_parts",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("model_id", &R::model_id),
                                         sql::column("texture", &R::texture),
                                         sql::column("blend", &R::blend),
                                         sql::column("house_color", &R::house_color),
                                         sql::column("two_sided", &R::two_sided),
                                         sql::column("vertices", &R::vertices),
                                         sql::column("indices", &R::indices),
                                     }};
    return table;
}

// The columns match those of model_textures, but the struct and table are different, so rows
// written through one description do not appear in the other. There is no model_id, so a texture
// row is not tied to a single model.
const sql::Table<MapModelTextureRow>& tableOf(sql::RowTag<MapModelTextureRow>) {
    using R = MapModelTextureRow;
    static const sql::Table<R> table{"map_model_textures",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("width", &R::width),
                                         sql::column("height", &R::height),
                                         sql::column("rgba", &R::rgba),
                                     }};
    return table;
}

// The two ends have separate columns, so a link from 4 to 9 is stored differently from one from 9
// to 4. Finding every link that touches an object means checking both from_id and to_id.
const sql::Table<MapLinkRow>& tableOf(sql::RowTag<MapLinkRow>) {
    using R = MapLinkRow;
    // Neither end is declared as a foreign key in this list. Code that deletes an object has to
    // remove or tolerate links that still carry its id.
    static const sql::Table<R> table{"map_links",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("kind", &R::kind),
                                         sql::column("from_id", &R::from_id),
                                         sql::column("to_id", &R::to_id),
                                     }};
    return table;
}

}  // namespace qor_editor
