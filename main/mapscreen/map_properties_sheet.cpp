/*
 * Draws the open map's name, WorldInfo values and strings in a dialog and turns each edit into a
 * command line for the model. Data runs in a circle: a button or Return sends a command, the
 * model's signals call the refresh methods, and these redraw the widgets from the model. Sending
 * alone changes nothing on the sheet. The constructor builds all the rows first, then connects the
 * model, then fills the widgets, because the refresh methods touch widgets from several rows. Help
 * marks are collected while building and get their texts later from the terms.
 */
#include "main/mapscreen/map_properties_sheet.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/map_properties_values.h"
#include "main/mapscreen/sheet_look.h"
#include "main/mapscreen/wrapping_label.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QHBoxLayout* row(QWidget* parent = nullptr) {
    auto* layout = parent != nullptr ? new QHBoxLayout(parent) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QPushButton* button(const QString& title, const QString& id, QWidget* parent) {
    auto* pushed = new QPushButton(title, parent);
    pushed->setObjectName(id);
    // In a dialog a push button is auto-default and acts as the default one while it has the
    // focus. It is off here so that Return never presses one of these in place of Done.
    pushed->setAutoDefault(false);
    return pushed;
}

QLineEdit* field(const QString& title, const QString& id, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(id);
    edit->setPlaceholderText(title);
    edit->setAccessibleName(title);
    return edit;
}

// Empties a layout before its lines are made again. A layout item is only the layout's handle on a
// widget, so deleting the item leaves the widget alive and the widget has to be disposed of
// separately.
void deleteChildren(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater keeps the widget until control is back in the
            // event loop and it would still be seen among its successors.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The first three lines of a text; the rest shows once the row is chosen.
QString firstLines(const std::string& text) {
    // "a\nb\nc\nd" splits into four parts and becomes a, b and "c…". A closing line break counts
    // too: "a\nb\nc\n" has an empty fourth part and also gets the ellipsis. Three parts or fewer
    // stay as they are.
    QStringList lines = qs(text).split(QLatin1Char('\n'));
    if (lines.size() > 3) {
        lines = lines.mid(0, 3);
        lines.last() += QChar(0x2026);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The button has no text of its own: its face is a column of labels in a layout, which is why both
// size hints are overridden below. The item is read only here, so a changed string needs a new
// row.
MapStringRow::MapStringRow(const MapStringItem& item, QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("properties.string.") + qs(item.label));
    setAccessibleName(qs(item.label));
    setFlat(true);
    setAutoDefault(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* face = new QVBoxLayout(this);
    face->setContentsMargins(4, 2, 4, 2);
    face->setSpacing(1);
    auto add = [&](QLabel* label) {
        // Mouse events pass through the labels, so a press anywhere on the row reaches the button
        // and not the label under the cursor.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        face->addWidget(label);
    };
    auto* name = new QLabel(qs(item.label), this);
    name->setTextFormat(Qt::PlainText);
    name->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    sheet_look::setTextColor(name, sheet_look::triggerPurple());
    add(name);
    auto* text = new QLabel(firstLines(item.text), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // firstLines limits only the line breaks. One long line can still wrap into many, so the
    // height is capped at three lines plus two pixels as well.
    text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3 + 2);
    add(text);
    if (!item.usedBy.empty()) {
        auto* used = new QLabel(QStringLiteral("used by: ") + qs(item.usedBy), this);
        used->setTextFormat(Qt::PlainText);
        sheet_look::makeCaption(used);
        add(used);
    }
    if (item.gameLabel) {
        auto* hidden = new QLabel(
            QStringLiteral("The game's string table has this label: the game shows its own text"), this);
        sheet_look::makeCaption(hidden, false);
        sheet_look::setTextColor(hidden, sheet_look::errorRed());
        add(hidden);
    }
}

// QPushButton works out its size from its own text and icon and takes no account of a layout
// inside it. With no text the row would come out too small for its labels, so the layout is asked
// instead.
QSize MapStringRow::sizeHint() const {
    return layout()->sizeHint();
}

// Same reason as sizeHint: this keeps a parent layout from squeezing the row below what its labels
// need.
QSize MapStringRow::minimumSizeHint() const {
    return layout()->minimumSize();
}

MapPropertiesSheet::MapPropertiesSheet(EditorModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("properties"));
    setWindowTitle(QStringLiteral("Map Properties"));
    // 620 for the content and a margin of 16 on either side, 652 in all. The width is fixed, so
    // only the height follows the content.
    setFixedWidth(620 + 2 * 16);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(sheet_look::headline(QStringLiteral("Map Properties"), this));
    column->addWidget(buildNameRows());
    column->addWidget(buildWorldInfo());
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    column->addWidget(buildStrings());
    column->addWidget(buildFooter());

    connect(&model_, &EditorModel::mapPropertiesChanged, this, &MapPropertiesSheet::refresh);
    connect(&model_, &EditorModel::editorTermsChanged, this, &MapPropertiesSheet::refreshTerms);
    connect(&model_, &EditorModel::mapEditorChanged, this, &MapPropertiesSheet::showNote);
    // shownName_ is the stored name that the field was last filled from. It is set before refresh
    // runs, which then finds no difference. Filling the field fires refreshEditor through
    // textChanged, and that uses label_ and stringSet_, so this has to stay after the build calls.
    shownName_ = model_.mapProperties().name.mapName;
    mapName_->setText(qs(shownName_));
    refreshTerms();
    refresh();
    showNote();
}

// Makes a mark without a text and notes it with its term's key; refreshTerms fills all the noted
// marks. The list holds plain pointers, so a mark must live as long as the sheet and must not be
// made in rows that a refresh deletes.
HelpMark* MapPropertiesSheet::helpMark(const char* key, QWidget* parent) {
    auto* mark = new HelpMark(QStringLiteral("properties.help.") + QString::fromLatin1(key), parent);
    helpMarks_.emplace_back(mark, key);
    return mark;
}

// A caption with the help mark of its term beside it.
QWidget* MapPropertiesSheet::titled(const char* key, QLabel* title, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* layout = row(line);
    title->setParent(line);
    layout->addWidget(title);
    layout->addWidget(helpMark(key, line));
    layout->addStretch(1);
    return line;
}

// Builds the name field with its buttons, the line with the list name, and the button that starts
// a missing string. Captions from the terms and values from the model are left blank here, for
// refreshTerms and refresh to fill.
QWidget* MapPropertiesSheet::buildNameRows() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    nameTitle_ = new QLabel(block);
    nameTitle_->setTextFormat(Qt::PlainText);
    layout->addWidget(titled("map_name", nameTitle_, block));

    auto* nameRow = row();
    mapName_ = field(QStringLiteral("MAP:MyMapName"), QStringLiteral("properties.mapName"), block);
    setName_ = button(QStringLiteral("Set"), QStringLiteral("properties.setName"), block);
    removeName_ = button(QStringLiteral("Remove"), QStringLiteral("properties.removeName"), block);
    nameRow->addWidget(mapName_, 1);
    nameRow->addWidget(setName_);
    nameRow->addWidget(removeName_);
    layout->addLayout(nameRow);

    auto* listRow = row();
    listTitle_ = new QLabel(block);
    listTitle_->setTextFormat(Qt::PlainText);
    listName_ = new QLabel(block);
    listName_->setTextFormat(Qt::PlainText);
    listName_->setObjectName(QStringLiteral("properties.listName"));
    QFont bold = listName_->font();
    bold.setBold(true);
    listName_->setFont(bold);
    listName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    listName_->setTextFormat(Qt::PlainText);
    // The source wraps whole (the red "the label has no string: the game
    // shows MISSING" is long) rather than being cut at the sheet's edge.
    listSource_ = new WrappingLabel(block);
    listSource_->setObjectName(QStringLiteral("properties.listNameSource"));
    // Aligned to the top so that the title, the name and the help mark stay level with the first
    // line when the source text wraps into several.
    listRow->addWidget(listTitle_, 0, Qt::AlignTop);
    listRow->addWidget(listName_, 0, Qt::AlignTop);
    listRow->addWidget(listSource_, 1, Qt::AlignTop);
    listRow->addWidget(helpMark("list_name", block), 0, Qt::AlignTop);
    listRow->addStretch(1);
    layout->addLayout(listRow);

    addNameString_ = button(QString(), QStringLiteral("properties.addNameString"), block);
    layout->addWidget(addNameString_, 0, Qt::AlignLeft);

    connect(mapName_, &QLineEdit::textChanged, this, &MapPropertiesSheet::refreshEditor);
    connect(mapName_, &QLineEdit::returnPressed, this, &MapPropertiesSheet::setName);
    connect(setName_, &QPushButton::clicked, this, &MapPropertiesSheet::setName);
    // The field is not cleared here. It empties when the model reports a stored name that has
    // become empty, so a command that changes nothing leaves the field as it was.
    connect(removeName_, &QPushButton::clicked, this,
            [this] { model_.send(editorCommand("map.world_info.unset", {"mapName"})); });
    connect(addNameString_, &QPushButton::clicked, this, [this] {
        // Starts the string only; the user types its text and adds it.
        label_->setText(qs(model_.mapProperties().name.mapName));
        // A text left over from another string must not be added under this label.
        text_->clear();
        text_->setFocus();
    });
    return block;
}

// Builds a header that stays in view and a block of values below it that opens and closes. The
// lines themselves come from refresh, which fills worldInfoLines_ whether the block is open or
// not.
QWidget* MapPropertiesSheet::buildWorldInfo() {
    auto* group = new QWidget(this);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* header = new QWidget(group);
    auto* headerRow = row(header);
    worldInfoToggle_ = new QToolButton(header);
    worldInfoToggle_->setObjectName(QStringLiteral("properties.worldInfo.toggle"));
    worldInfoToggle_->setAccessibleName(QStringLiteral("WorldInfo values"));
    worldInfoToggle_->setCheckable(true);
    worldInfoToggle_->setAutoRaise(true);
    worldInfoToggle_->setArrowType(Qt::RightArrow);
    worldInfoTitle_ = new QLabel(header);
    worldInfoTitle_->setTextFormat(Qt::PlainText);
    headerRow->addWidget(worldInfoToggle_);
    headerRow->addWidget(worldInfoTitle_);
    headerRow->addWidget(helpMark("world_info", header));
    headerRow->addStretch(1);
    layout->addWidget(header);

    worldInfo_ = new QWidget(group);
    worldInfo_->setObjectName(QStringLiteral("properties.worldInfo"));
    worldInfoLines_ = new QVBoxLayout(worldInfo_);
    worldInfoLines_->setContentsMargins(20, 0, 0, 0);
    worldInfoLines_->setSpacing(2);
    // Closed to begin with, in step with the unchecked toggle and its right arrow: toggled fires
    // only on a change, so the three have to agree from the start.
    worldInfo_->setVisible(false);
    layout->addWidget(worldInfo_);
    connect(worldInfoToggle_, &QToolButton::toggled, this, [this](bool open) {
        worldInfoToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        worldInfo_->setVisible(open);
        // Lets the dialog grow or shrink by the height of the block that has just been shown or
        // hidden.
        adjustSize();
    });
    return group;
}

// Builds the scrolling list of strings and the editor line below it. The same two fields serve for
// adding and for changing: choosing a row only copies its string into them.
QWidget* MapPropertiesSheet::buildStrings() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    stringCount_ = new QLabel(block);
    stringCount_->setTextFormat(Qt::PlainText);
    stringCount_->setObjectName(QStringLiteral("properties.stringCount"));
    QFont bold = stringCount_->font();
    bold.setBold(true);
    stringCount_->setFont(bold);
    auto* header = new QWidget(block);
    auto* headerRow = row(header);
    stringCount_->setParent(header);
    headerRow->addWidget(stringCount_);
    headerRow->addWidget(helpMark("map_str", header));
    headerRow->addStretch(1);
    layout->addWidget(header);

    auto* scroll = new QScrollArea(block);
    scroll->setObjectName(QStringLiteral("properties.strings"));
    scroll->setWidgetResizable(true);
    // A bar that is always there keeps the rows equally wide however many there are, so their
    // texts do not wrap anew when the list outgrows its 220 pixels.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(80);
    scroll->setMaximumHeight(220);
    stringRows_ = new QWidget(scroll);
    stringRowsLayout_ = new QVBoxLayout(stringRows_);
    stringRowsLayout_->setContentsMargins(0, 0, 0, 0);
    stringRowsLayout_->setSpacing(4);
    // This stretch pushes a short list to the top. refreshStrings counts on it being the last
    // item: it removes rows until one item is left and inserts the new ones before it.
    stringRowsLayout_->addStretch(1);
    scroll->setWidget(stringRows_);
    layout->addWidget(scroll);

    auto* editor = row();
    label_ = field(QStringLiteral("Label (MAP:...)"), QStringLiteral("properties.stringLabel"), block);
    label_->setFixedWidth(200);
    text_ = field(QStringLiteral("Text"), QStringLiteral("properties.stringText"), block);
    stringSet_ = button(QStringLiteral("Add"), QStringLiteral("properties.stringSet"), block);
    editor->addWidget(label_, 0, Qt::AlignTop);
    editor->addWidget(text_, 1, Qt::AlignTop);
    editor->addWidget(stringSet_, 0, Qt::AlignTop);
    layout->addLayout(editor);

    // Only the label is watched. It decides the button's caption and whether the button is
    // enabled; the text plays no part, since an empty text may be sent.
    connect(label_, &QLineEdit::textChanged, this, &MapPropertiesSheet::refreshEditor);
    connect(text_, &QLineEdit::returnPressed, this, &MapPropertiesSheet::setString);
    connect(stringSet_, &QPushButton::clicked, this, &MapPropertiesSheet::setString);
    return block;
}

QWidget* MapPropertiesSheet::buildFooter() {
    auto* footer = new QWidget(this);
    auto* layout = row(footer);
    note_ = new QLabel(footer);
    note_->setTextFormat(Qt::PlainText);
    note_->setObjectName(QStringLiteral("properties.note"));
    note_->setWordWrap(true);
    sheet_look::makeCaption(note_, false);
    note_->setMaximumHeight(note_->fontMetrics().lineSpacing() * 2 + 2);
    done_ = new QPushButton(QStringLiteral("Done"), footer);
    done_->setObjectName(QStringLiteral("properties.done"));
    // Return pressed outside the three fields therefore closes the sheet. Done sends nothing
    // itself, so whatever was typed but not set or added is dropped.
    done_->setDefault(true);
    layout->addWidget(note_, 1);
    layout->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    return footer;
}

void MapPropertiesSheet::setName() {
    std::string typed = mapName_->text().toStdString();
    // Tested again although the Set button is greyed by the same rule: Return in the field gets
    // here without the button.
    if (map_properties::canSetName(typed, model_.mapProperties().name.mapName)) {
        model_.send(editorCommand("map.world_info.set", {"mapName", "string", typed}));
    }
}

void MapPropertiesSheet::setString() {
    std::string label = label_->text().toStdString();
    if (!label.empty()) {
        model_.send(editorCommand("map.str.set", {label, text_->text().toStdString()}));
    }
}

// A line edit emits returnPressed and then lets the key travel on to the dialog, which would press
// the default button and close the sheet. The key is stopped here for the three fields, after
// their own action has run. In the label field Return does nothing, as no slot is connected to it.
// Other keys, Escape among them, keep the dialog's handling.
void MapPropertiesSheet::keyPressEvent(QKeyEvent* event) {
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    if (enter && (focus == mapName_ || focus == label_ || focus == text_)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MapPropertiesSheet::refresh() {
    const MapPropertiesData& data = model_.mapProperties();
    const MapNameInfo& name = data.name;
    // The field follows every change of the stored name, over what was typed.
    if (name.mapName != shownName_) {
        // With "MAP:A" stored and "MAP:B" typed, a refresh caused by some other change finds
        // "MAP:A" in both places and leaves the typing alone. Once "MAP:B" is stored, shownName_
        // differs and the field is filled from the model.
        shownName_ = name.mapName;
        mapName_->setText(qs(shownName_));
    }
    sheet_look::setTextColor(mapName_, name.purple ? sheet_look::triggerPurple() : QColor());
    removeName_->setEnabled(!name.mapName.empty());

    listName_->setText(qs(name.listName));
    map_properties::SourceText source = map_properties::sourceText(name.listNameSource);
    listSource_->setText(QStringLiteral("(") + qs(source.text) + QStringLiteral(")"));
    if (source.missing) {
        sheet_look::setTextColor(listSource_, sheet_look::errorRed());
    } else {
        sheet_look::makeSecondary(listSource_);
    }
    addNameString_->setText(qs(map_properties::addNameTitle(name.mapName)));
    // The same word makes sourceText answer in red, so the button appears just when the line above
    // it says that the label has no string.
    addNameString_->setVisible(name.listNameSource == "missing");

    // This layout holds nothing but value lines, so it can be emptied completely, unlike the
    // string rows with their stretch.
    deleteChildren(worldInfoLines_);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(fixed.pointSizeF() * 0.85);
    for (const WorldInfoItem& item : data.worldInfo) {
        auto* line = new QLabel(qs(map_properties::worldInfoLine(item)), worldInfo_);
        line->setTextFormat(Qt::PlainText);
        line->setFont(fixed);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        worldInfoLines_->addWidget(line);
    }
    // The rest depends on the same data: the rows on the strings, two captions on the counts, and
    // the editor's buttons on the stored name and the known labels.
    refreshStrings();
    refreshTerms();
    refreshEditor();
}

void MapPropertiesSheet::refreshStrings() {
    // Everything but the closing stretch goes; the rows are made anew.
    while (stringRowsLayout_->count() > 1) {
        QLayoutItem* item = stringRowsLayout_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Not deleted directly: should a refresh run while a row's own Delete click is still
            // being handled, the button has to outlive that click.
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            deleteChildren(inner);
        }
        delete item;
    }
    // The next place before the stretch: rows go in at 0, 1, 2 and so keep the model's order.
    int at = 0;
    for (const MapStringItem& item : model_.mapProperties().strings) {
        auto* line = new QWidget(stringRows_);
        auto* layout = row(line);
        auto* choose = new MapStringRow(item, line);
        auto* remove = button(QStringLiteral("Delete"),
                              QStringLiteral("properties.string.delete.") + qs(item.label), line);
        sheet_look::setTextColor(remove, sheet_look::errorRed());
        layout->addWidget(choose, 1, Qt::AlignTop);
        layout->addWidget(remove, 0, Qt::AlignTop);
        // The handlers run long after this loop, when the model's list may have been replaced, so
        // they keep copies and not the reference to the item.
        std::string label = item.label;
        std::string text = item.text;
        connect(choose, &QPushButton::clicked, this, [this, label, text] {
            label_->setText(qs(label));
            // The whole text, not the three lines shown on the row. Nothing is sent until the user
            // presses the button or Return.
            text_->setText(qs(text));
        });
        connect(remove, &QPushButton::clicked, this,
                [this, label] { model_.send(editorCommand("map.str.delete", {label})); });
        stringRowsLayout_->insertWidget(at++, line);
    }
}

// Runs on each keystroke in the name or label field and after every refresh, since either side of
// its comparisons can change: what is typed or what the model holds.
void MapPropertiesSheet::refreshEditor() {
    const MapPropertiesData& data = model_.mapProperties();
    setName_->setEnabled(map_properties::canSetName(mapName_->text().toStdString(), data.name.mapName));
    std::string label = label_->text().toStdString();
    stringSet_->setText(qs(map_properties::stringButtonTitle(label, data.strings)));
    stringSet_->setEnabled(!label.empty());
}

// Builds each caption from a term's title and, for two of them, a count. Before the terms arrive
// the key stands in for the title, so three strings read "map_str: 3".
void MapPropertiesSheet::refreshTerms() {
    const auto& terms = model_.editorTerms();
    const MapPropertiesData& data = model_.mapProperties();
    nameTitle_->setText(qs(map_properties::termTitle(terms, "map_name")));
    listTitle_->setText(qs(map_properties::termTitle(terms, "list_name")) + QLatin1Char(':'));
    worldInfoTitle_->setText(qs(map_properties::termTitle(terms, "world_info")) + QStringLiteral(": ") +
                             QString::number(data.worldInfo.size()) + QStringLiteral(" values"));
    stringCount_->setText(qs(map_properties::termTitle(terms, "map_str")) + QStringLiteral(": ") +
                          QString::number(data.strings.size()));
    for (auto& [mark, key] : helpMarks_) {
        mark->setHelp(qs(map_properties::termHelp(terms, key)));
    }
}

void MapPropertiesSheet::showNote() {
    const MapEditorState& editor = model_.mapEditor();
    note_->setText(qs(editor.note));
    // Any other kind, an empty one included, goes back to the secondary colour, so the red of an
    // earlier error does not stay on a later note.
    if (editor.noteKind == "error") {
        sheet_look::setTextColor(note_, sheet_look::errorRed());
    } else {
        sheet_look::makeSecondary(note_);
    }
}

// The factory makes a new sheet on each call and keeps a reference to the model, so the model must
// outlive the window's use of it.
void installMapPropertiesSheet(EditorModel& model, ContentView& window) {
    window.setSheetFactory(MapSheet::mapProperties,
                           [&model](QWidget* parent) { return new MapPropertiesSheet(model, parent); });
}

}  // namespace qor_app
