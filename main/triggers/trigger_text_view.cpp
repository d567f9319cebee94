/*
 * Edits one trigger as text: the editor feeds a local draft, which is compared with the trigger's
 * last published text to decide which buttons work and whether a check is due. A keystroke goes
 * through edited() to refresh() and a restarted timer, whose timeout asks the editor model to
 * check the draft; the answer is stored and refresh() shows it. Apply sends the draft and notes
 * the serial it waits for, and update() later recognises the result by that serial. Code that puts
 * text into the editor itself sets settingText_ around the call, so that it does not count as
 * typing.
 */
#include "main/triggers/trigger_text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"
#include "main/triggers/trigger_syntax.h"

namespace qor_app {

namespace {

// The problems the list shows before it scrolls.
constexpr int kShownProblems = 2;
// Used for the layout's spacing and for the list's fixed height, which have to agree.
constexpr int kProblemSpacing = 4;

// Works on a copy, so the shared font keeps its size. That font has to be sized in points:
// pointSizeF() is -1 for one sized in pixels.
QFont captionMono() {
    QFont mono = TriggerSyntax::font();
    mono.setPointSizeF(mono.pointSizeF() * 0.85);
    return mono;
}

// One problem of one line: its message, then the source line and the caret.
int problemHeight(const QFont& font) {
    // The message counts as one line here; a wrapped one is taller and is reached by scrolling.
    return QFontMetrics(font).lineSpacing() + 2 * QFontMetrics(captionMono()).lineSpacing();
}

}  // namespace

CodeTextView::CodeTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("trigger.text");
    setFont(TriggerSyntax::font());
    document()->setDefaultFont(TriggerSyntax::font());
    setUndoRedoEnabled(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    syntax_ = new TriggerSyntax(document());
    // changeEvent() reports only later palette changes, so the first palette is read here.
    syntax_->setDark(isDarkPalette(palette()));
}

// toRawText() leaves no-break spaces alone, where toPlainText() would turn them into ordinary
// ones. It also separates blocks with U+2029, so its result goes through editorText() before it is
// handed out.
QString CodeTextView::text() const { return triggers::editorText(document()->toRawText()); }

void CodeTextView::setText(const QString& text) {
    if (text != this->text()) {
        setPlainText(text);
    }
}

void CodeTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // setFont() in the constructor can already bring a FontChange here while syntax_ is still
    // null, so syntax_ may be used only inside this branch.
    if (event->type() == QEvent::PaletteChange) {
        syntax_->setDark(isDarkPalette(palette()));
    }
}

TriggerTextView::TriggerTextView(EditorModel* editor, const TriggerItem& trigger, QWidget* parent)
    : QWidget(parent), editor_(editor), trigger_(trigger) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    code_ = new CodeTextView;
    code_->setMinimumHeight(200);
    layout->addWidget(code_, 1);

    auto* row = new QHBoxLayout;
    apply_ = new QPushButton(QStringLiteral("Apply"));
    apply_->setObjectName("trigger.apply");
    revert_ = new QPushButton(QStringLiteral("Revert"));
    elsewhere_ = new QLabel(QStringLiteral("changed elsewhere: Apply keeps this text, Revert takes the new one"));
    elsewhere_->setTextFormat(Qt::PlainText);
    elsewhere_->setObjectName("trigger.changedElsewhere");
    style::caption(elsewhere_, style::red());
    count_ = new QLabel;
    count_->setTextFormat(Qt::PlainText);
    count_->setObjectName("trigger.textErrors");
    row->addWidget(apply_);
    row->addWidget(revert_);
    row->addWidget(elsewhere_);
    row->addStretch(1);
    row->addWidget(count_);
    layout->addLayout(row);
    // The problems scroll in a place of their own, as high with none as with
    // many: a list that grew under the editor pushed Apply up as it filled.
    auto* list = new QWidget;
    problems_ = new QVBoxLayout(list);
    problems_->setContentsMargins(0, 0, 0, 0);
    problems_->setSpacing(kProblemSpacing);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("trigger.textErrorList");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the widget's background filling on.
    list->setAutoFillBackground(false);
    // With a body line of 20 pixels and a caption line of 15, one problem takes 20 + 2 * 15 = 50,
    // so the list is 2 * 50 + 4 = 104 high.
    scroll->setFixedHeight(kShownProblems * problemHeight(font()) + (kShownProblems - 1) * kProblemSpacing);
    layout->addWidget(scroll);

    connect(apply_, &QPushButton::clicked, this, &TriggerTextView::apply);
    connect(revert_, &QPushButton::clicked, this, &TriggerTextView::revert);
    connect(code_, &QPlainTextEdit::textChanged, this, &TriggerTextView::edited);
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(kCheckDelayMilliseconds);
    connect(checkTimer_, &QTimer::timeout, this, &TriggerTextView::checkDraft);
    // Another edit of the map (a string label, an object, a trigger) can
    // change what the draft's check finds.
    connect(editor_, &EditorModel::mapTriggersChanged, this, [this] {
        // Without this, checkDraft() would take its stored result for the same name and draft as
        // still current. If a check is under way, its callback sees the flag and schedules
        // another.
        recheck_ = true;
        refresh();
        scheduleCheck();
    });

    draft_.start(trigger_.text);
    // textChanged is already connected and fires during setText(); the flag keeps edited() from
    // writing the editor's text back into the draft.
    settingText_ = true;
    code_->setText(QString::fromStdString(trigger_.text));
    settingText_ = false;
    refresh();
}

void TriggerTextView::update(const TriggerItem& trigger) {
    trigger_ = trigger;
    // With a last result of serial 4, Apply waits for 5. The first snapshot that shows 5 as ok
    // replaces the draft; later ones still showing 5 find it adopted and go through published(),
    // so they cannot overwrite new typing as our own result.
    const TriggerApplyItem& a = editor_->mapTriggers().apply;
    bool replace = false;
    if (a.serial == appliedSerial_ && a.ok && adoptedSerial_ != a.serial) {
        // Our own Apply was taken: show the core's form of the text.
        adoptedSerial_ = a.serial;
        draft_.adopt(trigger_.text);
        replace = true;
    } else {
        replace = draft_.published(trigger_.text);
    }
    if (replace) {
        settingText_ = true;
        code_->setText(QString::fromStdString(draft_.draft()));
        settingText_ = false;
    }
    refresh();
    scheduleCheck();
}

std::optional<std::int64_t> TriggerTextView::awaitedSerial() const {
    if (appliedSerial_ < 0) {
        return std::nullopt;
    }
    return appliedSerial_;
}

void TriggerTextView::apply() {
    // Relies on the result of this command taking the next serial. It is read before send(), as
    // afterwards the store could already hold the new result.
    appliedSerial_ = editor_->mapTriggers().apply.serial + 1;
    editor_->send(editorCommand("triggers.set_text", {trigger_.name, draft_.draft()}));
}

void TriggerTextView::revert() {
    // No check is scheduled here. If the timer still runs, checkDraft() returns without asking
    // once the draft equals the trigger's text.
    draft_.adopt(trigger_.text);
    settingText_ = true;
    code_->setText(QString::fromStdString(draft_.draft()));
    settingText_ = false;
    refresh();
}

void TriggerTextView::edited() {
    if (settingText_) {
        return;
    }
    draft_.edit(code_->text().toStdString());
    refresh();
    scheduleCheck();
}

void TriggerTextView::scheduleCheck() {
    if (draft_.draft() == trigger_.text) {
        checkTimer_->stop();
        return;
    }
    // Starting a running timer restarts it: keys at 0, 100 and 200 ms lead to one check at 350 ms.
    checkTimer_->start();
}

void TriggerTextView::checkDraft() {
    if (checking_) {
        // The answer of the check on its way schedules the next one.
        return;
    }
    // Copies, because trigger_ and draft_ can both change before the answer comes; the callback
    // compares them with the values of that moment.
    const std::string name = trigger_.name;
    const std::string draft = draft_.draft();
    if (draft == trigger_.text || (!recheck_ && checked_ && checked_->name == name && checked_->draft == draft)) {
        return;
    }
    checking_ = true;
    // Cleared before asking, so a map change during the check sets it again and is not lost.
    recheck_ = false;
    editor_->checkTriggerText(
        name, draft,
        [this, name, draft](std::optional<std::vector<TriggerTextProblemItem>> found) {
            // The only place that clears checking_, so the callback has to run after a failed
            // check too, or no further check would start.
            checking_ = false;
            if (found) {
                triggers::DraftCheck check{name, draft, {}};
                for (const TriggerTextProblemItem& p : *found) {
                    check.problems.push_back({p.line, p.column, p.message});
                }
                checked_ = std::move(check);
            } else {
                // With no stored result, the same draft is asked about again the next time
                // checkDraft() runs.
                checked_.reset();
            }
            refresh();
            // Typed on while the core checked: check what is there now.
            if (recheck_ || draft_.draft() != draft || trigger_.name != name) {
                scheduleCheck();
            }
        },
        this);
}

void TriggerTextView::refresh() {
    // Found by comparing rather than by a flag, so typing back to the published text disables both
    // buttons again.
    const bool dirty = draft_.draft() != trigger_.text;
    apply_->setEnabled(dirty);
    revert_->setEnabled(dirty);
    elsewhere_->setVisible(draft_.changedElsewhere());
    const std::vector<triggers::Problem> problems =
        triggers::textProblems(editor_->mapTriggers(), trigger_, draft_.draft(), appliedSerial_,
                               checked_ ? &*checked_ : nullptr);
    count_->setText(QStringLiteral("errors: %1").arg(problems.size()));
    if (problems.empty()) {
        text_colors::paintFaint(count_);
    } else {
        style::colour(count_, style::red());
    }
    // The extra item is the stretch after the rows: two problems make three items. On the first
    // refresh the layout holds none, so even an empty list is built once and gets its stretch.
    if (problems == shown_ && problems_->count() == static_cast<int>(problems.size()) + 1) {
        // The source lines follow the draft even when the list is the same.
        for (int i = 0; i < static_cast<int>(problems.size()); ++i) {
            if (auto* source = problems_->itemAt(i)->widget()->findChild<QLabel*>("trigger.textError.source")) {
                source->setText(triggers::sourceLine(QString::fromStdString(draft_.draft()), problems[i].line));
            }
        }
        return;
    }
    shown_ = problems;
    // The count test above works only if this empties the layout, stretch included, since a new
    // one is added below.
    style::clearLayout(problems_);
    const QString draft = QString::fromStdString(draft_.draft());
    for (const triggers::Problem& p : problems) {
        auto* box = new QWidget;
        box->setObjectName("trigger.textError");
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        // The message is filled in last, so a "%1" inside it is not taken for a place marker.
        auto* message = new QLabel(QStringLiteral("line %1, column %2: %3")
                                       .arg(p.line)
                                       .arg(p.column)
                                       .arg(QString::fromStdString(p.message)));
        message->setObjectName("trigger.textError.message");
        // Keeps a message that contains markup characters from being shown as rich text.
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        style::colour(message, style::red());
        // The source and the caret share this fixed-width font; with different ones the caret
        // would not stand under its column.
        const QFont mono = captionMono();
        auto* source = new QLabel(triggers::sourceLine(draft, p.line));
        source->setObjectName("trigger.textError.source");
        source->setTextFormat(Qt::PlainText);
        source->setFont(mono);
        auto* caret = new QLabel(triggers::caretLine(p.column));
        caret->setTextFormat(Qt::PlainText);
        caret->setObjectName("trigger.textError.caret");
        caret->setFont(mono);
        style::colour(caret, style::red());
        col->addWidget(message);
        col->addWidget(source);
        col->addWidget(caret);
        box->setAccessibleName(message->text());
        problems_->addWidget(box);
    }
    // The rows stand at the top of their place.
    problems_->addStretch(1);
}

}  // namespace qor_app
