#include "main/mapscreen/polygon_list.h"

#include "main/mapscreen/shared_values.h"
#include "main/shell/editor_command.h"

namespace qor_app {

PolygonListing polygonListing(const PolygonTriggerEditorState& editor,
                              const std::vector<MapPolygonTrigger>& all) {
    PolygonListing listing;
    listing.waterOnly = !editor.visible && editor.waterVisible;
    listing.listed.reserve(all.size());
    for (const MapPolygonTrigger& polygon : all) {
        if (!listing.waterOnly || polygon.water) {
            listing.listed.push_back(&polygon);
        }
    }
    return listing;
}

std::vector<const MapPolygonTrigger*> shownPolygons(const std::vector<const MapPolygonTrigger*>& listed,
                                                    const QString& search) {
    // Only spaces and tabs are trimmed: a line break stays part of the search.
    qsizetype begin = 0;
    qsizetype end = search.size();
    auto blank = [&](qsizetype i) { return search[i] == QLatin1Char(' ') || search[i] == QLatin1Char('\t'); };
    while (begin < end && blank(begin)) {
        ++begin;
    }
    while (end > begin && blank(end - 1)) {
        --end;
    }
    if (begin == end) {
        return listed;
    }
    const QString needle = search.mid(begin, end - begin);
    std::vector<const MapPolygonTrigger*> shown;
    for (const MapPolygonTrigger* polygon : listed) {
        if (QString::fromStdString(polygon->name).contains(needle, Qt::CaseInsensitive)) {
            shown.push_back(polygon);
        }
    }
    return shown;
}

std::string polygonRowName(const MapPolygonTrigger& polygon) {
    return polygon.name.empty() ? "(no name)" : polygon.name;
}

std::string waterHeightText(const MapPolygonTrigger& polygon) {
    return polygon.points.empty() ? "0" : fixedDecimals(polygon.points.front()[2], 0);
}

std::string pointRowText(int index, const Vec3& point) {
    return commandInteger(index) + ":  " + fixedDecimals(point[0], 0) + ", " + fixedDecimals(point[1], 0) +
           ", " + fixedDecimals(point[2], 0);
}

std::string polygonStateText(const MapPolygonTrigger& polygon) {
    if (polygon.added) {
        return "Added in this session";
    }
    return polygon.changed ? "Changed in this session" : "As the map has it";
}

}  // namespace qor_app
