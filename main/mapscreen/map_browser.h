#pragma once

// The whole Maps mode: a sidebar with a search field and the core's map list
// (game and user maps), beside the map screen. Choosing a row opens its map;
// nothing else is sent.

#include <QFont>
#include <QModelIndex>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

class QLineEdit;
class QListView;

namespace qor_app {

class ContentView;
class EditorModel;
class MapListModel;
class MapScreen;

// Where a map row draws its name and, under it, its source and file kind.
struct MapRowLayout {
    QRect name;
    QRect detail;
};
QFont mapRowDetailFont(QFont font);
int mapRowHeight(const QFont& font);
MapRowLayout mapRowLayout(const QFont& font, const QRect& row);

class MapBrowser : public QWidget {
    Q_OBJECT
public:
    explicit MapBrowser(EditorModel& model, QWidget* parent = nullptr);

    MapScreen* mapScreen() const { return screen_; }
    std::optional<std::int64_t> selection() const { return selection_; }

private:
    void refill();
    // The highlight goes with the map the core has open: its row, none when
    // the list lacks it.
    void followOpenMap();
    // The file of the map the window shows: one the core refused while its
    // error shows, else the open map's own file.
    std::string shownMapFile() const;
    void showSelection();
    void choose(const QModelIndex& row);

    EditorModel& model_;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    MapListModel* rows_ = nullptr;
    MapScreen* screen_ = nullptr;
    std::optional<std::int64_t> selection_;
    // The highlighted row's file: ids are renumbered whenever the core relists.
    std::string selectedPath_;
    // A row was chosen and the unsaved-changes question is still open.
    bool choosing_ = false;
    bool refilling_ = false;
};

// Puts the map browser into the window's Maps slot and hands the window the
// New Map and Map Properties sheets.
MapBrowser* installMapBrowser(EditorModel& model, ContentView& window);

}  // namespace qor_app
