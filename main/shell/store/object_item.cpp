/*
 * Compares and looks up fields of an object template: changed() asks whether the map's layer
 * altered a field, and hashValue() folds the whole item into one number.
 */
#include "main/shell/store/object_item.h"

#include "main/shell/store/value_hash.h"

namespace qor_app {

bool ObjectItem::changed(std::string_view key) const {
    return mapChanged.contains(std::string(key));
}

// Must cover no field that operator== ignores, or equal items could hash differently.
std::size_t hashValue(const ObjectItem& item) {
    ValueHash h;
    h.add(item.name).add(item.definition).add(item.parent).add(item.side).add(item.editorSorting);
    h.add(item.buildable).add(item.model).add(item.muzzleFlashes).add(item.hiddenSubObjects);
    h.add(item.kindOf).add(item.sourceFile).add(item.line).add(item.layer).add(item.displayName);
    h.add(item.displayText).add(item.commandSet).add(item.buildCost).add(item.buildTime);
    h.add(item.scale).add(item.tint).add(item.maxHealth).add(item.armor).add(item.mapChanged);
    h.add(item.changedSlots).add(item.weapons).add(item.damages);
    return h.value();
}

}  // namespace qor_app
