/*
 * Shows the map's variables and the start values of the predefined ones, and sends edits as
 * triggers.variable and triggers.initial commands. refresh() rebuilds both grids from the editor's
 * snapshot whenever mapTriggersChanged fires, so row widgets are short-lived. What is typed into a
 * predefined variable's field therefore goes into initials_, keyed by reference, and refresh()
 * puts it into the new field until submit() sends it. The row for a new variable stands outside
 * the grids and keeps its contents through a rebuild.
 */
#include "main/triggers/variables_sheet.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_sheet.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

using sheets::text;

namespace {

// The map's own texts, shown as they are, never as markup.
QLabel* plainLabel(const QString& shown) {
    auto* label = new QLabel(shown);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* bold(const QString& s) {
    auto* l = new QLabel(s);
    l->setTextFormat(Qt::PlainText);
    style::boldFont(l);
    return l;
}

// A start-value field takes its Return, so it never reaches "Done".
class ReturnField : public QLineEdit {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The base class emits returnPressed but leaves the event ignored. An ignored Return
            // would travel on to the dialog and press its default button, "Done".
            event->accept();
        }
    }
};

}  // namespace

VariablesSheet::VariablesSheet(EditorModel* editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setFixedWidth(640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(bold(QStringLiteral("Variables")));
    count_ = new QLabel;
    count_->setTextFormat(Qt::PlainText);
    count_->setObjectName("variables.count");
    style::caption(count_);
    text_colors::paintFaint(count_);
    layout->addWidget(count_);
    variables_ = new QGridLayout;
    variables_->setHorizontalSpacing(12);
    variables_->setVerticalSpacing(4);
    layout->addLayout(variables_);

    auto* newRow = new QHBoxLayout;
    // Return in the new variable's row adds it, instead of closing the sheet
    // through Done with the typed name lost.
    name_ = new ReturnField;
    name_->setObjectName("variables.name");
    name_->setPlaceholderText(QStringLiteral("New variable"));
    name_->setFixedWidth(160);
    type_ = new QComboBox;
    type_->setObjectName("variables.type");
    // The entry's text is itself what add() sends as the type, so the list has to hold the words
    // the command takes.
    for (const std::string& t : triggers::variableTypes()) {
        type_->addItem(text(t));
    }
    type_->setFixedWidth(110);
    initial_ = new ReturnField;
    initial_->setText(QStringLiteral("0"));
    initial_->setObjectName("variables.initial");
    initial_->setPlaceholderText(QStringLiteral("Initial value"));
    initial_->setFixedWidth(120);
    add_ = new QPushButton(QStringLiteral("Add"));
    add_->setObjectName("variables.add");
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take over Return from "Done".
    add_->setAutoDefault(false);
    add_->setEnabled(false);
    // textChanged also fires for clear(), so the button is disabled again after add() has emptied
    // the name.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { add_->setEnabled(!t.isEmpty()); });
    connect(add_, &QPushButton::clicked, this, &VariablesSheet::add);
    connect(name_, &QLineEdit::returnPressed, this, &VariablesSheet::add);
    connect(initial_, &QLineEdit::returnPressed, this, &VariablesSheet::add);
    newRow->addWidget(name_);
    newRow->addWidget(type_);
    newRow->addWidget(initial_);
    newRow->addWidget(add_);
    newRow->addStretch(1);
    layout->addLayout(newRow);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    layout->addWidget(bold(QStringLiteral("Predefined variables")));
    auto* note = new QLabel(QStringLiteral("A start value other than the game's is purple; the game's value stores nothing."));
    note->setTextFormat(Qt::PlainText);
    style::caption(note);
    text_colors::paintFaint(note);
    layout->addWidget(note);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(200);
    auto* inner = new QWidget;
    predefined_ = new QGridLayout(inner);
    predefined_->setHorizontalSpacing(12);
    predefined_->setVerticalSpacing(4);
    predefined_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(inner);
    layout->addWidget(scroll);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName("variables.done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    // The sheet follows the map while it is open: an added or deleted variable appears or goes
    // with the next snapshot, not when its command is sent.
    connect(editor_, &EditorModel::mapTriggersChanged, this, &VariablesSheet::refresh);
    refresh();
}

void VariablesSheet::refresh() {
    const MapTriggers& t = editor_->mapTriggers();
    count_->setText(QStringLiteral("variables: %1").arg(t.variables.size()));

    style::clearLayout(variables_);
    // Row 0 holds the headings. A variable takes one row, or two if it has an error: when the
    // first one has an error, it fills rows 1 and 2 and the next variable starts at row 3.
    int row = 0;
    const char* heads[] = {"Name", "Type", "Initial value", ""};
    for (int c = 0; c < 4; ++c) {
        variables_->addWidget(bold(QString::fromUtf8(heads[c])), row, c);
    }
    for (const TriggerVariableItem& v : t.variables) {
        ++row;
        auto* name = new QLabel(text(v.name));
        name->setTextFormat(Qt::PlainText);
        name->setObjectName("variables.row." + text(v.name));
        if (v.purple) {
            style::colour(name, style::purple());
        }
        variables_->addWidget(name, row, 0);
        variables_->addWidget(plainLabel(text(v.type)), row, 1);
        variables_->addWidget(plainLabel(text(v.initialValue)), row, 2);
        auto* del = new QPushButton(QStringLiteral("Delete"));
        del->setObjectName("variables.delete." + text(v.name));
        del->setAutoDefault(false);
        // The button needs a copy of the name, since v refers to the snapshot and the click comes
        // long after this loop.
        const std::string variable = v.name;
        connect(del, &QPushButton::clicked, this,
                [this, variable] { editor_->send(editorCommand("triggers.variable.delete", {variable})); });
        variables_->addWidget(del, row, 3);
        if (!v.error.empty()) {
            ++row;
            auto* error = new QLabel(text(v.error));
            error->setTextFormat(Qt::PlainText);
            style::colour(error, style::red());
            variables_->addWidget(error, row, 0, 1, 4);
        }
    }

    // A field being typed in keeps its focus across the rebuild.
    QString focused;
    // The focused field is about to be deleted, so its object name is remembered instead of a
    // pointer. The name is built from the variable's label, and the new field with the same name
    // gets the focus.
    if (auto* f = qobject_cast<QLineEdit*>(focusWidget()); f && f->objectName().startsWith("predefined.value.")) {
        focused = f->objectName();
    }
    style::clearLayout(predefined_);
    const char* predefinedHeads[] = {"Variable", "Game's value", "This map", ""};
    for (int c = 0; c < 4; ++c) {
        predefined_->addWidget(bold(QString::fromUtf8(predefinedHeads[c])), 0, c);
    }
    row = 0;
    for (const PredefinedVariableItem& p : t.predefined) {
        ++row;
        auto* label = new QLabel(text(p.displayName) + " of " + text(p.label));
        label->setTextFormat(Qt::PlainText);
        label->setObjectName("predefined." + text(p.label));
        label->setToolTip(text(p.reference));
        // The colour marks a changed start value for the eye; the same fact is given here as a
        // word for those who cannot see it.
        label->setAccessibleDescription(p.purple ? QStringLiteral("purple") : QStringLiteral("plain"));
        label->setProperty("accessibilityValue", p.purple ? QStringLiteral("purple") : QStringLiteral("plain"));
        if (p.purple) {
            style::colour(label, style::purple());
        }
        predefined_->addWidget(label, row, 0);
        // A variable without a known default shows "?" in this column, while its field's
        // placeholder stays empty.
        predefined_->addWidget(
            plainLabel(p.defaultValue.empty() ? QStringLiteral("?") : text(p.defaultValue)), row, 1);
        auto* field = new ReturnField;
        field->setObjectName("predefined.value." + text(p.label));
        field->setPlaceholderText(text(p.defaultValue));
        const auto pending = initials_.find(p.reference);
        // Typed text wins over the stored value. With "0" stored and "25" typed but not yet sent,
        // a rebuild shows "25" again. The test is for an entry, not for text, so a field the user
        // has emptied stays empty as well.
        field->setText(pending != initials_.end() ? text(pending->second) : text(p.initialValue));
        field->setFixedWidth(100);
        if (p.purple) {
            style::colour(field, style::purple());
        }
        const std::string reference = p.reference;
        // textEdited fires for the user's typing but not for setText(), so filling a field from
        // the snapshot never makes a pending edit.
        connect(field, &QLineEdit::textEdited, this,
                [this, reference](const QString& typed) { initials_[reference] = text(typed); });
        connect(field, &QLineEdit::returnPressed, this, [this, reference] { submit(reference); });
        predefined_->addWidget(field, row, 2);
        auto* error = new QLabel(text(p.error));
        error->setTextFormat(Qt::PlainText);
        style::colour(error, style::red());
        predefined_->addWidget(error, row, 3);
        if (field->objectName() == focused) {
            field->setFocus();
        }
    }
}

void VariablesSheet::add() {
    // Return in either field reaches this method even while the button is disabled, so the empty
    // name has to be stopped here too.
    if (name_->text().isEmpty()) {
        return;
    }
    editor_->send(editorCommand("triggers.variable.add", {text(name_->text()), text(type_->currentText()),
                                                         text(initial_->text())}));
    // Only the name is cleared, without waiting for the outcome. The type and the initial value
    // stay, which suits adding several variables alike.
    name_->clear();
}

void VariablesSheet::submit(const std::string& reference) {
    // Return without an edit sends nothing: the field shows the stored value.
    const auto pending = initials_.find(reference);
    if (pending == initials_.end()) {
        return;
    }
    // An emptied field means going back to the game's value, so it sends a clear; "5" would send a
    // set with the reference and "5".
    if (pending->second.empty()) {
        editor_->send(editorCommand("triggers.initial.clear", {reference}));
    } else {
        editor_->send(editorCommand("triggers.initial.set", {reference, pending->second}));
    }
    // Once the entry is gone, the queued refresh fills the field from the snapshot. It runs
    // whether or not the command brings a new one, so a refused value gives way to the stored one.
    initials_.erase(pending);
    // Not from inside the field's own signal: the rebuild deletes it.
    QMetaObject::invokeMethod(this, &VariablesSheet::refresh, Qt::QueuedConnection);
}

}  // namespace qor_app
