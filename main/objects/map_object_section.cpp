/*
 * Shows what the open map does with one object and turns the user's edits into command lines. The
 * constructor picks one of three contents from the map state and the item's layer, and builds the
 * widgets for it. Edits leave through setLine without touching item_. New values come in through
 * update, which either refills the widgets or returns false so that the caller builds a new
 * section. In the editor, model signals also refresh weapons, problems and notes directly. The
 * slot and button sheets share one pointer, so opening one closes the other; the copy sheet is
 * kept apart.
 */
#include "main/objects/map_object_section.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "main/objects/command_set_grid.h"
#include "main/objects/command_sheets.h"
#include "main/objects/layer_badge.h"
#include "main/objects/layer_fields.h"
#include "main/objects/layer_values.h"
#include "main/objects/map_ini_view.h"
#include "main/objects/object_detail.h"
#include "main/objects/object_filter.h"
#include "main/objects/tint_editor.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/refusal_line.h"

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Works on the point size, so the font must be sized in points: Qt reports -1 for a font sized in
// pixels.
QFont scaled(QFont font, double factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// Plain text matters because callers put object names into these lines; with Qt's automatic
// detection, a name that looks like markup would be rendered instead of shown as it is.
QLabel* secondary(const QString& text, QWidget* parent, double size = 0.95) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setFont(scaled(label->font(), size));
    return label;
}

// A grouped section: an optional header line above its content, which the
// caller fills through the returned layout.
QVBoxLayout* section(QVBoxLayout* column, QWidget* parent, const QString& header, const QString& id,
                     QLabel** headerLabel = nullptr) {
    // The box is the layout's parent widget, so a caller that has only the returned layout can
    // still reach the box through parentWidget(), as the Problems section does to hide itself.
    // With an empty header no title is made and headerLabel is left untouched.
    auto* box = new QGroupBox(parent);
    box->setObjectName(id);
    auto* inner = new QVBoxLayout(box);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, box);
        title->setTextFormat(Qt::PlainText);
        title->setObjectName(id + QStringLiteral(".header"));
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        inner->addWidget(title);
        if (headerLabel) {
            *headerLabel = title;
        }
    }
    column->addWidget(box);
    return inner;
}

// A note line of a few lines at most.
QLabel* noteLabel(const char* id, int lines, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromLatin1(id));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(scaled(label->font(), 0.85));
    // Caps the height at the given number of text lines plus 4 pixels: with a line spacing of 14,
    // three lines give 14 * 3 + 4 = 46. Longer text is cut off, so it can't push the rest of the
    // section down.
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 4);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

void showNote(QLabel* label, const EditorModel::Note& note, bool errorsOnly) {
    bool error = note.kind == "error";
    // An empty note is hidden whatever its kind. With errorsOnly set, a note of another kind is
    // hidden too, so a label can be kept for failures alone.
    bool shown = !note.text.empty() && (error || !errorsOnly);
    label->setText(shown ? qs(note.text) : QString());
    label->setAccessibleName(label->text());
    label->setVisible(shown);
    // Starts from the parent's palette, not the label's own, because the label may still be red
    // from the last error.
    QPalette palette = label->parentWidget()->palette();
    if (error) {
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    }
    label->setPalette(palette);
    label->setProperty("error", error);
}

// The field rows of the editor, top to bottom; the tint row follows "scale".
struct ValueRow {
    const char* title;
    const char* id;
    const char* key;  // the field word sent, and the key of changed()
    std::optional<double> width;
    QString (*value)(const ObjectItem&);
};

// The order counts: addFields creates one field per row, and showFields matches fields_[i] to
// kValueRows[i] by index. The first row must stay the name, since showFields gives its prompt to
// fields_.front(). A new row needs only an entry here, as long as the core knows its key.
const ValueRow kValueRows[] = {
    {"Name in game", "mapobj.field.displayName", "display_name", 170,
     [](const ObjectItem& item) { return qs(mapDisplayName(item)); }},
    {"Scale", "mapobj.field.scale", "scale", 90, [](const ObjectItem& item) { return qs(number(item.scale)); }},
    {"Cost", "mapobj.field.buildCost", "build_cost", 90,
     [](const ObjectItem& item) { return QString::number(item.buildCost); }},
    {"Build time (s)", "mapobj.field.buildTime", "build_time", 90,
     [](const ObjectItem& item) { return qs(number(item.buildTime)); }},
    {"Health", "mapobj.field.maxHealth", "max_health", 90,
     [](const ObjectItem& item) { return qs(number(item.maxHealth)); }},
};

// The map state is looked at first, so an item that has a layer still gives noMap until the map is
// "ready". After that, an empty layer word means a plain game object, and any other word opens the
// editor.
MapObjectSection::Content contentOf(const std::string& mapState, const ObjectItem& item) {
    if (mapState != "ready") {
        return MapObjectSection::Content::noMap;
    }
    return item.layer.empty() ? MapObjectSection::Content::offer : MapObjectSection::Content::editor;
}

// The theme's "list-add", else a drawn plus: Xvfb and many desktops have no icon theme.
QIcon plusIcon(const QColor& ink) {
    QIcon themed = QIcon::fromTheme(QStringLiteral("list-add"));
    if (!themed.isNull()) {
        return themed;
    }
    // The plus is 16 by 16 pixels with two strokes crossing at (8, 8), each running from 3 to 13.
    // It takes the caller's color, so it follows the button's text.
    QPixmap plus(16, 16);
    plus.fill(Qt::transparent);
    QPainter painter(&plus);
    painter.setPen(QPen(ink, 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(plus);
}

}  // namespace

// The section keeps a reference to the model, which must outlive it, and its own copy of the item.
// Only buildEditor creates the fields, tint, armor, grid and note widgets; in the other two
// contents their pointers stay null, so code that uses them must run for the editor only.
MapObjectSection::MapObjectSection(EditorModel& model, ObjectItem item, Select select, QWidget* parent)
    : QWidget(parent), model_(model), item_(std::move(item)), select_(std::move(select)) {
    setObjectName(QStringLiteral("mapobj.section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    content_ = contentOf(model_.mapState(), item_);
    switch (content_) {
    case Content::noMap:
        buildNoMap(column);
        break;
    case Content::offer:
        buildOffer(column);
        break;
    case Content::editor:
        buildEditor(column);
        break;
    }
}

bool MapObjectSection::update(const ObjectItem& item) {
    // The content is worked out again from the current map state, not just from the item. Opening
    // or closing a map therefore makes this return false even when the item is the same.
    if (item.name != item_.name || contentOf(model_.mapState(), item) != content_) {
        return false;
    }
    // The game values hold nothing one types into; they are simply built anew.
    if (content_ != Content::editor) {
        // Here true means only that nothing differs. Any changed value makes the caller rebuild,
        // and the editor's pointers below, which are null in these contents, are not reached.
        return item == item_;
    }
    // The badge, the line under it and Revert or Delete follow these.
    if (item.layer != item_.layer || item.parent != item_.parent) {
        return false;
    }
    // The tint fields keep what is being typed unless the store brings another tint.
    if (item.tint != item_.tint) {
        tint_->setItemTint(item.tint);
    }
    // item_ must be replaced before the calls below, since showFields reads item_, and after the
    // tint comparison above, which needs the old value.
    item_ = item;
    grid_->setItem(item_);
    showFields();
    return true;
}

// Read from the model at each call, so showFields picks up a new map name without a rebuild.
QString MapObjectSection::mapName() const { return qs(model_.mapScene().name); }

// Sends and returns without changing item_ or a widget. The section shows the new value once the
// store hands it back.
void MapObjectSection::setLine(const std::string& word, std::initializer_list<std::string_view> arguments) {
    model_.send(editorCommand(word, arguments));
}

void MapObjectSection::buildNoMap(QVBoxLayout* column) {
    auto* inner = section(column, this, QStringLiteral("This map"), QStringLiteral("objects.detail.map"));
    inner->addWidget(secondary(QStringLiteral("Open a map in the Maps mode to give it objects of its own."), this));
    column->addWidget(makeGameValues(model_, item_, this));
}

void MapObjectSection::buildOffer(QVBoxLayout* column) {
    auto* inner = section(column, this, QStringLiteral("This map: ") + mapName(), QStringLiteral("objects.detail.map"));
    inner->addWidget(secondary(
        QStringLiteral("A game object. Copy it into a new object of this map, or change it on this map only."), this));
    auto* row = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Copy to This Map\u2026"), this);
    copy->setObjectName(QStringLiteral("mapobj.copy"));
    connect(copy, &QPushButton::clicked, this, &MapObjectSection::openCopySheet);
    auto* edit = new QPushButton(QStringLiteral("Edit for This Map"), this);
    edit->setObjectName(QStringLiteral("mapobj.override"));
    // The name is read from item_ at the click. It can't have changed under the button, because
    // update refuses an item of another name.
    connect(edit, &QPushButton::clicked, this, [this] { setLine("mapobj.override", {item_.name}); });
    row->addWidget(copy);
    row->addWidget(edit);
    row->addStretch(1);
    row->addWidget(new MapUndoButtons(model_, this));
    inner->addLayout(row);
    inner->addWidget(new RefusalLine(model_, QStringLiteral("mapobj.refusal"), 2, this));
    column->addWidget(makeGameValues(model_, item_, this));
}

void MapObjectSection::openCopySheet() {
    // Suggests the object's name with "Copy" added: "Tank" becomes "TankCopy". It is set here
    // because textEdited reports only the user's typing, so an untouched field would otherwise
    // leave copyName_ empty or from an earlier sheet.
    copyName_ = qs(item_.name) + QStringLiteral("Copy");
    if (copySheet_) {
        // Closing the old sheet runs its finished handler, which clears copying_. That is why
        // copying_ is set to true only further down, after this.
        copySheet_->close();
    }
    // Its action is the section's own, so it goes with the section.
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("mapobj.copySheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("New object of ") + mapName(), sheet);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    column->addWidget(secondary(
        QStringLiteral("A copy of ") + qs(item_.name) + QStringLiteral("; the game's object stays as it is."), sheet,
        0.85));
    auto* name = new QLineEdit(copyName_, sheet);
    name->setObjectName(QStringLiteral("mapobj.copy.name"));
    name->setAccessibleName(QStringLiteral("Name"));
    name->setPlaceholderText(QStringLiteral("Name"));
    name->setFixedWidth(300);
    connect(name, &QLineEdit::textEdited, this, [this](const QString& text) { copyName_ = text; });
    column->addWidget(name);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    // Push buttons in a dialog are auto-default, so with the focus on Cancel it would take over as
    // the default button.
    cancel->setAutoDefault(false);
    // Return in the name field reaches the default button only, so it copies once.
    auto* confirm = new QPushButton(QStringLiteral("Copy"), sheet);
    confirm->setObjectName(QStringLiteral("mapobj.copy.confirm"));
    confirm->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, sheet, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &MapObjectSection::copy);
    connect(sheet, &QDialog::finished, this, [this] { copying_ = false; });
    copySheet_ = sheet;
    copying_ = true;
    sheet->open();
    name->setFocus();
}

void MapObjectSection::copy() {
    // copying_ is true only between opening the sheet and its end, so a second click on Copy, or a
    // call with no sheet open, sends nothing.
    if (!copying_) {
        return;
    }
    // The name is taken and the flag cleared before accept(), which ends the sheet and runs its
    // finished handler. A blank name still closes the sheet but sends no command: "  " trims to
    // nothing and stops at the isEmpty test.
    QString trimmed = trimmedEntry(copyName_);
    copying_ = false;
    if (copySheet_) {
        copySheet_->accept();
    }
    if (trimmed.isEmpty()) {
        return;
    }
    std::string newName = trimmed.toStdString();
    // The callback holds copies of the selector and the new name and a reference to the model, but
    // not this. It can therefore still select the new object if the section has been replaced
    // before the reply comes. The selector may be empty, so it is tested before the call.
    Select select = select_;
    EditorModel& model = model_;
    model_.send(editorCommand("mapobj.copy", {item_.name, newName}), [&model, select, newName](const std::string& reply) {
        // Taken, unless the store could not record it and the core took it back.
        if (reply.empty() && model.storeFailure().empty() && select) {
            select(newName);
        }
    });
}

// Builds the sections from top to bottom. Each model signal is connected and its slot then called
// once by hand, because the signal tells only of later changes. The show methods use the widgets
// without null checks, so each first call must come after the widgets it fills.
void MapObjectSection::buildEditor(QVBoxLayout* column) {
    // Identity and fields.
    auto* identity = section(column, this, QStringLiteral("This map: ") + mapName(), QStringLiteral("objects.detail.map"),
                             &mapHeader_);
    auto* row = new QHBoxLayout;
    row->addWidget(new LayerBadge(item_.layer, this));
    QString about = item_.layer == "copy"       ? QStringLiteral("A copy of ") + qs(item_.parent) +
                                                      QStringLiteral(", only on this map")
                    : item_.layer == "override" ? QStringLiteral("The game's object, changed on this map")
                                                : QStringLiteral("Defined by this map's map.ini");
    auto* aboutLabel = secondary(about, this);
    aboutLabel->setObjectName(QStringLiteral("mapobj.about"));
    row->addWidget(aboutLabel, 1);
    row->addWidget(new MapUndoButtons(model_, this));
    identity->addLayout(row);
    auto* form = new QFormLayout;
    identity->addLayout(form);
    addFields(form);
    // Under the fields typed into: the notes below may be scrolled away.
    identity->addWidget(new RefusalLine(model_, QStringLiteral("mapobj.refusal"), 2, this));

    // Weapons.
    auto* weapons = section(column, this, QStringLiteral("Weapons (damage per shot)"), QStringLiteral("mapobj.weapons"));
    weapons_ = new QVBoxLayout;
    weapons->addLayout(weapons_);
    connect(&model_, &EditorModel::layerWeaponsChanged, this, &MapObjectSection::showWeapons);
    showWeapons();

    // Command set.
    auto* commands = section(column, this, QStringLiteral("Command set: "), QStringLiteral("mapobj.commandSet"),
                             &setHeader_);
    // The grid does not open sheets itself: it gets two callbacks, and a slot number passed to
    // them goes through the same setters that the Add Button menu uses with 0.
    grid_ = new CommandSetGrid(
        model_, item_, [this](int slot) { setAbilitySlot(slot); }, [this](int slot) { setBuildSlot(slot); }, this);
    commands->addWidget(grid_);
    auto* addRow = new QHBoxLayout;
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("mapobj.add"));
    add->setText(QStringLiteral("Add Button"));
    add->setIcon(plusIcon(add->palette().color(QPalette::ButtonText)));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(add);
    auto entry = [&](const QString& text, const char* id, std::function<void()> deed) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(id));
        connect(action, &QAction::triggered, this, std::move(deed));
    };
    entry(QStringLiteral("Build Unit\u2026"), "mapobj.add.build", [this] { setBuildSlot(0); });
    entry(QStringLiteral("Ability from Another Object\u2026"), "mapobj.add.ability", [this] { setAbilitySlot(0); });
    entry(QStringLiteral("Command Button\u2026"), "mapobj.add.button", [this] { setPickingButton(true); });
    add->setMenu(menu);
    addRow->addWidget(add);
    addRow->addStretch(1);
    setNote_ = noteLabel("mapobj.setNote", 3, this);
    addRow->addWidget(setNote_, 1);
    commands->addLayout(addRow);
    commands->addWidget(secondary(
        QStringLiteral("The command set's buttons as the control bar has them (this map's in purple). + adds a button "
                       "in the next free slot; click a slot for its menu: move it, empty it, or put another object's "
                       "ability or a unit to build there."),
        this, 0.85));

    // Problems.
    auto* problems = section(column, this, QStringLiteral("Problems"), QStringLiteral("mapobj.problems"));
    // Keeps the group box, not just the list, so that showNotes can hide the header along with the
    // rows.
    problems_ = problems->parentWidget();
    problemList_ = new NoteList(problems_);
    problems->addWidget(problemList_);
    connect(&model_, &EditorModel::layerNotesChanged, this, &MapObjectSection::showNotes);
    showNotes();

    // Actions and map files.
    auto* actions = section(column, this, {}, QStringLiteral("mapobj.actions"));
    auto* actionRow = new QHBoxLayout;
    // An override has a game object to fall back to, so it is reverted. Any other layer word
    // stands for an object that exists on this map alone, so it is deleted.
    if (item_.layer == "override") {
        auto* revert = new QPushButton(QStringLiteral("Revert to Game"), this);
        revert->setObjectName(QStringLiteral("mapobj.revert"));
        connect(revert, &QPushButton::clicked, this, [this] { setLine("mapobj.revert", {item_.name}); });
        actionRow->addWidget(revert);
    } else {
        auto* remove = new QPushButton(QStringLiteral("Delete from Map"), this);
        remove->setObjectName(QStringLiteral("mapobj.delete"));
        QPalette red = remove->palette();
        red.setColor(QPalette::ButtonText, Qt::red);
        remove->setPalette(red);
        connect(remove, &QPushButton::clicked, this, [this] { setLine("mapobj.delete", {item_.name}); });
        actionRow->addWidget(remove);
    }
    actionRow->addStretch(1);
    actionNote_ = noteLabel("mapobj.note", 2, this);
    actionRow->addWidget(actionNote_, 1);
    actions->addLayout(actionRow);
    actions->addWidget(new MapIniView(model_, this));
    connect(&model_, &EditorModel::mapEditorChanged, this, &MapObjectSection::showEditorNote);
    connect(&model_, &EditorModel::noteChanged, this, &MapObjectSection::showEditorNote);
    connect(&model_, &EditorModel::refusalChanged, this, &MapObjectSection::followRefusal);
    showEditorNote();
    // Comes last because it fills the headers, fields, tint and armor made in several of the steps
    // above.
    showFields();
}

void MapObjectSection::addFields(QFormLayout* form) {
    for (const ValueRow& row : kValueRows) {
        // The lambda below takes its own copy of the word, to send with each later edit of this
        // field.
        std::string word = row.key;
        auto* field = new LayerField(
            QString::fromUtf8(row.title), row.value(item_), QString::fromLatin1(row.id),
            [this, word](const std::string& text) { setLine("mapobj.set", {item_.name, word, text}); }, this);
        field->setFieldWidth(row.width);
        field->addRow(form);
        fields_.push_back(field);
        if (word == "scale") {
            tint_ = new TintEditor(model_, item_, this);
            tint_->addRow(form);
        }
    }
    armor_ = new QComboBox(this);
    armor_->setObjectName(QStringLiteral("mapobj.field.armor"));
    // activated fires only when the user picks an entry, so filling the list or setting its index
    // from code sends nothing. The comparison with item_.armor drops a pick of the armor the
    // object already has.
    connect(armor_, &QComboBox::activated, this, [this](int index) {
        std::string chosen = armor_->itemData(index).toString().toStdString();
        if (chosen != item_.armor) {
            setLine("mapobj.set", {item_.name, "armor", chosen});
        }
    });
    armorLabel_ = new QLabel(QStringLiteral("Armor"), this);
    armorLabel_->setTextFormat(Qt::PlainText);
    form->addRow(armorLabel_, armor_);
}

// The values of item_ in the editor's widgets; a field whose value is the
// same keeps what is typed in it.
void MapObjectSection::showFields() {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setValue(kValueRows[i].value(item_));
        fields_[i]->setChanged(item_.changed(kValueRows[i].key));
    }
    fields_.front()->setPrompt(qs(item_.displayText));
    mapHeader_->setText(QStringLiteral("This map: ") + mapName());  // a map saved under another name
    tint_->setChanged(item_.changed("tint"));
    showArmor();
    setHeader_->setText(QStringLiteral("Command set: ") +
                        (item_.commandSet.empty() ? QStringLiteral("none") : qs(item_.commandSet)));
    markMapValue(setHeader_, item_.changed("command_set"));
    // A command set that this map has not changed gets the dimmer placeholder color in its header.
    if (!item_.changed("command_set")) {
        setHeader_->setForegroundRole(QPalette::PlaceholderText);
    }
}

void MapObjectSection::showArmor() {
    auto entries = armorEntries(item_, model_.armors());
    // The list is refilled only when the count, a shown text or a stored value differs. The count
    // is compared first, so the index into entries stays in range.
    bool same = armor_->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < armor_->count(); ++i) {
        const auto& [shown, value] = entries[static_cast<std::size_t>(i)];
        same = armor_->itemText(i) == shown && armor_->itemData(i).toString() == qs(value);
    }
    // Refilling and choosing an index would emit currentIndexChanged; the blocker holds the box's
    // signals back until this method returns.
    QSignalBlocker blocker(armor_);
    if (!same) {
        armor_->clear();
        for (const auto& [shown, value] : entries) {
            armor_->addItem(shown, qs(value));
        }
    }
    for (int i = 0; i < armor_->count(); ++i) {
        if (armor_->itemData(i).toString().toStdString() == item_.armor) {
            armor_->setCurrentIndex(i);
            break;
        }
    }
    markMapValue(armorLabel_, item_.changed("armor"));
}

void MapObjectSection::showWeapons() {
    // layerWeapons() covers the layer's objects, so this object's weapons are picked out by name,
    // in the model's order. The row comparison below depends on that order: the same slots in
    // another order cause a rebuild.
    std::vector<const LayerWeapon*> weapons;
    for (const LayerWeapon& weapon : model_.layerWeapons()) {
        if (weapon.object == item_.name) {
            weapons.push_back(&weapon);
        }
    }
    // The same slots: the rows stay where they are and only show the new values.
    bool sameRows = weaponsShown_ && weapons.size() == weaponRows_.size() &&
                    std::equal(weapons.begin(), weapons.end(), weaponRows_.begin(),
                               [](const LayerWeapon* weapon, const WeaponRow& row) { return weapon->slot == row.slot; });
    // Without this flag, a first call with no weapons would compare zero weapons with zero rows,
    // find them the same and return before adding the "No weapons" line.
    weaponsShown_ = true;
    if (sameRows) {
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            showWeapon(weaponRows_[i], *weapons[i]);
        }
        return;
    }
    // A damage the user just committed comes back as a new row; the focus goes with it.
    QWidget* focus = QApplication::focusWidget();
    // The focused widget is remembered by name, and this must happen before the loop below clears
    // the names and hides the rows. A focus outside this section gives an empty string and is left
    // alone.
    QString focused = focus && isAncestorOf(focus) ? focus->objectName() : QString();
    // Unsent text goes over to the new row's field: the focus may be elsewhere
    // while a rebuilt detail is not shown yet.
    std::map<QString, LayerField::Draft> drafts;
    // Drops the raw pointers first, as the widgets behind them are about to go. The loop also
    // removes the "No weapons" label, which has no fields to save.
    weaponRows_.clear();
    while (QLayoutItem* old = weapons_->takeAt(0)) {
        if (QWidget* widget = old->widget()) {
            // Hiding a focused field takes its focus; a row on its way out must not commit then.
            for (auto* field : widget->findChildren<LayerField*>()) {
                if (auto draft = field->draft(); draft && !field->objectName().isEmpty()) {
                    drafts.emplace(field->objectName(), *draft);
                }
                field->retire();
                field->setObjectName({});  // its identifier is the new row's
            }
            widget->setObjectName({});
            widget->hide();
            // takeAt hands over only the layout item, so the widget has to be removed separately.
            // deleteLater keeps it alive until control is back in the event loop, in case one of
            // its own signals led here.
            widget->deleteLater();
        }
        delete old;
    }
    for (const LayerWeapon* weapon : weapons) {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("mapobj.weapon.") + qs(weapon->slot));
        WeaponRow shown{.slot = weapon->slot, .line = new QHBoxLayout(row)};
        shown.line->setContentsMargins(0, 0, 0, 0);
        auto* slot = new QLabel(slotTitle(weapon->slot), row);
        slot->setTextFormat(Qt::PlainText);
        slot->setFixedWidth(70);
        shown.line->addWidget(slot);
        shown.weapon = new QLabel(row);
        shown.weapon->setTextFormat(Qt::PlainText);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(mono.pointSizeF() * 0.85);
        shown.weapon->setFont(mono);
        shown.weapon->setMaximumWidth(150);
        shown.line->addWidget(shown.weapon);
        shown.line->addStretch(1);
        std::string slotWord = weapon->slot;
        shown.damage = new LayerField(
            QStringLiteral("Damage"), weapon->damage ? qs(number(*weapon->damage)) : QString(),
            QStringLiteral("mapobj.damage.") + qs(weapon->slot),
            [this, slotWord](const std::string& text) { setLine("mapobj.damage", {item_.name, slotWord, text}); }, row);
        // Drafts are matched by object name, which includes the slot, so text typed for one slot
        // can't land in another. A draft whose slot is gone is dropped.
        if (auto draft = drafts.find(shown.damage->objectName()); draft != drafts.end()) {
            shown.damage->takeDraft(draft->second);
        }
        shown.damage->setFieldWidth(64);
        shown.line->addWidget(shown.damage);
        showWeapon(shown, *weapon);
        weapons_->addWidget(row);
        if (shown.damage->objectName() == focused) {
            row->show();  // a hidden widget takes no focus
            shown.damage->setFocus();
        }
        // Stores a copy, so it has to follow showWeapon, which may set the badge pointer. Stored
        // earlier, the row would have a null badge and a later call would add a second one.
        weaponRows_.push_back(shown);
    }
    if (weapons.empty()) {
        weapons_->addWidget(secondary(QStringLiteral("No weapons"), this));
    }
}

// Serves both new rows and rows already on screen, so it must be able to run again on the same
// row. The width of 150 used to shorten the name matches the label's maximum width set in
// showWeapons.
void MapObjectSection::showWeapon(WeaponRow& row, const LayerWeapon& weapon) {
    row.weapon->setText(QFontMetrics(row.weapon->font()).elidedText(qs(weapon.weapon), Qt::ElideMiddle, 150));
    row.weapon->setToolTip(weapon.mapWeapon ? QStringLiteral("This map's own copy of the weapon")
                                            : QStringLiteral("The game's weapon"));
    // The badge stands before the spacer, so the damage field keeps its place.
    if (weapon.mapWeapon && !row.badge) {
        row.badge = new LayerBadge("map", row.line->parentWidget());
        // Index 2 follows from how showWeapons fills the line: slot label 0, weapon name 1, then
        // the spacer. A widget added before the spacer there would shift this index.
        row.line->insertWidget(2, row.badge);
    } else if (!weapon.mapWeapon && row.badge) {
        delete row.badge;
        // Deleting the badge takes it out of the layout as well. The pointer must be cleared so
        // that a later map weapon in this slot gets a new badge.
        row.badge = nullptr;
    }
    row.damage->setValue(weapon.damage ? qs(number(*weapon.damage)) : QString());
    row.damage->setChanged(weapon.mapWeapon);
}

void MapObjectSection::showNotes() {
    auto notes = notesOf(model_.layerNotes(), item_.name);
    problemList_->setNotes(notes);
    problems_->setVisible(!notes.empty());
}

void MapObjectSection::showEditorNote() {
    const MapEditorState& editor = model_.mapEditor();
    // The serial tells a new note from a repeated signal, so one error marks the fields once. The
    // first call finds noteSerial_ at -1 and only records the serial: if the model stands at 5, an
    // old error marks nothing, and an error with serial 6 then reaches all value and damage
    // fields.
    if (editor.noteSerial != noteSerial_) {
        if (noteSerial_ >= 0 && editor.noteKind == "error") {
            for (LayerField* field : fields_) {
                field->refused();
            }
            for (WeaponRow& row : weaponRows_) {
                row.damage->refused();
            }
        }
        noteSerial_ = editor.noteSerial;
    }
    // The label beside Add Button shows errors only, while the one beside Revert or Delete shows
    // notes of any kind.
    showNote(setNote_, model_.note(), true);
    showNote(actionNote_, model_.note(), false);
}

void MapObjectSection::followRefusal() {
    // What the store could not record is not the map's: a field that sent
    // it shows the map's value again.
    if (model_.refusal().unrecorded) {
        for (LayerField* field : fields_) {
            field->restore();
        }
        for (WeaponRow& row : weaponRows_) {
            row.damage->restore();
        }
    }
    showEditorNote();
}

void MapObjectSection::present(const QString& sheetName, bool shown, const std::function<QDialog*(Closed)>& make,
                               void (*reset)(MapObjectSection&)) {
    // Closing goes by name, so a request to close the build sheet leaves an open ability sheet
    // alone. The name is compared with the sheet's own object name, which the sheet's class has to
    // set, as nothing here does.
    if (!shown) {
        if (sheet_ && sheet_->objectName() == sheetName) {
            sheet_->reject();
        }
        return;
    }
    if (sheet_) {
        sheet_->reject();
    }
    // These sheets belong to the window, not to the section, and may outlive it. The guarded
    // pointer makes a late close do nothing once the section is gone.
    QPointer<MapObjectSection> self(this);
    sheet_ = make([self, reset] {
        if (self) {
            reset(*self);
        }
    });
    sheet_->open();
}

// Say the sheet for slot 5 is open and 3 is asked for: present rejects the old sheet, whose close
// callback resets abilitySlot_, then opens the new one, and 3 is stored. Storing 3 first would let
// that reset wipe it. With no value, the sheet closes and the member ends empty.
void MapObjectSection::setAbilitySlot(std::optional<int> slot) {
    present(QStringLiteral("ability.sheet"), slot.has_value(), [&](Closed closed) {
        return new AbilitySheet(model_, item_, slot.value_or(0), window(), std::move(closed));
    }, [](MapObjectSection& s) { s.abilitySlot_.reset(); });
    // After the old sheet's close, which resets its own state.
    abilitySlot_ = slot;
}

void MapObjectSection::setBuildSlot(std::optional<int> slot) {
    // The maker runs inside present, before it returns, so capturing slot by reference is fine. It
    // is called only when slot has a value, so value_or never falls back to its 0 here.
    present(QStringLiteral("build.sheet"), slot.has_value(), [&](Closed closed) {
        return new BuildUnitSheet(model_, item_, slot.value_or(0), window(), std::move(closed));
    }, [](MapObjectSection& s) { s.buildSlot_.reset(); });
    // After the old sheet's close, which resets its own state.
    buildSlot_ = slot;
}

// This sheet is given no slot, so a bool is enough to say whether it is open.
void MapObjectSection::setPickingButton(bool picking) {
    present(QStringLiteral("button.sheet"), picking, [&](Closed closed) {
        return new ButtonSheet(model_, item_, window(), std::move(closed));
    }, [](MapObjectSection& s) { s.pickingButton_ = false; });
    // After the old sheet's close, which resets its own state.
    pickingButton_ = picking;
}

}  // namespace qor_app
