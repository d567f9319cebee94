#pragma once

// The Objects mode: a sidebar of sides, the searchable, sortable table of the
// templates that pass, and the selected template's detail. It reads the model
// and acts through it; its own state is the side, the search text, the
// selection and the sort order.

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "main/objects/object_filter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QTableView;

namespace qor_app {

class ContentView;
class EditorModel;
class ObjectDetail;
class ObjectTableModel;

class ObjectBrowser : public QWidget {
    Q_OBJECT
public:
    explicit ObjectBrowser(EditorModel& model, QWidget* parent = nullptr);

    const std::optional<std::string>& side() const { return side_; }
    const QString& search() const { return search_; }
    const std::optional<std::string>& selection() const { return selection_; }
    const std::vector<ObjectSortKey>& sortOrder() const { return sortOrder_; }

    void setSide(std::optional<std::string> side);
    void setSearch(const QString& text);
    void select(const std::string& name);
    void sortBy(ObjectColumn column);

    // The names in the table, top to bottom.
    std::vector<std::string> shownNames() const;

private:
    void showSidebar();
    void showTable(bool newObjects = false);
    void showDetail();
    // The shown template's model into the preview and the template to the
    // placement tool; `again` for new values of the template already shown.
    void choose(bool again);
    void sidebarChosen();
    void tableChosen();

    EditorModel& model_;
    std::optional<std::string> side_ = kAllSides;
    QString search_;
    std::optional<std::string> selection_;
    std::vector<ObjectSortKey> sortOrder_{ObjectSortKey{}};

    QListWidget* sidebar_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    ObjectTable table_;
    ObjectTableModel* rows_ = nullptr;
    QTableView* tableView_ = nullptr;
    QScrollArea* detailArea_ = nullptr;
    ObjectDetail* detail_ = nullptr;
    bool updating_ = false;
};

// Puts a browser into the window's Objects slot.
ObjectBrowser* installObjectBrowser(EditorModel& model, ContentView& window);

}  // namespace qor_app
