#pragma once

// The chooser of object templates that the object tool opens: a search over
// names and sides and the list of matches; a click on a row hands the
// template's name to the owner.

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "main/shell/store/object_item.h"

class QLineEdit;
class QListWidget;

namespace qor_app {

class EditorModel;

class TemplatePicker : public QWidget {
    Q_OBJECT
public:
    TemplatePicker(EditorModel& model, QWidget* parent = nullptr);

    // Every template for an empty search, else those whose name, or else whose
    // side, holds the text, case ignored, in their order. Not trimmed.
    static std::vector<const ObjectItem*> shownTemplates(const std::vector<ObjectItem>& objects,
                                                         const QString& search);

    QLineEdit* search() const { return search_; }
    QListWidget* list() const { return list_; }

signals:
    void chosen(const std::string& name);

private:
    void fill();

    EditorModel& model_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace qor_app
