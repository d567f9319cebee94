#pragma once

// What the polygon-trigger panel lists and the texts of its detail, kept
// apart from the widgets so they are tested without a display.

#include <QString>
#include <string>
#include <vector>

#include "main/shell/store/polygon_trigger.h"

namespace qor_app {

struct PolygonListing {
    // Only the water areas: the water tool is current and the layer is off.
    bool waterOnly = false;
    std::vector<const MapPolygonTrigger*> listed;

    std::string title() const { return waterOnly ? "Water areas" : "Polygon triggers"; }
    std::string helpTerm() const { return waterOnly ? "water" : "polygon_trigger"; }
};

PolygonListing polygonListing(const PolygonTriggerEditorState& editor,
                              const std::vector<MapPolygonTrigger>& all);

// The listed triggers whose name holds the search, trimmed of spaces and
// tabs, without regard to case; all of them for an empty search.
std::vector<const MapPolygonTrigger*> shownPolygons(const std::vector<const MapPolygonTrigger*>& listed,
                                                    const QString& search);

std::string polygonRowName(const MapPolygonTrigger& polygon);
// The height of the first point, "0" without points.
std::string waterHeightText(const MapPolygonTrigger& polygon);
std::string pointRowText(int index, const Vec3& point);
std::string polygonStateText(const MapPolygonTrigger& polygon);

}  // namespace qor_app
