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

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QFont scaled(QFont font, double factor) {
    font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QLabel* secondary(const QString& text, QWidget* parent, double size = 0.95) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setFont(scaled(label->font(), size));
    return label;
}

// A grouped section: an optional header line above its content, which the
// caller fills through the returned layout.
QVBoxLayout* section(QVBoxLayout* column, QWidget* parent, const QString& header, const QString& id,
                     QLabel** headerLabel = nullptr) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(id);
    auto* inner = new QVBoxLayout(box);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, box);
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
    label->setObjectName(QString::fromLatin1(id));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(scaled(label->font(), 0.85));
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines + 4);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

void showNote(QLabel* label, const MapEditorState& editor, bool errorsOnly) {
    bool error = editor.noteKind == "error";
    bool shown = !editor.note.empty() && (error || !errorsOnly);
    label->setText(shown ? qs(editor.note) : QString());
    label->setAccessibleName(label->text());
    label->setVisible(shown);
    QPalette palette = label->parentWidget()->palette();
    if (error) {
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    }
    label->setPalette(palette);
    label->setProperty("error", error);
}

// The theme's "list-add", else a drawn plus: Xvfb and many desktops have no icon theme.
QIcon plusIcon(const QColor& ink) {
    QIcon themed = QIcon::fromTheme(QStringLiteral("list-add"));
    if (!themed.isNull()) {
        return themed;
    }
    QPixmap plus(16, 16);
    plus.fill(Qt::transparent);
    QPainter painter(&plus);
    painter.setPen(QPen(ink, 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(plus);
}

}  // namespace

MapObjectSection::MapObjectSection(EditorModel& model, ObjectItem item, Select select, QWidget* parent)
    : QWidget(parent), model_(model), item_(std::move(item)), select_(std::move(select)) {
    setObjectName(QStringLiteral("mapobj.section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (model_.mapState() != "ready") {
        content_ = Content::noMap;
        buildNoMap(column);
    } else if (item_.layer.empty()) {
        content_ = Content::offer;
        buildOffer(column);
    } else {
        content_ = Content::editor;
        buildEditor(column);
    }
}

QString MapObjectSection::mapName() const { return qs(model_.mapScene().name); }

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
    connect(edit, &QPushButton::clicked, this, [this] { setLine("mapobj.override", {item_.name}); });
    row->addWidget(copy);
    row->addWidget(edit);
    row->addStretch(1);
    row->addWidget(new MapUndoButtons(model_, this));
    inner->addLayout(row);
    column->addWidget(makeGameValues(model_, item_, this));
}

void MapObjectSection::openCopySheet() {
    copyName_ = qs(item_.name) + QStringLiteral("Copy");
    if (copySheet_) {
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
    if (!copying_) {
        return;
    }
    QString trimmed = trimmedEntry(copyName_);
    copying_ = false;
    if (copySheet_) {
        copySheet_->accept();
    }
    if (trimmed.isEmpty()) {
        return;
    }
    std::string newName = trimmed.toStdString();
    Select select = select_;
    model_.send(editorCommand("mapobj.copy", {item_.name, newName}), [select, newName](const std::string& reply) {
        if (reply.empty() && select) {
            select(newName);
        }
    });
}

void MapObjectSection::buildEditor(QVBoxLayout* column) {
    // Identity and fields.
    auto* identity = section(column, this, QStringLiteral("This map: ") + mapName(), QStringLiteral("objects.detail.map"));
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

    // Weapons.
    auto* weapons = section(column, this, QStringLiteral("Weapons (damage per shot)"), QStringLiteral("mapobj.weapons"));
    weapons_ = new QVBoxLayout;
    weapons->addLayout(weapons_);
    connect(&model_, &EditorModel::layerWeaponsChanged, this, &MapObjectSection::showWeapons);
    showWeapons();

    // Command set.
    QLabel* setHeader = nullptr;
    auto* commands = section(column, this,
                             QStringLiteral("Command set: ") +
                                 (item_.commandSet.empty() ? QStringLiteral("none") : qs(item_.commandSet)),
                             QStringLiteral("mapobj.commandSet"), &setHeader);
    if (item_.changed("command_set")) {
        markMapValue(setHeader, true);
    } else {
        setHeader->setForegroundRole(QPalette::PlaceholderText);
    }
    commands->addWidget(new CommandSetGrid(
        model_, item_, [this](int slot) { setAbilitySlot(slot); }, [this](int slot) { setBuildSlot(slot); }, this));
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
    problems_ = problems->parentWidget();
    problemList_ = new NoteList(problems_);
    problems->addWidget(problemList_);
    connect(&model_, &EditorModel::layerNotesChanged, this, &MapObjectSection::showNotes);
    showNotes();

    // Actions and map files.
    auto* actions = section(column, this, {}, QStringLiteral("mapobj.actions"));
    auto* actionRow = new QHBoxLayout;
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
    showEditorNote();
}

void MapObjectSection::addFields(QFormLayout* form) {
    auto field = [&](const char* title, const QString& value, const char* id, const char* key,
                     std::optional<double> width = 90) {
        std::string word = key;
        auto* row = new LayerField(QString::fromUtf8(title), value, QString::fromLatin1(id),
                                   [this, word](const std::string& text) { setLine("mapobj.set", {item_.name, word, text}); },
                                   this);
        row->setFieldWidth(width);
        row->setChanged(item_.changed(key));
        row->addRow(form);
        return row;
    };
    field("Name in game", qs(mapDisplayName(item_)), "mapobj.field.displayName", "display_name", 170)
        ->setPrompt(qs(item_.displayText));
    field("Scale", qs(number(item_.scale)), "mapobj.field.scale", "scale");
    (new TintEditor(model_, item_, this))->addRow(form);
    field("Cost", QString::number(item_.buildCost), "mapobj.field.buildCost", "build_cost");
    field("Build time (s)", qs(number(item_.buildTime)), "mapobj.field.buildTime", "build_time");
    field("Health", qs(number(item_.maxHealth)), "mapobj.field.maxHealth", "max_health");

    auto* armor = new QComboBox(this);
    armor->setObjectName(QStringLiteral("mapobj.field.armor"));
    auto entries = armorEntries(item_, model_.armors());
    for (const auto& [shown, value] : entries) {
        armor->addItem(shown, qs(value));
        if (value == item_.armor && armor->currentIndex() < 0) {
            armor->setCurrentIndex(armor->count() - 1);
        }
    }
    for (int i = 0; i < armor->count(); ++i) {
        if (armor->itemData(i).toString().toStdString() == item_.armor) {
            armor->setCurrentIndex(i);
            break;
        }
    }
    connect(armor, &QComboBox::activated, this, [this, armor](int index) {
        std::string chosen = armor->itemData(index).toString().toStdString();
        if (chosen != item_.armor) {
            setLine("mapobj.set", {item_.name, "armor", chosen});
        }
    });
    auto* label = new QLabel(QStringLiteral("Armor"), this);
    markMapValue(label, item_.changed("armor"));
    form->addRow(label, armor);
}

void MapObjectSection::showWeapons() {
    // A damage the user just committed comes back as a new row; the focus goes with it.
    QWidget* focus = QApplication::focusWidget();
    QString focused = focus && isAncestorOf(focus) ? focus->objectName() : QString();
    // Unsent text goes over to the new row's field: the focus may be elsewhere
    // while a rebuilt detail is not shown yet.
    std::map<QString, LayerField::Draft> drafts;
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
            widget->deleteLater();
        }
        delete old;
    }
    bool any = false;
    for (const LayerWeapon& weapon : model_.layerWeapons()) {
        if (weapon.object != item_.name) {
            continue;
        }
        any = true;
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("mapobj.weapon.") + qs(weapon.slot));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* slot = new QLabel(slotTitle(weapon.slot), row);
        slot->setFixedWidth(70);
        line->addWidget(slot);
        auto* name = new QLabel(row);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(mono.pointSizeF() * 0.85);
        name->setFont(mono);
        name->setMaximumWidth(150);
        name->setText(QFontMetrics(mono).elidedText(qs(weapon.weapon), Qt::ElideMiddle, 150));
        name->setToolTip(weapon.mapWeapon ? QStringLiteral("This map's own copy of the weapon")
                                          : QStringLiteral("The game's weapon"));
        line->addWidget(name);
        if (weapon.mapWeapon) {
            line->addWidget(new LayerBadge("map", row));
        }
        line->addStretch(1);
        std::string slotWord = weapon.slot;
        auto* damage = new LayerField(
            QStringLiteral("Damage"), weapon.damage ? qs(number(*weapon.damage)) : QString(),
            QStringLiteral("mapobj.damage.") + qs(weapon.slot),
            [this, slotWord](const std::string& text) { setLine("mapobj.damage", {item_.name, slotWord, text}); }, row);
        if (auto draft = drafts.find(damage->objectName()); draft != drafts.end()) {
            damage->takeDraft(draft->second);
        }
        damage->setFieldWidth(64);
        damage->setChanged(weapon.mapWeapon);
        line->addWidget(damage);
        weapons_->addWidget(row);
        if (damage->objectName() == focused) {
            row->show();  // a hidden widget takes no focus
            damage->setFocus();
        }
    }
    if (!any) {
        weapons_->addWidget(secondary(QStringLiteral("No weapons"), this));
    }
}

void MapObjectSection::showNotes() {
    auto notes = notesOf(model_.layerNotes(), item_.name);
    problemList_->setNotes(notes);
    problems_->setVisible(!notes.empty());
}

void MapObjectSection::showEditorNote() {
    showNote(setNote_, model_.mapEditor(), true);
    showNote(actionNote_, model_.mapEditor(), false);
}

void MapObjectSection::present(const QString& sheetName, bool shown, const std::function<QDialog*(Closed)>& make,
                               void (*reset)(MapObjectSection&)) {
    if (!shown) {
        if (sheet_ && sheet_->objectName() == sheetName) {
            sheet_->reject();
        }
        return;
    }
    if (sheet_) {
        sheet_->reject();
    }
    QPointer<MapObjectSection> self(this);
    sheet_ = make([self, reset] {
        if (self) {
            reset(*self);
        }
    });
    sheet_->open();
}

void MapObjectSection::setAbilitySlot(std::optional<int> slot) {
    present(QStringLiteral("ability.sheet"), slot.has_value(), [&](Closed closed) {
        return new AbilitySheet(model_, item_, slot.value_or(0), window(), std::move(closed));
    }, [](MapObjectSection& s) { s.abilitySlot_.reset(); });
    // After the old sheet's close, which resets its own state.
    abilitySlot_ = slot;
}

void MapObjectSection::setBuildSlot(std::optional<int> slot) {
    present(QStringLiteral("build.sheet"), slot.has_value(), [&](Closed closed) {
        return new BuildUnitSheet(model_, item_, slot.value_or(0), window(), std::move(closed));
    }, [](MapObjectSection& s) { s.buildSlot_.reset(); });
    // After the old sheet's close, which resets its own state.
    buildSlot_ = slot;
}

void MapObjectSection::setPickingButton(bool picking) {
    present(QStringLiteral("button.sheet"), picking, [&](Closed closed) {
        return new ButtonSheet(model_, item_, window(), std::move(closed));
    }, [](MapObjectSection& s) { s.pickingButton_ = false; });
    // After the old sheet's close, which resets its own state.
    pickingButton_ = picking;
}

}  // namespace qor_app
