#pragma once

// One line of a trigger as text: a new event, condition or action at a path,
// or a new text for an existing line. The functions that fit the section
// are offered with a search; picking one puts its default text into the
// line field. The core parses the line; this sheet only sends it.

#include <QDialog>
#include <QModelIndex>
#include <optional>
#include <string>

#include "main/shell/store/map_triggers.h"

class QLineEdit;
class QPushButton;
class QTreeView;

namespace qor_app {

class EditorModel;
class FunctionListModel;
class HelpPopover;
class RowHelp;

class NewLineSheet : public QDialog {
    Q_OBJECT
public:
    NewLineSheet(EditorModel* editor, std::string triggerName, std::string section, std::string path,
                 std::optional<TriggerLineItem> line, QWidget* parent = nullptr);

    // The function list and the open help popover of one of its rows (null when closed).
    QTreeView* functionList() const { return functions_; }
    HelpPopover* rowHelp() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFunctions();
    void searchChanged();
    void pick(const QModelIndex& index);
    void toggleHelp(const QModelIndex& index);
    void send();

    EditorModel* editor_;
    std::string triggerName_;
    std::string section_;
    std::string path_;
    bool editing_ = false;
    QLineEdit* search_ = nullptr;
    FunctionListModel* rows_ = nullptr;
    QTreeView* functions_ = nullptr;
    RowHelp* rowHelp_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace qor_app
