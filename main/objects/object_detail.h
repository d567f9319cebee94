#pragma once

// The detail column of the object browser: one template's model state, the
// map's part in it, its game values, its facts, KindOf and source. It only
// shows; the browser does the sending.

#include <QWidget>

#include <functional>
#include <string>

#include "main/shell/store/object_item.h"

class QLabel;

namespace qor_app {

class EditorModel;

class ObjectDetail : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(const std::string& name)>;

    ObjectDetail(EditorModel& model, ObjectItem item, Select select, QWidget* parent = nullptr);

    const ObjectItem& item() const { return item_; }

private:
    void showModelState();

    EditorModel& model_;
    ObjectItem item_;
    Select select_;
    QLabel* modelState_ = nullptr;
};

// The read-only values a map can change, as the game has them, with the
// command set as a grid without slot menus.
QWidget* makeGameValues(EditorModel& model, const ObjectItem& item, QWidget* parent);

}  // namespace qor_app
