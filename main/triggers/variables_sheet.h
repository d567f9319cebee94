#pragma once

// The map's own trigger variables and the start values the map gives the
// game's predefined variables. Lists come from the snapshot; pending start
// value edits survive its republications until Return.

#include <QDialog>
#include <map>
#include <string>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor_app {

class EditorModel;

class VariablesSheet : public QDialog {
    Q_OBJECT
public:
    explicit VariablesSheet(EditorModel* editor, QWidget* parent = nullptr);

    const std::map<std::string, std::string>& pending() const { return initials_; }

private:
    void refresh();
    void add();
    void submit(const std::string& reference);

    EditorModel* editor_;
    std::map<std::string, std::string> initials_;  // by reference
    QLabel* count_ = nullptr;
    QGridLayout* variables_ = nullptr;
    QGridLayout* predefined_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* initial_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace qor_app
