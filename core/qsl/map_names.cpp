/*
 * Accepts any name unless a derived class overrides the look-up, and builds the shared instance on
 * first use.
 */
#include "core/qsl/map_names.h"

namespace qsl {

bool MapNames::hasArea(std::string_view) const {
    return true;
}

bool MapNames::hasObjectType(std::string_view) const {
    return true;
}

bool MapNames::hasLabel(std::string_view) const {
    return true;
}

const MapNames& everyNameExists() {
    static const MapNames instance;
    return instance;
}

}  // namespace qsl
