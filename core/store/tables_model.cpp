/*
 * Maps a model's summary row and its parts, bones, textures and animations to SQL tables. A
 * row-type tag picks the overload, which builds its description once and returns the same
 * reference afterwards. The functions are independent of each other and need no call order. Part,
 * bone, texture and animation rows have no column naming a model, so code that switches models has
 * to replace them to avoid mixing two models.
 */
#include "core/store/rows_model.h"

namespace qor_editor {

// frame_count and frame_rate also exist per animation in model_animations. The values here are
// separate copies, so a change of animation has to write them along with it.
const sql::Table<ModelRow>& tableOf(sql::RowTag<ModelRow>) {
    using R = ModelRow;
    // The bounds are six scalars and sizes are left to the reader: min_x of -2 and max_x of 3 give
    // an extent of 5 along x.
    static const sql::Table<R> table{"model",
                                     {
                                         sql::primaryKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("state", &R::state),
                                         sql::column("message", &R::message),
                                         sql::column("revision", &R::revision),
                                         sql::column("bone_count", &R::bone_count),
                                         sql::column("animation", &R::animation),
                                         sql::column("frame_count", &R::frame_count),
                                         sql::column("frame_rate", &R::frame_rate),
                                         sql::column("pose", &R::pose),
                                         sql::column("visible", &R::visible),
                                         sql::column("min_x", &R::min_x),
                                         sql::column("min_y", &R::min_y),
                                         sql::column("min_z", &R::min_z),
                                         sql::column("max_x", &R::max_x),
                                         sql::column("max_y", &R::max_y),
                                         sql::column("max_z", &R::max_z),
                                     }};
    return table;
}

// texture and bone are ordinary columns without a declared foreign key. A part can therefore refer
// to something that has no row in the other tables, and readers must cope with a lookup that finds
// nothing.
const sql::Table<ModelPartRow>& tableOf(sql::RowTag<ModelPartRow>) {
    using R = ModelPartRow;
    static const sql::Table<R> table{"model_parts",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("mesh", &R::mesh),
                                         sql::column("texture", &R::texture),
                                         sql::column("bone", &R::bone),
                                         sql::column("skinned", &R::skinned),
                                         sql::column("two_sided", &R::two_sided),
                                         sql::column("hidden", &R::hidden),
                                         sql::column("blend", &R::blend),
                                         sql::column("house_color", &R::house_color),
                                         sql::column("vertices", &R::vertices),
                                         sql::column("indices", &R::indices),
                                     }};
    return table;
}

const sql::Table<ModelBoneRow>& tableOf(sql::RowTag<ModelBoneRow>) {
    using R = ModelBoneRow;
    // idx is stored apart from the generated id because the two need not match. After rows are
    // deleted and inserted again, ids may continue at 41 while idx repeats the earlier numbers, so
    // bone numbers should be looked up by idx.
    static const sql::Table<R> table{"model_bones",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("idx", &R::idx),
                                         sql::column("name", &R::name),
                                         sql::column("parent", &R::parent),
                                     }};
    return table;
}

const sql::Table<ModelTextureRow>& tableOf(sql::RowTag<ModelTextureRow>) {
    using R = ModelTextureRow;
    // Pixel data alone does not tell the image's shape: at one byte per channel, 8 by 2 and 4 by 4
    // pixels both take 64 bytes. width and height must therefore be written together with rgba.
    static const sql::Table<R> table{"model_textures",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("width", &R::width),
                                         sql::column("height", &R::height),
                                         sql::column("rgba", &R::rgba),
                                     }};
    return table;
}

const sql::Table<ModelAnimationRow>& tableOf(sql::RowTag<ModelAnimationRow>) {
    using R = ModelAnimationRow;
    // Playing time is not stored but follows from two columns: 60 frames at 30 per second last
    // about 2 seconds. Code that divides must first rule out a frame_rate of zero.
    static const sql::Table<R> table{"model_animations",
                                     {
                                         sql::autoincrementKey("id", &R::id),
                                         sql::column("name", &R::name),
                                         sql::column("frame_count", &R::frame_count),
                                         sql::column("frame_rate", &R::frame_rate),
                                     }};
    return table;
}

}  // namespace qor_editor
