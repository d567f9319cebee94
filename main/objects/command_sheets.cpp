/*
 * Builds the sheets in which a click on a row picks a button, an ability or a unit and sends the
 * matching editor command. Rows carry copied names, not pointers into the model, so a click reads
 * the name from its row. ObjectList is shared by the ability and build sheets, which differ in the
 * filter and the choice callback they give it. A choice that sends a line ends in
 * CommandSheet::sendAndClose(), and closing a sheet by choice or by cancelling reaches the same
 * `closed` callback.
 */
#include "main/objects/command_sheets.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/objects/layer_badge.h"
#include "main/objects/layer_values.h"
#include "main/objects/object_filter.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

using accessibility::kAccessibilityIdentifierRole;
// Both roles live on column 0 beside the accessibility identifier, so their values must differ
// from that role. The first holds the exact name used in commands, the second the display text the
// search looks at.
constexpr int kNameRole = Qt::UserRole + 7;
constexpr int kSearchRole = Qt::UserRole + 8;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Object names go into these labels; as plain text, a "<" in a name is not taken for markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// Plain rows in columns, not a widget per row: a game has thousands of
// objects and buttons. Column `stretch` takes the room the others leave.
QTreeWidget* rowList(const QString& id, int minimumHeight, std::initializer_list<int> widths, int stretch,
                     QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(id);
    list->setMinimumHeight(minimumHeight);
    list->setColumnCount(static_cast<int>(widths.size()));
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them. It requires rows of equal height.
    list->setUniformRowHeights(true);
    // Otherwise the last column would also stretch and compete with the chosen one.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    int column = 0;
    for (int width : widths) {
        list->setColumnWidth(column++, width);
    }
    // Has to follow the call that sets all sections to Interactive, which would undo it. The width
    // passed for this column gives way to the stretching.
    list->header()->setSectionResizeMode(stretch, QHeaderView::Stretch);
    return list;
}

// The looks a column of a row may take.
enum class Look { plain, secondary, caption, mono };

// Fills as many columns as there are looks; a text missing from the list becomes empty. The row
// has no parent yet, so the caller has to add it to a tree, which then owns it.
QTreeWidgetItem* makeRow(const QString& id, const std::string& name, const QStringList& texts,
                         std::initializer_list<Look> looks, const QWidget* style) {
    auto* row = new QTreeWidgetItem;
    row->setData(0, kAccessibilityIdentifierRole, id);
    row->setData(0, kNameRole, QString::fromStdString(name));
    QColor secondaryText = style->palette().color(QPalette::PlaceholderText);
    QFont caption = style->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    int column = 0;
    for (Look look : looks) {
        row->setText(column, texts.value(column));
        if (look != Look::plain) {
            row->setForeground(column, secondaryText);
        }
        if (look == Look::caption) {
            row->setFont(column, caption);
        } else if (look == Look::mono) {
            row->setFont(column, QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        ++column;
    }
    return row;
}

// Reads the stored name, not the visible text: in the ability sheet column 0 shows a slot number.
std::string rowName(const QTreeWidgetItem* row) { return row->data(0, kNameRole).toString().toStdString(); }

QLineEdit* makeSearchField(const QString& id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(id);
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setClearButtonEnabled(true);
    return field;
}

}  // namespace

ObjectList::ObjectList(EditorModel& model, const QString& prefix, Filter filter, Choose choose, QWidget* parent)
    : QWidget(parent), model_(model), prefix_(prefix), filter_(std::move(filter)), choose_(std::move(choose)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    search_ = makeSearchField(prefix + QStringLiteral(".search"), this);
    // The search only hides rows.
    list_ = rowList(prefix + QStringLiteral(".list"), 300, {190, 150, 72, 64}, 1, this);
    column->addWidget(search_);
    column->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, &ObjectList::showSearch);
    // Looks the name up in the model as it is at the time of the click. If the object has gone
    // since the row was made, nothing happens.
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        std::string name = rowName(row);
        for (const ObjectItem& item : model_.objects()) {
            if (item.name == name) {
                ObjectItem chosen = item;  // the choice may close the sheet and the model may move on
                choose_(chosen);
                // The loop must not go on after the choice, which may have changed the list being
                // walked.
                return;
            }
        }
    });
    connect(&model_, &EditorModel::objectsChanged, this, &ObjectList::showObjects);
    showObjects();
}

std::vector<std::string> ObjectList::shownNames() const {
    std::vector<std::string> names;
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        if (!list_->topLevelItem(r)->isHidden()) {
            names.push_back(list_->topLevelItem(r)->data(0, kNameRole).toString().toStdString());
        }
    }
    return names;
}

// Rebuilds the rows from the model. clear() deletes the old ones together with their hidden state,
// so the search is applied again at the end.
void ObjectList::showObjects() {
    list_->clear();
    QColor badgeFill = mapPurple();
    badgeFill.setAlphaF(0.22f);
    QFont badgeFont = font();
    badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.85);
    badgeFont.setWeight(QFont::DemiBold);
    QList<QTreeWidgetItem*> rows;
    for (const ObjectItem& item : model_.objects()) {
        // An empty filter lets all objects through.
        if (filter_ && !filter_(item)) {
            continue;
        }
        QTreeWidgetItem* row = makeRow(prefix_ + QStringLiteral(".item.") + qs(item.name), item.name,
                                       {qs(item.name), qs(item.displayText), {}, qs(item.side)},
                                       {Look::plain, Look::secondary, Look::plain, Look::caption}, this);
        row->setData(0, kSearchRole, qs(item.displayText));
        // Objects without a badge title keep column 2 blank and in its plain look.
        if (QString badge = layerBadgeTitle(item.layer); !badge.isEmpty()) {
            row->setText(2, badge);
            row->setForeground(2, mapPurple());
            row->setBackground(2, badgeFill);
            row->setFont(2, badgeFont);
            row->setTextAlignment(2, Qt::AlignCenter);
        }
        rows << row;
    }
    // Adding the rows in one batch spares the view an insertion per row. It must precede
    // showSearch(), because a row cannot be hidden before it belongs to a tree.
    list_->addTopLevelItems(rows);
    showSearch();
}

// Sets the hidden state of existing rows instead of rebuilding them, so typing does not read the
// model again. The name and the display text are both handed to the match.
void ObjectList::showSearch() {
    QString search = search_->text();
    for (int r = 0; r < list_->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = list_->topLevelItem(r);
        bool hidden = !matchesSearch(search, {row->text(0), row->data(0, kSearchRole).toString()});
        if (row->isHidden() != hidden) {  // each change lays the view out again
            row->setHidden(hidden);
        }
    }
}

CommandSheet::CommandSheet(EditorModel& model, QWidget* parent, std::function<void()> closed)
    : QDialog(parent), model_(model) {
    // The sheet must live on the heap, as it deletes itself on closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // QDialog emits finished for accept() and reject() alike, so one connection covers a sent
    // command and a cancelled sheet. The callback may be empty.
    connect(this, &QDialog::finished, this, [closed = std::move(closed)] {
        if (closed) {
            closed();
        }
    });
}

// The deletion that follows closing is deferred to the event loop, so the row handler that called
// this can still return through the sheet's own widgets.
void CommandSheet::sendAndClose(const std::string& line) {
    model_.send(line);
    accept();
}

void CommandSheet::addCancel(QBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Push buttons in a dialog are auto-default, so without this, Enter in a search field could
    // press Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    column->addLayout(row);
}

// Keeps a copy of the target's name alone, so the caller's item need not outlive the constructor.
ButtonSheet::ButtonSheet(EditorModel& model, const ObjectItem& target, QWidget* parent, std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)), target_(target.name) {
    setObjectName(QStringLiteral("button.sheet"));
    setFixedSize(560, 500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(headline(QStringLiteral("A command button for the next free slot of ") + qs(target_), this));
    search_ = makeSearchField(QStringLiteral("button.search"), this);
    column->addWidget(search_);
    list_ = rowList(QStringLiteral("button.list"), 300, {230, 150, 110}, 1, this);
    column->addWidget(list_, 1);
    addCancel(column);
    connect(search_, &QLineEdit::textChanged, this, &ButtonSheet::showButtons);
    connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        // The command carries no slot, just the object and the button.
        sendAndClose(editorCommand("mapobj.add", {target_, rowName(row)}));
    });
    showButtons();
}

// Unlike ObjectList, rebuilds its rows whenever the search changes, because buttonChoices() takes
// the search text and returns the buttons to list. The pointers it returns are used within this
// loop only; rows copy the texts.
void ButtonSheet::showButtons() {
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const ButtonItem* button : buttonChoices(model_.commandButtons(), search_->text())) {
        // A title equal to the name leaves the second column blank instead of showing the same
        // text twice.
        std::string title = buttonTitle(*button);
        rows << makeRow(QStringLiteral("button.item.") + qs(button->name), button->name,
                        {qs(button->name), title == button->name ? QString() : qs(title), qs(button->command)},
                        {Look::plain, Look::secondary, Look::caption}, this);
    }
    list_->addTopLevelItems(rows);
}

// Works in two steps on stacked pages: first the source object, then one of its buttons. source_
// tells which step is current and is empty on the first page.
AbilitySheet::AbilitySheet(EditorModel& model, const ObjectItem& target, int slot, QWidget* parent,
                           std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)), target_(target.name), slot_(slot) {
    setObjectName(QStringLiteral("ability.sheet"));
    setFixedSize(520, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(headline(sheetSlotText(slot) + QStringLiteral(" of ") + qs(target_) +
                                   QStringLiteral(": an ability of another object"),
                               this));
    pages_ = new QStackedLayout;
    objects_ = new ObjectList(
        model_, QStringLiteral("ability.object"), abilitySource,
        [this](const ObjectItem& item) { setSource(item); }, this);
    // setSource() switches pages by index, so the order of insertion matters: this list is 0, the
    // buttons page 1.
    pages_->addWidget(objects_);

    auto* buttonsPage = new QWidget(this);
    auto* buttonsColumn = new QVBoxLayout(buttonsPage);
    buttonsColumn->setContentsMargins(0, 0, 0, 0);
    auto* back = new QHBoxLayout;
    auto* backButton = new QPushButton(QStringLiteral("\u2039 Objects"), buttonsPage);
    backButton->setAutoDefault(false);
    connect(backButton, &QPushButton::clicked, this, [this] { setSource(std::nullopt); });
    sourceTitle_ = new QLabel(buttonsPage);
    sourceTitle_->setTextFormat(Qt::PlainText);
    back->addWidget(backButton);
    back->addWidget(sourceTitle_);
    back->addStretch(1);
    buttonsColumn->addLayout(back);
    buttons_ = rowList(QStringLiteral("ability.buttons"), 260, {28, 250, 110}, 1, buttonsPage);
    buttonsColumn->addWidget(buttons_, 1);
    pages_->addWidget(buttonsPage);
    column->addLayout(pages_, 1);
    addCancel(column);

    connect(buttons_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) {
        // source_ is dereferenced below, so a click without a source is dropped.
        if (!source_) {
            return;
        }
        std::vector<std::string> arguments{target_, source_->name, rowName(row)};
        // Slot 3 adds "3" as the fourth argument; slot 0 leaves it out, and the command then has
        // three.
        if (slot_ != 0) {
            arguments.push_back(commandInteger(slot_));
        }
        sendAndClose(editorCommand("mapobj.ability", arguments));
    });
}

// Moves between the two pages: a source fills and shows the buttons page, an empty value returns
// to the objects. The old rows are cleared in both cases, so buttons of an earlier source cannot
// be clicked under a new one.
void AbilitySheet::setSource(std::optional<ObjectItem> source) {
    source_ = std::move(source);
    buttons_->clear();
    if (!source_) {
        pages_->setCurrentIndex(0);
        return;
    }
    sourceTitle_->setText(qs(source_->name) + QStringLiteral("'s buttons"));
    const auto& known = model_.commandButtons();
    // A source without a known command set still gets its page, with an empty list.
    if (const SlotButtons* filled = slotsOf(model_.commandSets(), source_->commandSet)) {
        // No slot is filtered out here, so buttons beyond the slots the grid shows as tiles are
        // listed too.
        for (const auto& [slot, name] : *filled) {
            auto found = known.find(name);
            // A name missing from the model's buttons is still listed and can be chosen: the raw
            // name stands in for the title and the command column stays blank.
            bool knownButton = found != known.end();
            buttons_->addTopLevelItem(makeRow(
                QStringLiteral("ability.button.") + qs(name), name,
                {QString::number(slot), knownButton ? qs(buttonTitle(found->second)) : qs(name),
                 knownButton ? qs(found->second.command) : QString()},
                {Look::mono, Look::plain, Look::caption}, this));
        }
    }
    pages_->setCurrentIndex(1);
}

// Keeps neither target nor slot as a member; the choice handler holds copies of both for as long
// as the list exists.
BuildUnitSheet::BuildUnitSheet(EditorModel& model, const ObjectItem& building, int slot, QWidget* parent,
                               std::function<void()> closed)
    : CommandSheet(model, parent, std::move(closed)) {
    setObjectName(QStringLiteral("build.sheet"));
    setFixedSize(520, 480);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    std::string name = building.name;
    column->addWidget(headline(sheetSlotText(slot) + QStringLiteral(" of ") + qs(name) + QStringLiteral(" builds\u2026"),
                               this));
    objects_ = new ObjectList(
        model_, QStringLiteral("build.object"), buildChoice,
        [this, name, slot](const ObjectItem& unit) {
            // The slot decides the command: 5 sends mapobj.build with the slot as its last
            // argument, 0 sends mapobj.train with just the two names.
            sendAndClose(slot != 0 ? editorCommand("mapobj.build", {name, unit.name, commandInteger(slot)})
                                   : editorCommand("mapobj.train", {name, unit.name}));
        },
        this);
    column->addWidget(objects_, 1);
    addCancel(column);
}

}  // namespace qor_app
