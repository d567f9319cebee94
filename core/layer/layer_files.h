#pragma once

#include <string>

#include "core/gamedata/ini_document.h"
#include "core/layer/map_strings.h"

namespace qor_editor {

// The map's own object-layer files as one value: the unit an undo step of the
// map document records and puts back whole.
struct LayerFiles {
    ini::Document ini;
    MapStrings strings;
    std::string triggers;

    LayerFiles() = default;
    LayerFiles(const LayerFiles&) = default;
    LayerFiles& operator=(const LayerFiles&) = default;
    // Moving leaves the source empty, not merely valid.
    LayerFiles(LayerFiles&& other) noexcept;
    LayerFiles& operator=(LayerFiles&& other) noexcept;
    ~LayerFiles() = default;

    bool operator==(const LayerFiles& other) const;
    // map.ini and map.str alike, whatever the triggers: the object layer's
    // own files, which the layer row's edited flag follows.
    bool sameLayerTexts(const LayerFiles& other) const;
};

}  // namespace qor_editor
