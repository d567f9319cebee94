#pragma once

// The editor's one window: the objects or the maps screen by mode, under a
// toolbar with the game-folder menu, the mode switch, the status line and the
// play controls; it hosts the three map sheets and the core-error alert. It
// reads the model and acts only through the model's actions.

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

#include "main/shell/editor_mode.h"

class QAction;
class QButtonGroup;
class QCloseEvent;
class QDialog;
class QMessageBox;
class QStackedWidget;
class QToolButton;

namespace qor_app {

class EditorModel;
class StatusText;

enum class MapSheet { save, newMap, mapProperties };

class ContentView : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 1000;
    static constexpr int kMinimumHeight = 600;

    explicit ContentView(EditorModel& model, QWidget* parent = nullptr);

    EditorMode mode() const { return mode_; }
    // Switches the screen and remembers the mode under "editorMode".
    void setMode(EditorMode mode);

    // The screens of later steps take the place of the empty frame of their
    // mode; the frame (or an earlier screen) is deleted.
    void setScreen(EditorMode mode, QWidget* screen);
    QWidget* screen(EditorMode mode) const;
    // Where the play controls go in the toolbar (an empty box until then).
    QWidget* playControlsSlot() const { return playSlot_; }
    // A sheet is made when its model flag turns on and opened window-modal;
    // closing it by any means clears the flag.
    using SheetFactory = std::function<QDialog*(QWidget* parent)>;
    void setSheetFactory(MapSheet sheet, SheetFactory factory);

    StatusText* statusText() const { return status_; }
    // "Hide Sidebar" or "Show Sidebar" for the shown screen's sidebar; the
    // toolbar's sidebar button and the View menu item both trigger it.
    QAction* sidebarAction() const { return sidebar_; }
    // Brings the action's text up to the sidebar as it is now (a drag of
    // the divider changes it too).
    void showSidebarState();

signals:
    void modeChanged(qor_app::EditorMode mode);

protected:
    // The close button, the window manager's close and Quit ask first when
    // the open map has unsaved edits.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void toggleSidebar();
    void showStatus();
    void showCoreError();
    void followSheetFlag(MapSheet sheet);
    bool sheetFlag(MapSheet sheet) const;
    void clearSheetFlag(MapSheet sheet);

    EditorModel& model_;
    EditorMode mode_ = EditorMode::objects;
    QStackedWidget* screens_ = nullptr;
    std::array<QWidget*, 2> screenPages_{};
    QAction* sidebar_ = nullptr;
    QToolButton* sidebarButton_ = nullptr;
    QToolButton* folders_ = nullptr;
    QAction* openMapFile_ = nullptr;
    QButtonGroup* modeButtons_ = nullptr;
    StatusText* status_ = nullptr;
    QWidget* playSlot_ = nullptr;
    QPointer<QMessageBox> coreAlert_;
    bool closeAnswered_ = false;
    std::array<SheetFactory, 3> sheetFactories_{};
    std::array<QPointer<QDialog>, 3> sheets_{};
};

}  // namespace qor_app
