/*
 * Holds the full map list and exposes the entries that pass the search through shown_, a list of
 * indices into maps_. setMaps() and setSearch() store their input and leave it to refilter() to
 * reset the model, which makes a view drop its selection, so the owner has to put that back.
 * names_ runs parallel to maps_, so names are converted once per list and not for each search or
 * paint.
 */
#include "main/mapscreen/map_list_model.h"

#include <algorithm>

#include "main/shell/accessibility_lookup.h"

namespace qor_app {

bool MapListModel::shows(const QString& name, const QString& search) {
    return search.isEmpty() || name.contains(search, Qt::CaseInsensitive);
}

std::vector<MapListItem> MapListModel::shownMaps(const std::vector<MapListItem>& maps, const QString& search) {
    std::vector<MapListItem> shown;
    for (const MapListItem& map : maps) {
        if (shows(QString::fromStdString(map.name), search)) {
            shown.push_back(map);
        }
    }
    return shown;
}

QString MapListModel::fileKind(const std::string& path) {
    const QString text = QString::fromStdString(path);
    // Either kind of slash ends the folder part, and a missing one gives -1. "Maps/A.QORMAP" has
    // its slash at 4 and its dot at 6, so the result is ".qormap"; "My.Maps/a" has its last dot
    // before the slash and gives nothing.
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the file name ("Maps/.hidden") is no extension.
    if (dot <= slash + 1) {
        return {};
    }
    return text.mid(dot).toLower();
}

void MapListModel::setMaps(std::vector<MapListItem> maps) {
    // An equal list causes no reset, so the view keeps its selection.
    if (maps == maps_) {
        return;
    }
    maps_ = std::move(maps);
    names_.clear();
    names_.reserve(static_cast<qsizetype>(maps_.size()));
    for (const MapListItem& map : maps_) {
        names_ << QString::fromStdString(map.name);
    }
    // The reset is forced because equal indices can now mean other maps: three maps replaced by
    // three others give 0, 1, 2 both times.
    refilter(true);
}

void MapListModel::setSearch(const QString& search) {
    if (search == search_) {
        return;
    }
    search_ = search;
    refilter(false);
}

std::vector<int> MapListModel::filtered() const {
    std::vector<int> shown;
    shown.reserve(maps_.size());
    for (int i = 0; i < static_cast<int>(maps_.size()); ++i) {
        if (shows(names_[i], search_)) {
            shown.push_back(i);
        }
    }
    return shown;
}

void MapListModel::refilter(bool mapsChanged) {
    std::vector<int> shown = filtered();
    // A further letter that rules out no more rows leaves the view untouched.
    if (!mapsChanged && shown == shown_) {
        return;
    }
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

// The pointer leads into maps_, so it holds only until the next setMaps() that changes the list.
const MapListItem* MapListModel::map(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size())) {
        return nullptr;
    }
    return &maps_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

int MapListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant MapListModel::data(const QModelIndex& index, int role) const {
    // map() also checks the row, so the lookups in shown_ below stay in range; an invalid index
    // has row -1 and yields an empty value.
    const MapListItem* item = map(index.row());
    if (!item || index.column() != 0) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return names_[shown_[static_cast<std::size_t>(index.row())]];
        case Qt::ToolTipRole:
            return QString::fromStdString(item->path);
        case Qt::AccessibleDescriptionRole:
            return QString::fromStdString(item->source) + QStringLiteral(", ") + fileKind(item->path);
        case idRole:
            return QVariant::fromValue<qlonglong>(item->id);
        case sourceRole:
            return QString::fromStdString(item->source);
        case pathRole:
            return QString::fromStdString(item->path);
        case kindRole:
            return fileKind(item->path);
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("maps.item.") + names_[shown_[static_cast<std::size_t>(index.row())]];
        default:
            return {};
    }
}

}  // namespace qor_app
