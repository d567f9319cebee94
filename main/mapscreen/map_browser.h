#pragma once

// The whole Maps mode: a sidebar with a search field and the core's map list
// (game and user maps), beside the map screen. Choosing a row opens its map;
// nothing else is sent.

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "main/shell/store/map_scene.h"

class QLineEdit;
class QListWidget;

namespace qor_app {

class ContentView;
class EditorModel;
class MapScreen;

class MapBrowser : public QWidget {
    Q_OBJECT
public:
    explicit MapBrowser(EditorModel& model, QWidget* parent = nullptr);

    // The entries whose name holds the search text, case ignored, in list order.
    static std::vector<MapListItem> shownMaps(const std::vector<MapListItem>& maps, const QString& search);

    MapScreen* mapScreen() const { return screen_; }
    std::optional<std::int64_t> selection() const { return selection_; }

private:
    void fillList();
    void choose(std::optional<std::int64_t> id);

    EditorModel& model_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    MapScreen* screen_ = nullptr;
    std::optional<std::int64_t> selection_;
};

// Puts the map browser into the window's Maps slot and hands the window the
// New Map and Map Properties sheets.
MapBrowser* installMapBrowser(EditorModel& model, ContentView& window);

}  // namespace qor_app
