#pragma once

// The detail side of the Maps mode: the pane picker, the map area (the map
// view with the Triggers and Scripts panes and the open state over it), the
// placement bar, the layer switches, the help caption and the inspector
// column. It keeps only the pane and the three view-only switches; the rest
// it reads from the model, and it changes the core only by command lines.

#include <QFrame>
#include <QWidget>

#include <array>
#include <string>

#include "main/mapscreen/map_pane.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QToolButton;

class QVBoxLayout;

namespace qor_app {

class EditorModel;
class ElidingLabel;
class HelpMark;
class MapLoading;

class MapScreen : public QWidget {
    Q_OBJECT
public:
    // The caption under the layer row.
    static const QString& helpCaption();

    explicit MapScreen(EditorModel& model, QWidget* parent = nullptr);

    MapPane pane() const { return pane_; }
    // Only the pane (and its stored default) changes; nothing is sent.
    void setPane(MapPane pane);

    // The pane's stored default, Map for anything else.
    static MapPane storedPane();

    // Containers the later screens fill: the map view (always present, under
    // every pane), the Triggers and Scripts panes, the placement bar and the
    // inspector's content. Each has an empty vertical layout.
    QWidget* mapViewSlot() const { return mapViewSlot_; }
    QWidget* triggersSlot() const { return triggersSlot_; }
    QWidget* scriptsSlot() const { return scriptsSlot_; }
    QWidget* placementBarSlot() const { return placementSlot_; }
    QWidget* inspectorSlot() const { return inspectorSlot_; }
    QWidget* inspectorColumn() const { return inspector_; }

    // View-only layer switches; the map view follows viewSwitchesChanged.
    bool showModels() const { return showModels_; }
    bool showMarkers() const { return showMarkers_; }
    bool showWater() const { return showWater_; }
    void setShowModels(bool on);
    void setShowMarkers(bool on);
    void setShowWater(bool on);

    // Whether the inspector column's conditions hold now.
    bool inspectorWanted() const;
    // The user closed the column: clear the selection, switch the polygon layer off.
    void closeInspector();
    // The width kept for the inspector column beside the map in a screen this wide.
    static int inspectorWidth(int screenWidth);

signals:
    void paneChanged(qor_app::MapPane pane);
    void viewSwitchesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildPaneRow();
    QWidget* buildMapArea();
    QWidget* buildLayerRow();
    QWidget* buildInspector();
    void refresh();
    void refreshLayerRow();

    EditorModel& model_;
    MapPane pane_ = MapPane::map;
    bool showModels_ = true;
    bool showMarkers_ = true;
    bool showWater_ = true;

    QButtonGroup* paneButtons_ = nullptr;
    QLabel* scriptCount_ = nullptr;
    QWidget* mapViewSlot_ = nullptr;
    QWidget* triggersSlot_ = nullptr;
    QWidget* scriptsSlot_ = nullptr;
    MapLoading* loading_ = nullptr;
    QLabel* stateText_ = nullptr;
    QWidget* placementSlot_ = nullptr;
    QWidget* layerRow_ = nullptr;
    QLabel* caption_ = nullptr;
    std::array<QCheckBox*, 5> layerBoxes_{};
    HelpMark* passabilityHelp_ = nullptr;
    HelpMark* polygonHelp_ = nullptr;
    QProgressBar* modelBar_ = nullptr;
    QLabel* modelText_ = nullptr;
    ElidingLabel* mapMessage_ = nullptr;
    QWidget* mapArea_ = nullptr;
    QWidget* inspectorArea_ = nullptr;
    QFrame* inspector_ = nullptr;
    QWidget* inspectorSlot_ = nullptr;
};

}  // namespace qor_app
