/*
 * Turns the map's polygon triggers into what the panel shows: a listing filtered by layer, a
 * search over it, the texts of the detail, and a list model. Data runs from polygonListing through
 * shownPolygons to PolygonListModel::setRows. The first two pass pointers into the caller's
 * vector, which must stay unchanged until setRows has copied the rows out.
 */
#include "main/mapscreen/polygon_list.h"

#include <algorithm>

#include "main/mapscreen/shared_values.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"

namespace qor_app {

PolygonListing polygonListing(const PolygonTriggerEditorState& editor,
                              const std::vector<MapPolygonTrigger>& all) {
    PolygonListing listing;
    // With the polygon layer visible everything is listed, whatever the water flag; with both
    // flags off everything is listed too.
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
    // Both loops stop at begin == end, so a search of blanks alone counts as empty. For " lake "
    // they leave 1 to 5, "lake".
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

// The index is shown as given, counted from 0; the third coordinate is the height.
std::string pointRowText(int index, const Vec3& point) {
    return commandInteger(index) + ":  " + fixedDecimals(point[0], 0) + ", " + fixedDecimals(point[1], 0) +
           ", " + fixedDecimals(point[2], 0);
}

std::string polygonStateText(const MapPolygonTrigger& polygon) {
    // Added is tested first, so a new trigger that was then changed still reads as added.
    if (polygon.added) {
        return "Added in this session";
    }
    return polygon.changed ? "Changed in this session" : "As the map has it";
}

bool PolygonListModel::setRows(const std::vector<const MapPolygonTrigger*>& shown) {
    std::vector<PolygonRow> rows;
    rows.reserve(shown.size());
    for (const MapPolygonTrigger* polygon : shown) {
        rows.push_back({polygon->id, QString::fromStdString(polygonRowName(*polygon)),
                        QString::fromStdString(polygon->kindTitle()), static_cast<int>(polygon->points.size()),
                        polygon->changed});
    }
    // The four-iterator form also compares the lengths. Ids 1, 2, 3 turning into 1, 3 or 2, 1, 3
    // reset the model, while a new name for 2 updates row 1 alone.
    const bool sameIds = std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(),
                                    [](const PolygonRow& a, const PolygonRow& b) { return a.id == b.id; });
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return true;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!(rows[i] == rows_[i])) {
            rows_[i] = std::move(rows[i]);
            const QModelIndex at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }
    return false;
}

int PolygonListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PolygonListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const PolygonRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.name;
        case idRole:
            return QVariant::fromValue<qlonglong>(row.id);
        case kindRole:
            return row.kind;
        case pointsRole:
            return row.points;
        case changedRole:
            return row.changed;
        case accessibility::kAccessibilityIdentifierRole:
            // Built from the trigger's id, not its row, so it stays the same when a search or a
            // deletion shifts the rows.
            return QStringLiteral("polygons.row.") + QString::number(row.id);
        default:
            return {};
    }
}

}  // namespace qor_app
