#pragma once

// The detail column of the object browser: one template's model state, the
// map's part in it, its game values, its facts, KindOf and source. It only
// shows; the browser does the sending.

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/store/object_item.h"

class QLabel;

namespace qor_app {

class EditorModel;
class MapObjectSection;
class ModelPreviewPanel;

class ObjectDetail : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(const std::string& name)>;

    ObjectDetail(EditorModel& model, ObjectItem item, Select select, QWidget* parent = nullptr);

    const ObjectItem& item() const { return item_; }
    // New values of the same template shown in the widgets already there;
    // false, with nothing changed, when its rows would differ, so the caller
    // builds a new detail.
    bool update(const ObjectItem& item);

private:
    void showFacts();

    EditorModel& model_;
    ObjectItem item_;
    Select select_;
    ModelPreviewPanel* preview_ = nullptr;
    MapObjectSection* section_ = nullptr;
    // Each label with what it shows of the template.
    std::vector<std::pair<QLabel*, QString (*)(const ObjectItem&)>> facts_;
};

// The read-only values a map can change, as the game has them, with the
// command set as a grid without slot menus.
QWidget* makeGameValues(EditorModel& model, const ObjectItem& item, QWidget* parent);

}  // namespace qor_app
