#pragma once

// The map browser's rows: the core's map list, filtered by the search text,
// as a list model the sidebar's view draws with its delegate. Filtering only
// picks indices into the list; no row is made per keystroke.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

#include "main/shell/store/map_scene.h"

namespace qor_app {

class MapListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        idRole = Qt::UserRole + 1,
        sourceRole,
        pathRole,
        // What tells a map's files apart: ".map" or ".qormap".
        kindRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Only the name is searched, case ignored; an empty search shows all.
    static bool shows(const QString& name, const QString& search);
    // The entries whose name holds the search text, in list order.
    static std::vector<MapListItem> shownMaps(const std::vector<MapListItem>& maps, const QString& search);
    // The file's extension as the user knows it, lower case; empty without one.
    static QString fileKind(const std::string& path);

    // Each replaces the rows only when what is shown changes.
    void setMaps(std::vector<MapListItem> maps);
    void setSearch(const QString& search);

    const MapListItem* map(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<int> filtered() const;
    void refilter(bool mapsChanged);

    std::vector<MapListItem> maps_;
    QStringList names_;
    QString search_;
    std::vector<int> shown_;
};

}  // namespace qor_app
