#pragma once

// One argument of a trigger line: a preset, a variable, a call, a typed
// value, a small arithmetic expression or plain text, all ending in the one
// argument text that "OK" sends.

#include <QDialog>
#include <string>

#include "main/shell/store/map_triggers.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace qor_app {

class ArgumentChoiceList;
class EditorModel;

class ArgumentSheet : public QDialog {
    Q_OBJECT
public:
    ArgumentSheet(EditorModel* editor, std::string triggerName, TriggerPartItem part, QWidget* parent = nullptr);

    std::string kind() const { return kind_; }
    void chooseKind(const std::string& kind);

private:
    void fillLists();
    void arithmeticChanged();
    void send();

    EditorModel* editor_;
    std::string triggerName_;
    TriggerPartItem part_;
    std::string kind_;
    std::vector<std::string> kinds_;
    QButtonGroup* kindButtons_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ArgumentChoiceList* presets_ = nullptr;
    ArgumentChoiceList* variables_ = nullptr;
    QVBoxLayout* functions_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLineEdit* left_ = nullptr;
    QComboBox* operation_ = nullptr;
    QLineEdit* right_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace qor_app
