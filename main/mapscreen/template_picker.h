#pragma once

// The chooser of object templates that the object tool opens: a search over
// names and sides and the list of matches; a click on a row hands the
// template's name to the owner. The list is a model over the game's objects
// drawn by a delegate, filtered by template_filter.h at each keystroke.

#include <QWidget>
#include <string>

#include "main/mapscreen/template_filter.h"

class QLineEdit;
class QListView;

namespace qor_app {

class EditorModel;
class TemplateListModel;

class TemplatePicker : public QWidget {
    Q_OBJECT
public:
    TemplatePicker(EditorModel& model, QWidget* parent = nullptr);

    // Each row's template name, also under this role.
    static constexpr int kNameRole = Qt::UserRole + 1;

    QLineEdit* search() const { return search_; }
    QListView* list() const { return list_; }

signals:
    void chosen(const std::string& name);

private:
    void refill();
    void filter();
    void showRows(bool newTemplates);

    EditorModel& model_;
    TemplateFilter templates_;
    TemplateListModel* rows_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
};

}  // namespace qor_app
