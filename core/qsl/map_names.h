#pragma once

#include <string_view>

namespace qsl {

// What the checker asks of the open map about quoted names. The base class
// knows every name, so a check without a map refuses only what the trigger
// set and the game's own tables can refuse. The checker never asks with an
// empty name; how names compare is the implementation's choice.
class MapNames {
public:
    MapNames() = default;
    MapNames(const MapNames&) = delete;
    MapNames& operator=(const MapNames&) = delete;
    virtual ~MapNames() = default;

    // A polygon trigger of that name.
    virtual bool hasArea(std::string_view name) const;
    virtual bool hasObjectType(std::string_view name) const;
    virtual bool hasLabel(std::string_view name) const;
};

// The one shared instance of the base class, used when no names are given.
const MapNames& everyNameExists();

}  // namespace qsl
