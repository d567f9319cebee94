#include "core/layer/map_layer.h"

namespace qor_editor {

void MapLayer::refresh() {
    objects.clear();
    notes.clear();
    effectiveObjects.clear();
    commandSets.clear();
    buttons.clear();
    weapons.clear();
    newCommandSets.clear();
    newButtons.clear();
    newWeapons.clear();
}

}  // namespace qor_editor
