/*
 * Edits one argument of a trigger part. Whichever kind of input is used, its result is written
 * into the single line text_, and only that line is sent, so the pages never need to be asked for
 * their state. The constructor builds a page per offered kind, fills in the current text and picks
 * a kind; fillLists() then supplies the choices and runs again whenever the map's triggers change.
 * OK sends the command and closes the sheet.
 */
#include "main/triggers/argument_sheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/triggers/argument_choices.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_sheet.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

using sheets::text;

namespace {

constexpr int kListHeight = 200;
constexpr int kFieldHeight = 40;

// A scrolling column of plain buttons, 200 points high.
QWidget* listPage(QVBoxLayout*& column) {
    // Gives back two things: the scroll area as the page, and through `column` the inner layout
    // that fillLists() fills with rows.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    scroll->setWidget(inner);
    scroll->setFixedHeight(kListHeight);
    return scroll;
}

}  // namespace

ArgumentSheet::ArgumentSheet(EditorModel* editor, std::string triggerName, TriggerPartItem part, QWidget* parent)
    : QDialog(parent), editor_(editor), triggerName_(std::move(triggerName)), part_(std::move(part)) {
    // The width stays fixed; only the height changes with the kind shown.
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* title = new QLabel("Argument: " + (part_.valueType.empty() ? QStringLiteral("any type") : text(part_.valueType)));
    // Names and argument texts may hold characters that a label would otherwise take for markup.
    title->setTextFormat(Qt::PlainText);
    style::boldFont(title);
    head->addWidget(title);
    if (!part_.help.empty()) {
        head->addWidget(new HelpMark(text(part_.help), QStringLiteral("argument.help"), this));
    }
    head->addStretch(1);
    layout->addLayout(head);
    auto* current = new QLabel(text(part_.textForm));
    current->setTextFormat(Qt::PlainText);
    current->setFont(style::monospaced(current->font()));
    current->setEnabled(false);
    layout->addWidget(current);

    // The position in kinds_ is also the button's id and the page's index, so the loop below must
    // add one button and one page per kind, in this order.
    kinds_ = triggers::argumentKinds(part_);
    auto* kindRow = new QWidget;
    kindRow->setObjectName("argument.kind");
    auto* kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->setSpacing(0);
    kindButtons_ = new QButtonGroup(this);
    pages_ = new QStackedWidget;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const std::string& k = kinds_[i];
        auto* b = new QPushButton(text(k));
        b->setObjectName("argument.kind." + text(k));
        b->setCheckable(true);
        // In a dialog a push button is auto-default and could take the Return key from OK.
        b->setAutoDefault(false);
        kindButtons_->addButton(b, static_cast<int>(i));
        kindLayout->addWidget(b);
        QWidget* page = nullptr;
        if (k == "Preset" || k == "Variable") {
            auto* list = new ArgumentChoiceList;
            // text_ does not exist yet at this point; the handler reads the member only when a
            // choice is picked, after the constructor is done.
            connect(list, &ArgumentChoiceList::picked, this, [this](const QString& sets) { text_->setText(sets); });
            (k == "Preset" ? presets_ : variables_) = list;
            page = list;
        } else if (k == "Function") {
            page = listPage(functions_);
        } else if (k == "Value") {
            value_ = new QLineEdit;
            value_->setObjectName("argument.value");
            value_->setPlaceholderText(part_.valueType == "text" ? QStringLiteral("Text") : QStringLiteral("Value"));
            // The typed value is turned into argument text on each change, with the part deciding
            // the form. Merely opening this page leaves text_ as it was.
            connect(value_, &QLineEdit::textChanged, this,
                    [this](const QString& v) { text_->setText(text(triggers::valueText(part_, text(v)))); });
            page = value_;
        } else if (k == "Arithmetic") {
            page = new QWidget;
            auto* row = new QHBoxLayout(page);
            row->setContentsMargins(0, 0, 0, 0);
            // The starting values and operators go in before the signals are connected, so
            // building the page does not overwrite the argument's text.
            left_ = new QLineEdit(QStringLiteral("0"));
            left_->setObjectName("argument.left");
            left_->setPlaceholderText(QStringLiteral("Left"));
            operation_ = new QComboBox;
            operation_->setObjectName("argument.operation");
            operation_->setFixedWidth(70);
            for (const std::string& op : triggers::arithmeticOperators()) {
                operation_->addItem(text(op));
            }
            right_ = new QLineEdit(QStringLiteral("0"));
            right_->setObjectName("argument.right");
            right_->setPlaceholderText(QStringLiteral("Right"));
            row->addWidget(left_);
            row->addWidget(operation_);
            row->addWidget(right_);
            connect(left_, &QLineEdit::textChanged, this, &ArgumentSheet::arithmeticChanged);
            connect(right_, &QLineEdit::textChanged, this, &ArgumentSheet::arithmeticChanged);
            connect(operation_, &QComboBox::currentIndexChanged, this, &ArgumentSheet::arithmeticChanged);
        } else {
            // Nothing to show for the Text kind: the line below the pages is its editor.
            page = new QWidget;
        }
        // A fixed height sets the maximum height too, which is where chooseKind() reads it from.
        page->setFixedHeight(k == "Value" || k == "Arithmetic" || k == "Text" ? kFieldHeight : kListHeight);
        pages_->addWidget(page);
    }
    connect(kindButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { chooseKind(kinds_[static_cast<std::size_t>(id)]); });
    layout->addWidget(kindRow);
    layout->addWidget(pages_);

    text_ = new QLineEdit;
    text_->setObjectName("argument.text");
    text_->setPlaceholderText(QStringLiteral("The argument as text"));
    text_->setFont(style::monospaced(text_->font()));
    layout->addWidget(text_);

    ok_ = sheets::addButtons(layout, this, QStringLiteral("OK"), QStringLiteral("argument.ok"));
    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &ArgumentSheet::send);

    // "OK" at once sends the argument's current text.
    text_->setText(text(part_.textForm));
    // Setting an empty text on an empty line sends no textChanged, so the button's state is set
    // here by hand.
    ok_->setEnabled(!text_->text().isEmpty());
    // Comes after the pages and buttons exist, since it switches both. A part in the "variable"
    // slot opens on its variables, the rest on free text.
    chooseKind(part_.slot == "variable" ? "Variable" : "Text");
    // New triggers, functions or variables can change what may be chosen while the sheet is open.
    connect(editor_, &EditorModel::mapTriggersChanged, this, &ArgumentSheet::fillLists);
    fillLists();
}

// Switches the button and the page but never touches text_, so looking through the kinds loses
// nothing. A kind that was not offered changes nothing.
void ArgumentSheet::chooseKind(const std::string& kind) {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == kind) {
            kind_ = kind;
            kindButtons_->button(static_cast<int>(i))->setChecked(true);
            pages_->setCurrentIndex(static_cast<int>(i));
            // The group is as high as the shown kind asks (40 or 200 points),
            // not as the tallest page, and the sheet follows it.
            pages_->setFixedHeight(pages_->currentWidget()->maximumHeight());
            // Shrinks or grows the sheet around the new page height; without it the sheet would
            // keep the old size.
            adjustSize();
        }
    }
}

// Rebuilds the choices from the editor's current triggers. text_ is left alone, so a refresh does
// not disturb what the user has entered.
void ArgumentSheet::fillLists() {
    const MapTriggers& t = editor_->mapTriggers();
    auto button = [this](const QString& title, const QString& id, const QString& sets) {
        auto* b = new QPushButton(title);
        b->setObjectName(id);
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral("text-align: left;"));
        // Holds its own copy of the text, as the function item it came from may be gone by the
        // time of the click.
        connect(b, &QPushButton::clicked, this, [this, sets] { text_->setText(sets); });
        return b;
    };
    // Each list exists only if its kind was offered for this part, so each is tested on its own.
    if (presets_) {
        std::vector<ArgumentChoice> choices;
        for (const TriggerPresetItem& p : triggers::argumentPresets(t, part_)) {
            // The label is shown, but the preset's text form is what goes into the argument.
            choices.push_back({text(p.label), "argument.preset." + text(p.label), text(p.textForm)});
        }
        presets_->setChoices(std::move(choices));
    }
    if (variables_) {
        std::vector<ArgumentChoice> choices;
        for (const std::string& name : triggers::argumentVariables(t, part_)) {
            // For a variable, the name serves both as title and as argument text.
            choices.push_back({text(name), "argument.variable." + text(name), text(name)});
        }
        variables_->setChoices(std::move(choices));
    }
    if (functions_) {
        // The function rows are real widgets, so the old ones are cleared before new ones are
        // added, or each refresh would append a second set.
        style::clearLayout(functions_);
        for (const TriggerFunctionItem& f : triggers::argumentCalls(t, part_)) {
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->addWidget(button(text(f.category) + ": " + text(f.name),
                                        "argument.function." + text(f.functionId), text(f.defaultText)),
                                 1);
            if (!f.help.empty()) {
                rowLayout->addWidget(new HelpMark(text(f.help), "argument.functionHelp." + text(f.functionId), row));
            }
            functions_->addWidget(row);
        }
        // Takes up the spare height, keeping a short list at the top instead of spread over the
        // page.
        functions_->addStretch(1);
    }
}

void ArgumentSheet::arithmeticChanged() {
    // Rebuilds the whole expression from all three inputs, whichever of them changed, and replaces
    // what text_ held.
    text_->setText(text(triggers::arithmeticText(text(left_->text()), text(operation_->currentText()),
                                                 text(right_->text()))));
}

void ArgumentSheet::send() {
    // OK is disabled for an empty text; this holds the same rule at the point of sending.
    if (text_->text().isEmpty()) {
        return;
    }
    // The trigger's name and the part's path tell which argument to set; the text goes as it
    // stands in the line, without a check here.
    editor_->send(editorCommand("triggers.arg.set", {triggerName_, part_.path, text(text_->text())}));
    accept();
}

}  // namespace qor_app
