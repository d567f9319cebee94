/*
 * Moves and compares the map's layer texts as one value; full equality is the two-file comparison
 * plus the triggers.
 */
#include "core/layer/layer_files.h"

#include <utility>

namespace qor_editor {

// std::exchange puts a default-built value into each source member, because a plain std::string
// move leaves the source's content unspecified.
LayerFiles::LayerFiles(LayerFiles&& other) noexcept
    : ini(std::exchange(other.ini, ini::Document{})),
      strings(std::exchange(other.strings, MapStrings{})),
      triggers(std::exchange(other.triggers, std::string{})) {}

LayerFiles& LayerFiles::operator=(LayerFiles&& other) noexcept {
    if (this != &other) {
        ini = std::exchange(other.ini, ini::Document{});
        strings = std::exchange(other.strings, MapStrings{});
        triggers = std::exchange(other.triggers, std::string{});
    }
    return *this;
}

bool LayerFiles::operator==(const LayerFiles& other) const {
    return sameLayerTexts(other) && triggers == other.triggers;
}

bool LayerFiles::sameLayerTexts(const LayerFiles& other) const {
    return ini == other.ini && strings == other.strings;
}

}  // namespace qor_editor
