#pragma once

// The editor of the selected trigger: name, category, run order, flags,
// comment, and its lines or its text. It edits only by sending triggers.*
// lines and shows a new state only from the next snapshot. The detail is
// keyed by the trigger's name: a publication from another edit updates it
// in place, keeping the typed name, comment and text draft.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "main/shell/store/map_triggers.h"
#include "main/triggers/trigger_sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace qor_app {

class EditorModel;
class HelpMark;
class TriggerLinesView;
class TriggerTextView;

class TriggerDetail : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        OpenSheet openSheet;
        std::function<void(const std::string& newName)> rename;
        std::function<void(bool showText)> showTextChanged;
        std::function<void(const std::string& path)> focusChanged;
    };

    TriggerDetail(EditorModel* editor, const TriggerItem& trigger, bool showText, Hooks hooks,
                  QWidget* parent = nullptr);

    // The same trigger in a new snapshot (its name may be new after a rename).
    void update(const TriggerItem& trigger);
    const TriggerItem& trigger() const { return trigger_; }
    void setShowText(bool showText);
    void setFocusedLine(const std::string& path);
    std::optional<std::int64_t> awaitedApplySerial() const;
    // The pane lets the detail go: its fields send nothing from now on.
    void letGo();

    TriggerLinesView* linesView() const { return lines_; }
    TriggerTextView* textView() const { return text_; }

private:
    void refresh();
    void submitName();
    void submitComment();
    void leaveComment();
    void followRefusal();
    void send(const std::string& word, std::initializer_list<std::string> arguments);

    EditorModel* editor_;
    TriggerItem trigger_;
    Hooks hooks_;
    std::string comment_;  // the stored comment the field last took
    std::optional<std::string> commentSent_;  // sent and not yet stored
    std::optional<std::string> nameSent_;  // a rename sent and not yet stored
    QLineEdit* name_ = nullptr;
    QComboBox* category_ = nullptr;
    QLabel* runOrder_ = nullptr;
    QPushButton* earlier_ = nullptr;
    QPushButton* later_ = nullptr;
    HelpMark* runHelp_ = nullptr;
    QCheckBox* enabled_ = nullptr;
    QCheckBox* initiallyOn_ = nullptr;
    QPushButton* showLines_ = nullptr;
    QPushButton* showTextButton_ = nullptr;
    QPlainTextEdit* comment_field_ = nullptr;
    QStackedWidget* body_ = nullptr;
    TriggerLinesView* lines_ = nullptr;
    TriggerTextView* text_ = nullptr;
};

}  // namespace qor_app
