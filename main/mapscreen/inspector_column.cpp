/*
 * Puts two panels into a stack, each in its own scroll area, and shows one of them according to
 * the map selection. Both are built once and stay alive; a selection change only switches the
 * page.
 */
#include "main/mapscreen/inspector_column.h"

#include <QScrollArea>

#include "main/mapscreen/polygon_panel.h"
#include "main/mapscreen/selection_inspector.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

QScrollArea* scrolled(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The content wraps to the column's width; it scrolls only downwards.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

}  // namespace

InspectorColumn::InspectorColumn(EditorModel& model, QWidget* parent)
    : QStackedWidget(parent), model_(model) {
    setObjectName(QStringLiteral("map.inspectorContent"));
    inspector_ = new SelectionInspector(model_);
    polygons_ = new PolygonPanel(model_);
    // The order of these two calls sets the page numbers follow() relies on: 0 for the inspector,
    // 1 for the polygons.
    addWidget(scrolled(inspector_, this));
    addWidget(scrolled(polygons_, this));
    connect(&model_, &EditorModel::mapSelectionChanged, this, &InspectorColumn::follow);
    // The signal reports only later changes.
    follow();
}

void InspectorColumn::follow() {
    setCurrentIndex(model_.mapSelection().empty() ? 1 : 0);
}

}  // namespace qor_app
