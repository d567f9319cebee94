/*
 * Converts the map screen's panes to stored words and captions, and reads a stored word back by
 * comparing it with what rawValue gives for each pane.
 */
#include "main/mapscreen/map_pane.h"

namespace qor_app {

std::string_view rawValue(MapPane pane) {
    switch (pane) {
        case MapPane::map:
            return "Map";
        case MapPane::triggers:
            return "Triggers";
        case MapPane::scripts:
            return "Scripts";
    }
    return "Map";
}

// Only scripts differs: "Scripts" is stored, "Legacy scripts" is shown.
std::string_view title(MapPane pane) { return pane == MapPane::scripts ? "Legacy scripts" : rawValue(pane); }

std::optional<MapPane> mapPaneFromRaw(std::string_view raw) {
    for (MapPane pane : kMapPanes) {
        if (rawValue(pane) == raw) {
            return pane;
        }
    }
    return std::nullopt;
}

}  // namespace qor_app
