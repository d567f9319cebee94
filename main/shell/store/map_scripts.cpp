/*
 * Judges whether a map has scripts by its hints, not its players or nodes, and hashes hints over
 * their three fields.
 */
#include "main/shell/store/map_scripts.h"

#include <algorithm>

#include "main/shell/store/value_hash.h"

namespace qor_app {

// The topic "empty_play" does not count here, unlike in ScriptHint::isEmptyMap.
bool MapScripts::isEmpty() const {
    return std::ranges::any_of(hints, [](const ScriptHint& h) { return h.topic == "empty"; });
}

}  // namespace qor_app

std::size_t std::hash<qor_app::ScriptHint>::operator()(const qor_app::ScriptHint& v) const {
    return qor_app::ValueHash().add(v.topic).add(v.text).add(v.source).value();
}
