#pragma once

// The read-only Scripts screen: a searchable tree of the map's players, script
// groups and scripts beside the detail of what is selected. It never changes
// the map and sends no command line.

#include <QSet>
#include <QWidget>
#include <optional>

#include "main/shell/store/map_scripts.h"
#include "main/triggers/script_shape.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QTreeView;
class QVBoxLayout;

namespace qor_app {

class EditorModel;
class ScriptTreeModel;

class ScriptsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ScriptsScreen(EditorModel* editor, QWidget* parent = nullptr);

    // The state the tests look at; the user changes it through the controls.
    std::optional<scripts::Selection> selection() const { return selection_; }
    const QSet<scripts::Selection>& expanded() const { return expanded_; }
    const ScriptDetail& detail() const { return detail_; }

    // Back to the map's summary: nothing selected in the tree.
    void clearSelection();

    QTreeView* tree() const { return tree_; }
    ScriptTreeModel* treeModel() const { return rows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scriptsChanged();
    void searchChanged();
    void rebuildTree();
    void rebuildLeftHead();
    void select(std::optional<scripts::Selection> s);
    void rebuildDetail();
    void openRows(const QModelIndex& parent);
    QString query() const;

    EditorModel* editor_;
    MapScripts scripts_;
    std::optional<scripts::Selection> selection_;
    QSet<scripts::Selection> expanded_;
    ScriptDetail detail_;

    QWidget* banner_ = nullptr;
    QWidget* bannerDivider_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* found_ = nullptr;
    ScriptTreeModel* rows_ = nullptr;
    QTreeView* tree_ = nullptr;
    QScrollArea* detailScroll_ = nullptr;
    QVBoxLayout* leftLayout_ = nullptr;
    bool rebuilding_ = false;
};

}  // namespace qor_app
