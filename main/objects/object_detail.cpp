/*
 * Lays out Qt widgets that show one object template, either as a detail column that can be
 * refreshed in place or as a one-off box of game values. The column's constructor pairs each fact
 * label with a function that reads its text from the template, and one pass then fills the labels.
 * A later template goes through the same pass if its name and rows match; otherwise the caller
 * learns that it needs a new column. Widgets are given a parent as they are made, so Qt's object
 * tree owns and frees them.
 */
#include "main/objects/object_detail.h"

#include <QFont>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "main/objects/command_set_grid.h"
#include "main/objects/map_object_section.h"
#include "main/objects/object_filter.h"
#include "main/objects/preview_panel.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

const QString kDash = QStringLiteral("\u2014");

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString orDash(const std::string& text) { return text.empty() ? kDash : qs(text); }

QGroupBox* section(const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    return box;
}

QLabel* valueLabel(const QString& text, const QString& id, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // With Qt's automatic format detection, a value that looks like HTML would be rendered as
    // markup instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(id);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The accessible name is a copy made at this moment, so code that later changes the text has
    // to set it again, as showFacts() does.
    label->setAccessibleName(text);
    return label;
}

QLabel* secondary(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFont monoCaption() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    return font;
}

// slot indexes the array without a check, so it must be 0, 1 or 2; the weapon loop in
// makeGameValues() stays in that range.
QString slotWord(int slot) {
    static const char* words[] = {"Primary", "Secondary", "Tertiary"};
    return QString::fromLatin1(words[slot]);
}

}  // namespace

QWidget* makeGameValues(EditorModel& model, const ObjectItem& item, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("objects.gameValues"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);

    auto* values = section(QStringLiteral("Game values"), box);
    auto* form = new QFormLayout(values);
    auto row = [&](const char* label, const QString& text, const char* id) {
        form->addRow(QString::fromUtf8(label), valueLabel(text, QStringLiteral("objects.game.") + id, values));
    };
    row("Name in game", gameText(item.displayText), "displayText");
    row("Scale", qs(number(item.scale)), "scale");
    row("Color tint", qs(tintText(item.tint)), "tint");
    row("Cost", QString::number(item.buildCost), "buildCost");
    row("Build time (s)", qs(number(item.buildTime)), "buildTime");
    row("Health", qs(number(item.maxHealth)), "maxHealth");
    row("Armor", orDash(item.armor), "armor");
    column->addWidget(values);

    auto* weapons = section(QStringLiteral("Weapons (damage per shot)"), box);
    auto* weaponForm = new QFormLayout(weapons);
    bool none = true;
    for (int slot = 0; slot < 3; ++slot) {
        const std::string& weapon = item.weapons[static_cast<std::size_t>(slot)];
        if (weapon.empty()) {
            continue;
        }
        none = false;
        QString text = qs(weapon);
        // A weapon with no damage entry still gets its row, with the name alone; otherwise the
        // number follows after two spaces.
        if (const auto& damage = item.damages[static_cast<std::size_t>(slot)]) {
            text += QStringLiteral("  ") + qs(number(*damage));
        }
        auto* label = valueLabel(text, QStringLiteral("objects.game.weapon.") + slotWord(slot).toLower(), weapons);
        label->setFont(monoCaption());
        weaponForm->addRow(slotWord(slot), label);
    }
    // Still true only when all three slots were empty; a template with just a secondary weapon
    // shows one row and no placeholder.
    if (none) {
        weaponForm->addRow(secondary(QStringLiteral("No weapons"), weapons));
    }
    column->addWidget(weapons);

    QString setName = item.commandSet.empty() ? QStringLiteral("none") : qs(item.commandSet);
    auto* commands = section(QStringLiteral("Command set: ") + setName, box);
    commands->setObjectName(QStringLiteral("objects.game.commandSet"));
    auto* commandColumn = new QVBoxLayout(commands);
    commandColumn->addWidget(new CommandSetGrid(model, item, {}, {}, commands));
    auto* footer = secondary(
        QStringLiteral("As the game has it. Copy to This Map or Edit for This Map to change it for a map."), commands);
    QFont caption = footer->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.9);
    footer->setFont(caption);
    commandColumn->addWidget(footer);
    column->addWidget(commands);
    return box;
}

// The parameters are moved into the members, so the body has to read item_ and select_ rather than
// item and select.
ObjectDetail::ObjectDetail(EditorModel& model, ObjectItem item, Select select, QWidget* parent)
    : QWidget(parent), model_(model), item_(std::move(item)), select_(std::move(select)) {
    setObjectName(QStringLiteral("objects.detail"));
    setMinimumWidth(320);
    auto* column = new QVBoxLayout(this);

    auto* preview = section(QStringLiteral("Model"), this);
    auto* previewForm = new QVBoxLayout(preview);
    // The panel tells the model's state itself (overlay and message line).
    preview_ = new ModelPreviewPanel(model_, item_.scale, item_.tint, preview);
    previewForm->addWidget(preview_);
    column->addWidget(preview);

    section_ = new MapObjectSection(model_, item_, select_, this);
    column->addWidget(section_);

    // The title is set once and has no entry in facts_, which works because update() turns down a
    // template with another name.
    auto* facts = section(qs(item_.name), this);
    facts->setObjectName(QStringLiteral("objects.detail.facts"));
    auto* form = new QFormLayout(facts);
    using Text = QString (*)(const ObjectItem&);
    // Text is a plain function pointer, so the functions passed here cannot capture; they take the
    // template as an argument and thus read the current item_ on each refresh.
    auto row = [&](const char* label, const char* id, Text text) {
        auto* value = valueLabel({}, QStringLiteral("objects.detail.") + id, facts);
        form->addRow(QString::fromUtf8(label), value);
        facts_.emplace_back(value, text);
    };
    row("Definition", "definition", [](const ObjectItem& item) { return qs(item.definition); });
    if (!item_.parent.empty()) {
        row("Copies", "parent", [](const ObjectItem& item) { return qs(item.parent); });
    }
    row("Side", "side", [](const ObjectItem& item) { return orDash(item.side); });
    row("Editor sorting", "editorSorting", [](const ObjectItem& item) { return orDash(item.editorSorting); });
    row("Buildable", "buildable", [](const ObjectItem& item) { return orDash(item.buildable); });
    row("Model", "model", [](const ObjectItem& item) { return orDash(item.model); });
    column->addWidget(facts);

    auto* kindOf = section(QStringLiteral("KindOf"), this);
    auto* kindColumn = new QVBoxLayout(kindOf);
    auto* kindLabel = valueLabel({}, QStringLiteral("objects.detail.kindOf"), kindOf);
    kindLabel->setWordWrap(true);
    kindColumn->addWidget(kindLabel);
    facts_.emplace_back(kindLabel, [](const ObjectItem& item) { return orDash(item.kindOf); });
    column->addWidget(kindOf);

    auto* source = section(QStringLiteral("Source"), this);
    auto* sourceColumn = new QVBoxLayout(source);
    auto* sourceLabel = valueLabel({}, QStringLiteral("objects.detail.source"), source);
    sourceLabel->setFont(monoCaption());
    sourceColumn->addWidget(sourceLabel);
    facts_.emplace_back(sourceLabel, [](const ObjectItem& item) {
        return qs(item.sourceFile) + QLatin1Char(':') + QString::number(item.line);
    });
    column->addWidget(source);
    column->addStretch(1);
    // Must follow the last facts_ entry, as the labels are created empty and one added afterwards
    // would stay blank until the next update().
    showFacts();
}

// section_->update() stands last in the condition, so a changed name or parent row ends the check
// before the section is touched. A parent that changes from one name to another is refreshed in
// place, while one that appears or disappears gives false.
bool ObjectDetail::update(const ObjectItem& item) {
    // The "Copies" row comes and goes with a parent.
    if (item.name != item_.name || item.parent.empty() != item_.parent.empty() || !section_->update(item)) {
        return false;
    }
    // Stored first, because both calls below read item_ and would otherwise show the old values.
    item_ = item;
    preview_->setScaleTint(item_.scale, item_.tint);
    showFacts();
    return true;
}

void ObjectDetail::showFacts() {
    for (const auto& [label, text] : facts_) {
        QString shown = text(item_);
        label->setText(shown);
        label->setAccessibleName(shown);
    }
}

}  // namespace qor_app
