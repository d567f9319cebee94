#pragma once

// The content of the map screen's inspector column: the selection inspector
// while placed objects are selected, the polygon-trigger panel otherwise.

#include <QStackedWidget>

namespace qor_app {

class EditorModel;
class PolygonPanel;
class SelectionInspector;

class InspectorColumn : public QStackedWidget {
    Q_OBJECT
public:
    explicit InspectorColumn(EditorModel& model, QWidget* parent = nullptr);

    SelectionInspector* inspector() const { return inspector_; }
    PolygonPanel* polygons() const { return polygons_; }

private:
    void follow();

    EditorModel& model_;
    SelectionInspector* inspector_ = nullptr;
    PolygonPanel* polygons_ = nullptr;
};

}  // namespace qor_app
