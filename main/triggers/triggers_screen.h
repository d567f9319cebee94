#pragma once

// The Triggers pane of the map screen: the category and trigger tree with
// the counts line and the last test play's errors on the left, the selected
// trigger's detail on the right, and the pane's sheets. It keeps no trigger
// data of its own: it shows the model's snapshot and edits by sending
// triggers.* lines. The selection is the trigger's name, kept in the user
// default "selectedTrigger" across snapshots and relaunches.

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <string>

#include "main/shell/store/map_triggers.h"
#include "main/triggers/trigger_sheet.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QVBoxLayout;

namespace qor_app {

class EditorModel;
class TestPlayErrorsView;
class TriggerDetail;
class TriggerTreeModel;
class TriggerTreeView;

class TriggersScreen : public QWidget {
    Q_OBJECT
public:
    explicit TriggersScreen(EditorModel* editor, QWidget* parent = nullptr);

    const std::string& selected() const { return selected_; }
    void select(const std::string& name);
    const QSet<QString>& openCategories() const { return openCategories_; }
    bool showText() const { return showText_; }
    const std::string& focusedLine() const { return focusedLine_; }
    TriggerDetail* detail() const { return detail_; }
    QDialog* sheet() const { return sheet_; }

    void openSheet(const TriggerSheet& sheet);
    // A category's context menu (the caller owns it).
    QMenu* categoryMenu(const std::string& category);
    void chooseRunError(const TriggerRunErrorItem& error);

private:
    void select(const std::string& name, bool fromTree);
    void keepSelected(const std::string& name);
    void followPendingEdits(const MapTriggers& t);
    void snapshotChanged();
    void mapChanged();
    void rebuildTree();
    void showDetail();
    void dropDetail();

    EditorModel* editor_;
    MapTriggers shown_;  // the snapshot the tree and detail were built from
    std::string mapKey_;  // the open map (its path and revision) the detail belongs to
    std::string selected_;
    bool showText_ = false;
    std::string focusedLine_;
    QSet<QString> openCategories_;
    std::optional<std::string> lastCategory_;
    // A rename sent from the detail and a New Trigger sent from its sheet:
    // the selection follows each once a snapshot holds it, and stays where
    // it is when the edit is refused.
    struct PendingRename {
        std::string from;
        std::string to;
    };
    std::optional<PendingRename> pendingRename_;
    std::optional<std::string> pendingAdd_;
    std::optional<std::string> openSheetId_;
    QPointer<QDialog> sheet_;
    bool rebuilding_ = false;

    QLabel* counts_ = nullptr;
    TestPlayErrorsView* runErrors_ = nullptr;
    TriggerTreeModel* model_ = nullptr;
    TriggerTreeView* tree_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QLabel* placeholder_ = nullptr;
    TriggerDetail* detail_ = nullptr;
};

}  // namespace qor_app
