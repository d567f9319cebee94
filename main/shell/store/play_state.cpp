/*
 * Supplies the display label of a player colour and the hashes of factions and colours, built from
 * the same fields their equality compares.
 */
#include "main/shell/store/play_state.h"

#include "main/shell/store/value_hash.h"

namespace qor_app {

std::string PlayerColorItem::label() const {
    // The size test leaves a bare "Color" whole instead of returning an empty label.
    if (name.starts_with("Color") && name.size() >= 6) {
        return name.substr(5);
    }
    return name;
}

}  // namespace qor_app

std::size_t std::hash<qor_app::FactionItem>::operator()(const qor_app::FactionItem& v) const {
    return qor_app::ValueHash().add(v.name).add(v.side).value();
}

std::size_t std::hash<qor_app::PlayerColorItem>::operator()(const qor_app::PlayerColorItem& v) const {
    return qor_app::ValueHash().add(v.index).add(v.name).add(v.rgb).value();
}
