/*
 * Composes one trigger line in a text field and sends it to the editor as a command. The function
 * list, the section's buttons and the keyboard all write to that field, and its text decides
 * whether the confirm button is enabled. New trigger data and new search text both reset the
 * list's model, so each handler notes the place in the list first and restores it by function id
 * afterwards. A line passed to the constructor sets editing_, which picks the title, the button
 * label and the command.
 */
#include "main/triggers/new_line_sheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/triggers/function_list.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_sheet.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

using sheets::text;

NewLineSheet::NewLineSheet(EditorModel* editor, std::string triggerName, std::string section, std::string path,
                           std::optional<TriggerLineItem> line, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      triggerName_(std::move(triggerName)),
      section_(std::move(section)),
      path_(std::move(path)),
      editing_(line.has_value()) {
    setFixedWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(editing_ ? "Line " + text(path_) : "New line in " + text(section_));
    title->setTextFormat(Qt::PlainText);
    style::boldFont(title);
    layout->addWidget(title);

    search_ = new QLineEdit;
    search_->setObjectName("newLine.search");
    search_->setPlaceholderText(QStringLiteral("Search functions"));
    layout->addWidget(search_);

    rows_ = new FunctionListModel(this);
    rowHelp_ = new RowHelp(this);
    functions_ = new QTreeView;
    functions_->setObjectName("newLine.functions");
    functions_->setFixedHeight(220);
    functions_->setModel(rows_);
    // The view does not take ownership of a delegate, so the view is made its parent to have it
    // deleted along with it.
    auto* delegate = new FunctionListDelegate(functions_);
    functions_->setItemDelegate(delegate);
    functions_->setHeaderHidden(true);
    functions_->setRootIsDecorated(false);
    // Lets the view measure one row for all; the delegate gives rows of one font the same height.
    functions_->setUniformRowHeights(true);
    functions_->setAllColumnsShowFocus(false);
    functions_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are selected rather than rows, so a help cell can be the current cell by itself. The
    // Space key in eventFilter depends on that.
    functions_->setSelectionBehavior(QAbstractItemView::SelectItems);
    functions_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    functions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    functions_->header()->setStretchLastSection(false);
    // The function column takes the width the fixed help column leaves. Nothing scrolls sideways,
    // and the delegate shortens long titles instead.
    functions_->header()->setSectionResizeMode(FunctionListModel::kFunctionColumn, QHeaderView::Stretch);
    functions_->header()->setSectionResizeMode(FunctionListModel::kHelpColumn, QHeaderView::Fixed);
    functions_->header()->resizeSection(FunctionListModel::kHelpColumn, FunctionListDelegate::kHelpColumnWidth);
    functions_->installEventFilter(this);
    connect(functions_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // The view reports clicks in both columns; one on a help cell must not overwrite the line
        // being written.
        if (index.column() == FunctionListModel::kFunctionColumn) {
            pick(index);
        }
    });
    connect(delegate, &FunctionListDelegate::helpClicked, this, &NewLineSheet::toggleHelp);
    layout->addWidget(functions_);

    text_ = new QLineEdit;
    // Replaces the whole text rather than inserting at the cursor, so whatever was typed before is
    // gone.
    auto replaceText = [this](const QString& t) { text_->setText(t); };
    // Actions and conditions get buttons with ready-made lines; for any other section the text
    // field follows the list directly.
    if (section_ == "actions") {
        auto* row = new QHBoxLayout;
        const struct {
            const char* title;
            const char* id;
            std::string line;
        } buttons[] = {{"Set Variable", "newLine.set", triggers::setVariableText(editor_->mapTriggers())},
                       {"If / Then / Else", "newLine.if", "if true"},
                       {"Comment", "", "// "}};
        for (const auto& b : buttons) {
            auto* button = new QPushButton(QString::fromUtf8(b.title));
            // Push buttons in a dialog are auto-default, so without this Return could press one of
            // them and replace the text instead of confirming.
            button->setAutoDefault(false);
            button->setObjectName(QString::fromUtf8(b.id));
            // A copy for the click handler, since the array of buttons ends with this block while
            // the handler lives on.
            const QString line = text(b.line);
            connect(button, &QPushButton::clicked, this, [replaceText, line] { replaceText(line); });
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addLayout(row);
    } else if (section_ == "conditions") {
        auto* button = new QPushButton(QStringLiteral("Comparison"));
        button->setAutoDefault(false);
        button->setObjectName("newLine.comparison");
        connect(button, &QPushButton::clicked, this, [replaceText] { replaceText(QStringLiteral("0 == 0")); });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

    text_->setObjectName("newLine.text");
    text_->setPlaceholderText(QStringLiteral("The line as text"));
    text_->setFont(style::monospaced(text_->font()));
    layout->addWidget(text_);

    add_ = sheets::addButtons(layout, this, editing_ ? QStringLiteral("Change") : QStringLiteral("Add"),
                              QStringLiteral("newLine.add"));
    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { add_->setEnabled(!t.isEmpty()); });
    connect(add_, &QPushButton::clicked, this, &NewLineSheet::send);
    text_->setText(editing_ ? text(line->text) : QString());
    // Needed for a new line: setting an empty text on an empty field changes nothing, so
    // textChanged does not fire and the button would keep its initial state.
    add_->setEnabled(!text_->text().isEmpty());

    connect(search_, &QLineEdit::textChanged, this, &NewLineSheet::searchChanged);
    connect(editor_, &EditorModel::mapTriggersChanged, this, &NewLineSheet::fillFunctions);
    // The connections above react only to later changes, so the first fill is made by hand.
    fillFunctions();
}

HelpPopover* NewLineSheet::rowHelp() const { return rowHelp_->popover(); }

// Runs at the start and whenever the trigger data changes. The place has to be taken before
// setChoices, because the reset clears the view's current cell.
void NewLineSheet::fillFunctions() {
    const ListPlace place = ListPlace::of(functions_, FunctionListModel::kFunctionIdRole);
    rows_->setChoices(triggers::lineChoices(editor_->mapTriggers(), section_));
    // The model keeps its needle across setChoices, so this returns early when the field and the
    // model already agree.
    rows_->setSearch(search_->text());
    place.restore(functions_, [this](const QString& id) { return rows_->functionIndex(id); });
}

void NewLineSheet::searchChanged() {
    const ListPlace place = ListPlace::of(functions_, FunctionListModel::kFunctionIdRole);
    rows_->setSearch(search_->text());
    // A function that the new search hides has no row, so the lookup returns an invalid index for
    // it.
    place.restore(functions_, [this](const QString& id) { return rows_->functionIndex(id); });
}

// An index without a function, such as the invalid one of an empty list, leaves the text as it is.
// The default text is read from the function column because a help cell returns nothing for that
// role.
void NewLineSheet::pick(const QModelIndex& index) {
    if (rows_->function(index)) {
        text_->setText(index.sibling(index.row(), FunctionListModel::kFunctionColumn)
                           .data(FunctionListModel::kDefaultTextRole)
                           .toString());
    }
}

// Reached from a click on the mark and from Space. The delegate has already checked a click, but
// Space passes the current cell on as it is, so cells without help are turned away here.
void NewLineSheet::toggleHelp(const QModelIndex& index) {
    if (index.column() != FunctionListModel::kHelpColumn || !(index.flags() & Qt::ItemIsEnabled)) {
        return;
    }
    // visualRect counts from the viewport, so the viewport and not the tree has to map it to the
    // screen.
    const QRect cell = functions_->visualRect(index);
    rowHelp_->toggle(index.data(accessibility::kAccessibilityIdentifierRole).toString(),
                     index.data(Qt::AccessibleDescriptionRole).toString(),
                     QRect(functions_->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
}

bool NewLineSheet::eventFilter(QObject* watched, QEvent* event) {
    // Space presses what the current cell shows, as it pressed a row's button
    // or its "?"; Return stays the sheet's default key.
    if (watched == functions_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        const QModelIndex current = functions_->currentIndex();
        // With no current cell the column is -1, so the call goes to pick, which ignores an
        // invalid index.
        if (current.column() == FunctionListModel::kHelpColumn) {
            toggleHelp(current);
        } else {
            pick(current);
        }
        // Consumes the key so that the tree does not act on the same Space as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NewLineSheet::send() {
    if (text_->text().isEmpty()) {
        return;
    }
    // Both commands take the same arguments. For a set the path names the line to change, for an
    // add the place of the new one.
    editor_->send(editorCommand(editing_ ? "triggers.line.set" : "triggers.line.add",
                                {triggerName_, path_, text(text_->text())}));
    accept();
}

}  // namespace qor_app
