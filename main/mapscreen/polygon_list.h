#pragma once

// What the polygon-trigger panel lists and the texts of its detail, kept
// apart from the widgets so they are tested without a display.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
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

// What one row of the list shows.
struct PolygonRow {
    std::int64_t id = 0;
    QString name;  // "(no name)" for an empty name
    QString kind;
    int points = 0;
    bool changed = false;

    bool operator==(const PolygonRow&) const = default;
};

// The shown triggers as the list's rows. A publication that keeps the same
// triggers in the same order only changes the rows' data, so the view keeps
// its scroll position and selection; only another set of rows resets it.
class PolygonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        idRole = Qt::UserRole,
        kindRole = Qt::UserRole + 1,
        pointsRole,
        changedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // True when the rows were replaced rather than changed in place.
    bool setRows(const std::vector<const MapPolygonTrigger*>& shown);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<PolygonRow> rows_;
};

}  // namespace qor_app
