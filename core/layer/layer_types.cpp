/*
 * Gives the layer enums their fixed lowercase words, as views of string literals that stay valid
 * for the whole run.
 */
#include "core/layer/layer_types.h"

namespace qor_editor {

std::string_view layerKindName(LayerKind kind) {
    // With no default case, a compiler that checks switches can warn when a new enumerator has no
    // name here.
    switch (kind) {
        case LayerKind::copy:
            return "copy";
        case LayerKind::override:
            return "override";
        case LayerKind::map:
            return "map";
    }
    return "";
}

std::string_view setLayerName(SetLayer layer) {
    switch (layer) {
        case SetLayer::game:
            return "game";
        case SetLayer::override:
            return "override";
        case SetLayer::map:
            return "map";
    }
    return "";
}

std::string_view noteLevelName(NoteLevel level) {
    return level == NoteLevel::error ? "error" : "warning";
}

}  // namespace qor_editor
