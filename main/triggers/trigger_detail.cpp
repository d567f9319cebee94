/*
 * Builds the form for one trigger and turns each edit into a command, while the trigger's stored
 * state comes back through update. refresh writes that state into the controls, so a control the
 * user has just changed returns to the stored value until a new snapshot arrives. The name and
 * comment fields are the exception: they keep what is typed, and nameSent_ and commentSent_
 * remember what was sent so that followRefusal can tell a refused text from one typed since. The
 * lines view and the text view share a stack, and setShowText picks the one on show.
 */
#include "main/triggers/trigger_detail.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "main/mapscreen/help_mark.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/triggers/trigger_lines_view.h"
#include "main/triggers/trigger_shape.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/trigger_text_view.h"

namespace qor_app {

using sheets::text;

namespace {

// A comment of one to four lines; Return submits, Shift+Return breaks the
// line, and leaving the field takes what it holds as Return does.
class CommentField : public QPlainTextEdit {
public:
    // Both callbacks may be empty and are tested before each call; the owner sets them after
    // construction.
    std::function<void()> submitted;
    std::function<void()> left;

    CommentField() {
        setObjectName("trigger.comment");
        setPlaceholderText(QStringLiteral("Comment"));
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, &CommentField::fit);
        // An empty new document has sent no textChanged yet, so the first height is set by hand.
        fit();
    }
    QString text() const { return triggers::editorText(document()->toRawText()); }

protected:
    // Return and the keypad's Enter are swallowed here even when no callback is set, so neither
    // adds a line break. With Shift held the key goes on to the base class, which inserts the
    // break.
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::ShiftModifier)) {
            if (submitted) {
                submitted();
            }
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        if (left) {
            left();
        }
    }

private:
    // Counts paragraphs, not wrapped lines, so one long wrapped line still gets the height of one.
    // With a line spacing of 15, two paragraphs give 15 * 2 + 12 = 42 pixels, and six are clamped
    // to four and give 72; the rest is reached by scrolling.
    void fit() {
        const int lines = std::clamp(document()->blockCount(), 1, 4);
        setFixedHeight(fontMetrics().lineSpacing() * lines + 12);
    }
};

const char* flag(bool on) { return on ? "1" : "0"; }

}  // namespace

TriggerDetail::TriggerDetail(EditorModel* editor, const TriggerItem& trigger, bool showText, Hooks hooks,
                             QWidget* parent)
    : QWidget(parent), editor_(editor), trigger_(trigger), hooks_(std::move(hooks)) {
    setObjectName("trigger.detail");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto* first = new QHBoxLayout;
    name_ = new QLineEdit(text(trigger_.name));
    name_->setObjectName("trigger.name");
    name_->setPlaceholderText(QStringLiteral("Name"));
    QFont title = name_->font();
    title.setPointSizeF(title.pointSizeF() * 1.25);
    name_->setFont(title);
    category_ = new QComboBox;
    category_->setObjectName("trigger.category");
    category_->setFixedWidth(220);
    auto* del = new QPushButton(QStringLiteral("Delete"));
    del->setObjectName("trigger.delete");
    first->addWidget(name_, 1);
    first->addWidget(category_);
    first->addWidget(del);
    layout->addLayout(first);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    runOrder_ = new QLabel;
    runOrder_->setTextFormat(Qt::PlainText);
    runOrder_->setObjectName("trigger.runOrder");
    earlier_ = new QPushButton(QStringLiteral("Earlier"));
    earlier_->setObjectName("trigger.runEarlier");
    later_ = new QPushButton(QStringLiteral("Later"));
    later_->setObjectName("trigger.runLater");
    runHelp_ = new HelpMark(QStringLiteral("trigger.help.run_order"), this);
    second->addWidget(runOrder_);
    second->addWidget(earlier_);
    second->addWidget(later_);
    second->addWidget(runHelp_);
    second->addStretch(1);
    layout->addLayout(second);

    auto* third = new QHBoxLayout;
    third->setSpacing(16);
    enabled_ = new QCheckBox(QStringLiteral("Enabled"));
    enabled_->setObjectName("trigger.enabled");
    initiallyOn_ = new QCheckBox(QStringLiteral("Initially on"));
    initiallyOn_->setObjectName("trigger.initiallyOn");
    auto* view = new QWidget;
    view->setObjectName("trigger.view");
    view->setFixedWidth(160);
    auto* viewLayout = new QHBoxLayout(view);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->setSpacing(0);
    showLines_ = new QPushButton(QStringLiteral("Lines"));
    showLines_->setObjectName("trigger.view.lines");
    showTextButton_ = new QPushButton(QStringLiteral("Text"));
    showTextButton_->setObjectName("trigger.view.text");
    auto* group = new QButtonGroup(view);
    // The button group is exclusive by default, so checking one of the two buttons unchecks the
    // other.
    for (QPushButton* b : {showLines_, showTextButton_}) {
        b->setCheckable(true);
        text_colors::markSelection(b);
        group->addButton(b);
        viewLayout->addWidget(b);
    }
    third->addWidget(enabled_);
    third->addWidget(initiallyOn_);
    third->addStretch(1);
    third->addWidget(view);
    layout->addLayout(third);

    auto* comment = new CommentField;
    comment_field_ = comment;
    // The baseline for update: as long as the field still equals comment_, the user has not
    // changed it.
    comment_ = trigger_.comment;
    comment->setPlainText(text(trigger_.comment));
    comment->submitted = [this] { submitComment(); };
    comment->left = [this] { leaveComment(); };
    layout->addWidget(comment);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    body_ = new QStackedWidget;
    lines_ = new TriggerLinesView(editor_);
    lines_->setOpenSheet(hooks_.openSheet);
    lines_->setFocusChanged(hooks_.focusChanged);
    text_ = new TriggerTextView(editor_, trigger_);
    body_->addWidget(lines_);
    body_->addWidget(text_);
    layout->addWidget(body_, 1);

    connect(name_, &QLineEdit::returnPressed, this, &TriggerDetail::submitName);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so refresh can
    // set the picker without sending a move.
    connect(category_, &QComboBox::activated, this, [this](int index) {
        send("triggers.move", {trigger_.name, category_->itemData(index).toString().toStdString(), "1000000"});
        refresh();  // the picker shows the stored category until the snapshot moves it
    });
    connect(del, &QPushButton::clicked, this, [this] { send("triggers.delete", {trigger_.name}); });
    // position counts from 0 while the label counts from 1: a trigger shown as 3 has position 2,
    // and Earlier sends 1. refresh disables the buttons at the two ends, which keeps the sent
    // position inside the list.
    connect(earlier_, &QPushButton::clicked, this,
            [this] { send("triggers.run_order", {trigger_.name, commandInteger(trigger_.position - 1)}); });
    connect(later_, &QPushButton::clicked, this,
            [this] { send("triggers.run_order", {trigger_.name, commandInteger(trigger_.position + 1)}); });
    // The command carries both flags, so the one not clicked is filled in from the stored trigger.
    // clicked is used because, unlike toggled, it is not emitted by the setChecked calls in
    // refresh. The refresh afterwards puts the box back to the stored flag until the snapshot
    // changes it.
    connect(enabled_, &QCheckBox::clicked, this, [this](bool on) {
        send("triggers.flags", {trigger_.name, flag(on), flag(trigger_.initiallyOn)});
        refresh();
    });
    connect(initiallyOn_, &QCheckBox::clicked, this, [this](bool on) {
        send("triggers.flags", {trigger_.name, flag(trigger_.enabled), flag(on)});
        refresh();
    });
    connect(showLines_, &QPushButton::clicked, this, [this] {
        setShowText(false);
        if (hooks_.showTextChanged) {
            hooks_.showTextChanged(false);
        }
    });
    connect(showTextButton_, &QPushButton::clicked, this, [this] {
        setShowText(true);
        if (hooks_.showTextChanged) {
            hooks_.showTextChanged(true);
        }
    });
    connect(editor_, &EditorModel::editorTermsChanged, this, &TriggerDetail::refresh);
    connect(editor_, &EditorModel::refusalChanged, this, &TriggerDetail::followRefusal);
    setShowText(showText);
    refresh();
}

// Takes over the new state while protecting what is being typed. The old trigger is copied first
// because the name and comment tests need both versions. A changed stored name or comment also
// ends the wait for the one that was sent.
void TriggerDetail::update(const TriggerItem& trigger) {
    const TriggerItem before = trigger_;
    trigger_ = trigger;
    if (trigger_.name != before.name) {
        nameSent_.reset();
    }
    // A comment being typed stays; an untouched field follows the store.
    if (trigger_.comment != before.comment) {
        auto* field = static_cast<CommentField*>(comment_field_);
        // Compares with the comment the field last took, so comment_ may only move on after this
        // test. If the store goes from "a" to "b", a field holding "a" becomes "b", while one
        // holding "ax" keeps its draft.
        if (field->text().toStdString() == comment_) {
            field->setPlainText(text(trigger_.comment));
        }
        comment_ = trigger_.comment;
        commentSent_.reset();
    }
    text_->update(trigger_);
    refresh();
}

void TriggerDetail::setShowText(bool showText) {
    // An exclusive group ignores unchecking its checked button, so it is the call passing true
    // that moves the mark; the other call then agrees with the result.
    showLines_->setChecked(!showText);
    showTextButton_->setChecked(showText);
    // The two views are different classes, so one branch is cast to give the conditional a common
    // type.
    body_->setCurrentWidget(showText ? static_cast<QWidget*>(text_) : lines_);
}

void TriggerDetail::setFocusedLine(const std::string& path) { lines_->setFocusedLine(path); }

std::optional<std::int64_t> TriggerDetail::awaitedApplySerial() const { return text_->awaitedSerial(); }

void TriggerDetail::refresh() {
    const MapTriggers& t = editor_->mapTriggers();
    // The game's own name follows the palette: a colour taken now would stay
    // the light text on a dark field after the desktop turns dark.
    if (trigger_.purple) {
        style::colour(name_, style::purple());
    } else {
        text_colors::paintDefault(name_);
    }

    // The choices are rebuilt only when the categories changed: refresh also
    // runs inside the picker's own signal, which must keep its items.
    QStringList names{QString()};
    for (const TriggerCategoryItem& c : t.categories) {
        names.append(text(c.name));
    }
    QStringList shown;
    for (int i = 0; i < category_->count(); ++i) {
        shown.append(category_->itemData(i).toString());
    }
    category_->blockSignals(true);
    if (names != shown) {
        category_->clear();
        category_->addItem(QStringLiteral("(none)"), QString());
        for (qsizetype i = 1; i < names.size(); ++i) {
            category_->addItem(names[i], names[i]);
        }
    }
    // findData returns -1 for a category that is not among the items, and the lower bound of 0
    // turns that into "(none)".
    category_->setCurrentIndex(std::max(0, category_->findData(text(trigger_.category))));
    category_->blockSignals(false);

    const int total = static_cast<int>(t.triggers.size());
    // Position 3 of 4 triggers reads "4 of 4"; Later is then disabled, since 3 + 1 is not below 4.
    runOrder_->setText(QStringLiteral("Run order: %1 of %2").arg(trigger_.position + 1).arg(total));
    earlier_->setEnabled(trigger_.position != 0);
    later_->setEnabled(trigger_.position + 1 < total);
    const auto term = editor_->editorTerms().find("run_order");
    runHelp_->setHelp(term == editor_->editorTerms().end() ? QString() : text(term->second.help));

    enabled_->setChecked(trigger_.enabled);
    initiallyOn_->setChecked(trigger_.initiallyOn);
    // Runs on each refresh, which is cheap when nothing changed: setLines returns early for the
    // same name and equal lines.
    lines_->setLines(trigger_.name, triggers::linesOf(t, trigger_.id));
}

// An empty or unchanged name sends nothing and stays in the field as typed. Otherwise the rename
// hook is told the new name at once, without waiting for the snapshot that carries it.
void TriggerDetail::submitName() {
    const std::string name = name_->text().toStdString();
    if (name.empty() || name == trigger_.name) {
        return;
    }
    send("triggers.rename", {trigger_.name, name});
    nameSent_ = name;
    if (hooks_.rename) {
        hooks_.rename(name);
    }
}

void TriggerDetail::submitComment() {
    // Recorded before sending, so a refusal that arrives during the send already finds the text to
    // compare with.
    commentSent_ = static_cast<CommentField*>(comment_field_)->text().toStdString();
    send("triggers.comment", {trigger_.name, *commentSent_});
}

void TriggerDetail::leaveComment() {
    // Left unchanged, or as just sent, there is nothing to take.
    const std::string typed = static_cast<CommentField*>(comment_field_)->text().toStdString();
    // An empty commentSent_ differs from any text, so then the stored comment alone decides. After
    // Return sent "b", leaving the field with "b" does not send it twice, but leaving it with "c"
    // sends "c".
    if (typed != trigger_.comment && typed != commentSent_) {
        submitComment();
    }
}

// Without the callback, a focus loss while the widget is being taken down can no longer reach
// leaveComment and send a comment.
void TriggerDetail::letGo() {
    static_cast<CommentField*>(comment_field_)->left = nullptr;
}

// Name and comment are tested separately, each against its own sent text. If "Gate" was sent and
// the field now reads "Gate 2", the field is left alone and nameSent_ stays set.
void TriggerDetail::followRefusal() {
    // A name or comment the store could not record is not the map's: the
    // field shows the stored one again, unless the user typed on since.
    if (editor_->refusal().unrecorded && nameSent_ && name_->text().toStdString() == *nameSent_) {
        nameSent_.reset();
        name_->setText(text(trigger_.name));
    }
    auto* field = static_cast<CommentField*>(comment_field_);
    if (editor_->refusal().unrecorded && commentSent_ && field->text().toStdString() == *commentSent_) {
        commentSent_.reset();
        field->setPlainText(text(trigger_.comment));
    }
}

void TriggerDetail::send(const std::string& word, std::initializer_list<std::string> arguments) {
    // The span only borrows the caller's argument list, which lives until the calling statement
    // ends, so the command has to be built here and the span must not be kept.
    editor_->send(editorCommand(word, std::span<const std::string>(arguments.begin(), arguments.size())));
}

}  // namespace qor_app
