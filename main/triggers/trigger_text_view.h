#pragma once

// One trigger as trigger text: a coloured plain-text editor over a local
// draft, Apply (one "triggers.set_text" line) and Revert, and the trigger's
// problems with the source line and a caret under the column. The draft
// is kept against publications from other edits (see TextDraft).

#include <QPlainTextEdit>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "main/shell/store/map_triggers.h"
#include "main/triggers/trigger_shape.h"

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace qor_app {

class EditorModel;
class TriggerSyntax;

// The plain-text editor: Qt's own substitutions never reach the text it
// hands out, and every edit recolours only the lines it touched.
class CodeTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeTextView(QWidget* parent = nullptr);

    QString text() const;
    // Replaces the whole text only when it differs, so typing keeps the
    // caret and the undo history.
    void setText(const QString& text);
    TriggerSyntax* syntax() const { return syntax_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    TriggerSyntax* syntax_ = nullptr;
};

class TriggerTextView : public QWidget {
    Q_OBJECT
public:
    TriggerTextView(EditorModel* editor, const TriggerItem& trigger, QWidget* parent = nullptr);

    // A new snapshot of the same trigger (perhaps under a new name after
    // an Apply that renamed it).
    void update(const TriggerItem& trigger);
    // The serial of the apply result this view waits for; none before Apply.
    std::optional<std::int64_t> awaitedSerial() const;
    const triggers::TextDraft& draft() const { return draft_; }
    CodeTextView* editor() const { return code_; }
    void apply();
    void revert();

    // The draft is checked by the core this long after the last keystroke.
    static constexpr int kCheckDelayMilliseconds = 150;

private:
    void edited();
    void refresh();
    // A dirty draft is checked after the delay; a clean one needs no check.
    void scheduleCheck();
    void checkDraft();

    EditorModel* editor_;
    TriggerItem trigger_;
    triggers::TextDraft draft_;
    std::int64_t appliedSerial_ = -1;
    std::int64_t adoptedSerial_ = -1;
    bool settingText_ = false;
    CodeTextView* code_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* revert_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* elsewhere_ = nullptr;
    QVBoxLayout* problems_ = nullptr;
    std::vector<triggers::Problem> shown_;
    QTimer* checkTimer_ = nullptr;
    bool checking_ = false;  // one check at a time on the core queue
    bool recheck_ = false;   // the map changed since the last check
    std::optional<triggers::DraftCheck> checked_;
};

}  // namespace qor_app
