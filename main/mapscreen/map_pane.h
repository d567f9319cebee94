#pragma once

// The three panes of the map screen, in picker order. The raw value is what
// the "mapPane" default stores.

#include <array>
#include <optional>
#include <string_view>

namespace qor_app {

enum class MapPane { map, triggers, scripts };

inline constexpr std::array<MapPane, 3> kMapPanes = {MapPane::map, MapPane::triggers, MapPane::scripts};
inline constexpr const char* kMapPaneKey = "mapPane";

std::string_view rawValue(MapPane pane);
std::string_view title(MapPane pane);
// Exactly the three raw values, case-sensitive.
std::optional<MapPane> mapPaneFromRaw(std::string_view raw);

}  // namespace qor_app
