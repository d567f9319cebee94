#pragma once

// The sheets that put a command button into the command set of an object the
// map's layer holds: any button into the next free slot, another object's
// ability, or a unit to build. Each sends at most one line, then closes; the
// result and any refusal come back through the store.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "main/shell/store/object_item.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QTreeWidget;

namespace qor_app {

class EditorModel;

// The searchable list of objects inside the ability and build sheets.
class ObjectList : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(const ObjectItem& item)>;
    using Filter = std::function<bool(const ObjectItem& item)>;

    ObjectList(EditorModel& model, const QString& prefix, Filter filter, Choose choose, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QTreeWidget* list() const { return list_; }
    // The rows the search leaves, top to bottom.
    std::vector<std::string> shownNames() const;

private:
    void showObjects();
    void showSearch();

    EditorModel& model_;
    QString prefix_;
    Filter filter_;
    Choose choose_;
    QLineEdit* search_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

// A window-modal sheet that deletes itself; `closed` runs once when it goes.
class CommandSheet : public QDialog {
    Q_OBJECT
public:
    CommandSheet(EditorModel& model, QWidget* parent, std::function<void()> closed);

protected:
    // Sends the line, then closes.
    void sendAndClose(const std::string& line);
    void addCancel(QBoxLayout* column);

    EditorModel& model_;
};

class ButtonSheet : public CommandSheet {
    Q_OBJECT
public:
    ButtonSheet(EditorModel& model, const ObjectItem& target, QWidget* parent, std::function<void()> closed);

    QLineEdit* searchField() const { return search_; }
    QTreeWidget* list() const { return list_; }

private:
    void showButtons();

    std::string target_;
    QLineEdit* search_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

class AbilitySheet : public CommandSheet {
    Q_OBJECT
public:
    // Slot 0 is the target's next free slot.
    AbilitySheet(EditorModel& model, const ObjectItem& target, int slot, QWidget* parent,
                 std::function<void()> closed);

    ObjectList* objects() const { return objects_; }
    QTreeWidget* buttons() const { return buttons_; }
    const std::optional<ObjectItem>& source() const { return source_; }
    void setSource(std::optional<ObjectItem> source);

private:
    std::string target_;
    int slot_;
    std::optional<ObjectItem> source_;
    QStackedLayout* pages_ = nullptr;
    ObjectList* objects_ = nullptr;
    QLabel* sourceTitle_ = nullptr;
    QTreeWidget* buttons_ = nullptr;
};

class BuildUnitSheet : public CommandSheet {
    Q_OBJECT
public:
    BuildUnitSheet(EditorModel& model, const ObjectItem& building, int slot, QWidget* parent,
                   std::function<void()> closed);

    ObjectList* objects() const { return objects_; }

private:
    ObjectList* objects_ = nullptr;
};

}  // namespace qor_app
