/*
 * Shows the selected map objects in two form sections and turns each control's edit into a command
 * for the model. The constructor builds the fixed widgets once, then ties five model signals to
 * refresh, which gathers the selection into values_ and has showSummary, showEditors and
 * showProperties fill the widgets from it. Edits run the other way: a control's callback sends a
 * command line, mostly through send, and values_ stays as it is until a later refresh reads the
 * model again. The show methods read the first object of values_, so they may run only while it is
 * not empty. Property rows come and go with the first object's keys and types, tracked in
 * propertyShape_.
 */
#include "main/mapscreen/selection_inspector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/mapscreen/arrow_stepper.h"
#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/flow_layout.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Draws at twice the logical size, 24 by 24 pixels for a 12 by 12 dot, so that it stays sharp on
// high-density screens. The colour is packed as 0xRRGGBB: 0xff8000 gives red 255, green 128, blue
// 0.
QPixmap startDot(std::uint32_t rgb) {
    const qreal scale = 2;
    QPixmap dot(QSize(12, 12) * scale);
    // Must be set before the painter is opened on the pixmap: the painter then works in logical
    // units, and the 11-unit ellipse below fills the dot instead of a quarter of it.
    dot.setDevicePixelRatio(scale);
    // A new pixmap holds undefined pixels, so the corners around the circle need clearing first.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.6), 1));
    // The half-unit inset leaves room for the pen, which is 1 wide and centred on the outline: it
    // reaches from 0 to 12 and is not cut off at the edge.
    painter.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    return dot;
}

}  // namespace

SelectionInspector::SelectionInspector(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("inspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 8);
    nothing_ = new QLabel(QStringLiteral("No object selected"), this);
    nothing_->setTextFormat(Qt::PlainText);
    nothing_->setObjectName(QStringLiteral("inspector.nothing"));
    nothing_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(nothing_);

    // Both sections hang below this one widget, so refresh can swap the whole form for the "No
    // object selected" label with two setVisible calls.
    form_ = new QWidget(this);
    auto* sections = new QVBoxLayout(form_);
    sections->setContentsMargins(0, 0, 0, 0);
    objectSection_ = new QGroupBox(form_);
    objectSection_->setObjectName(QStringLiteral("inspector.header"));
    objectForm_ = new QFormLayout(objectSection_);
    // A value that does not fit beside its label goes under it: the form
    // never grows wider than the column.
    objectForm_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    buildSummary(objectForm_);
    buildEditors(objectForm_);
    sections->addWidget(objectSection_);
    propertySection_ = new QGroupBox(form_);
    propertySection_->setObjectName(QStringLiteral("inspector.properties"));
    propertyForm_ = new QFormLayout(propertySection_);
    propertyForm_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    // The add row goes in first and stays the last row for good: showProperties inserts property
    // rows above it and stops removing when one row is left.
    propertyForm_->addRow(buildAddRow());
    sections->addWidget(propertySection_);
    layout->addWidget(form_);
    layout->addStretch(1);

    // The scene, the players and the models each feed some row, so a change in any of them runs
    // the same full refresh. Running it several times for one change is harmless, as it derives
    // everything from the model anew.
    for (auto signal :
         {&EditorModel::mapSelectionChanged, &EditorModel::mapSceneChanged, &EditorModel::mapPlayersChanged,
          &EditorModel::mapModelsChanged, &EditorModel::mapEditChanged}) {
        connect(&model_, signal, this, &SelectionInspector::refresh);
    }
    // The signals report only later changes; without this first call the empty label and the
    // unfilled form would both be visible until one arrived.
    refresh();
}

// Creates the read-only rows without contents; showSummary fills them and decides which are
// visible. Every label is set to plain text, because names and kinds come from map data and could
// otherwise be taken for rich text.
void SelectionInspector::buildSummary(QFormLayout* form) {
    start_ = new QWidget(objectSection_);
    start_->setObjectName(QStringLiteral("inspector.start"));
    auto* startRow = new QHBoxLayout(start_);
    startRow->setContentsMargins(0, 0, 0, 0);
    startDot_ = new QLabel(start_);
    startDot_->setTextFormat(Qt::PlainText);
    startText_ = new QLabel(start_);
    startText_->setTextFormat(Qt::PlainText);
    QFont bold = startText_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    startText_->setFont(bold);
    startRow->addWidget(startDot_);
    startRow->addWidget(startText_);
    startRow->addStretch(1);
    form->addRow(QStringLiteral("Start position"), start_);
    kind_ = new QLabel(objectSection_);
    kind_->setTextFormat(Qt::PlainText);
    kind_->setObjectName(QStringLiteral("inspector.kind"));
    kind_->setWordWrap(true);
    form->addRow(QStringLiteral("Kind"), kind_);
    position_ = new QLabel(objectSection_);
    position_->setTextFormat(Qt::PlainText);
    position_->setObjectName(QStringLiteral("inspector.position"));
    position_->setWordWrap(true);
    form->addRow(QStringLiteral("Position"), position_);
    modelName_ = new QLabel(objectSection_);
    modelName_->setTextFormat(Qt::PlainText);
    modelName_->setObjectName(QStringLiteral("inspector.model"));
    modelName_->setWordWrap(true);
    form->addRow(QStringLiteral("Model"), modelName_);
    flags_ = new QLabel(objectSection_);
    flags_->setTextFormat(Qt::PlainText);
    flags_->setObjectName(QStringLiteral("inspector.flags"));
    flags_->setWordWrap(true);
    form->addRow(QStringLiteral("Flags"), flags_);
}

// Creates the editable rows once for waypoints and objects alike; showEditors later hides those
// that do not apply. Each CommitField callback hands its settle function on to send, so the field
// hears the result of its own command.
void SelectionInspector::buildEditors(QFormLayout* form) {
    auto* angleRow = new QWidget(objectSection_);
    auto* angleLine = new QHBoxLayout(angleRow);
    angleLine->setContentsMargins(0, 0, 0, 0);
    angle_ = new CommitField(
        QStringLiteral("Angle"), QStringLiteral("inspector.angle"),
        [this](const std::string& text, CommitField::Settle settle) {
            // A decimal comma is accepted as well: "12,5" is sent as "12.5".
            send("selection.angle", {withDecimalPoints(text)}, std::move(settle));
        },
        angleRow);
    angle_->setFixedWidth(60);
    angleLine->addWidget(angle_);
    angleLine->addWidget(new QLabel(QStringLiteral("\u00b0"), angleRow));
    // Each step is one turn of the selection.
    angleStep_ = new ArrowStepper(angleRow);
    angleStep_->setObjectName(QStringLiteral("inspector.angleStep"));
    angleStep_->setAccessibleName(QStringLiteral("Angle"));
    // Sends a turn of fixed size whose sign follows the step, without reading the Angle field.
    // That field is empty when the selected objects have different angles, and the stepper still
    // has something to send then.
    connect(angleStep_, &ArrowStepper::stepped, this,
            [this](int direction) { model_.send(direction > 0 ? "edit.rotate\t15" : "edit.rotate\t-15"); });
    angleLine->addWidget(angleStep_);
    angleLine->addStretch(1);
    form->addRow(QStringLiteral("Angle"), angleRow);

    height_ = new CommitField(
        QStringLiteral("Height"), QStringLiteral("inspector.height"),
        [this](const std::string& text, CommitField::Settle settle) {
            send("selection.height", {withDecimalPoints(text)}, std::move(settle));
        },
        objectSection_);
    height_->setFixedWidth(80);
    form->addRow(QStringLiteral("Height"), height_);

    owner_ = new QComboBox(objectSection_);
    owner_->setObjectName(QStringLiteral("inspector.owner"));
    owner_->setAccessibleName(QStringLiteral("Owner"));
    owner_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    owner_->setMinimumContentsLength(12);
    // activated fires for a choice by the user and not for setCurrentIndex, so filling the list in
    // showEditors sends no command.
    connect(owner_, &QComboBox::activated, this, [this](int index) {
        // Has to be read before showEditors, which clears the list and leaves the index pointing
        // into a newly built one.
        std::string chosen = owner_->itemData(index).toString().toStdString();
        showEditors();  // the core's answer decides what is shown
        send("selection.owner", {chosen});
    });
    form->addRow(QStringLiteral("Owner"), owner_);

    name_ = new CommitField(
        QStringLiteral("Name"), QStringLiteral("inspector.name"),
        [this](const std::string& text, CommitField::Settle settle) {
            // The key and type are worked out when the text is committed, not when the field is
            // built, because the same field edits waypointName for waypoints and objectName for
            // everything else.
            send("selection.property", {values_.nameKey(), values_.nameType(), text}, std::move(settle));
        },
        objectSection_);
    // Text fields may shrink with the column; their text scrolls inside them.
    name_->setMinimumWidth(40);
    form->addRow(QStringLiteral("Name"), name_);
    script_ = new CommitField(
        QStringLiteral("Script"), QStringLiteral("inspector.script"),
        [this](const std::string& text, CommitField::Settle settle) {
            send("selection.property", {"objectScriptAttachment", "string", text}, std::move(settle));
        },
        objectSection_);
    script_->setMinimumWidth(40);
    form->addRow(QStringLiteral("Script"), script_);
    health_ = new CommitField(
        QStringLiteral("Health"), QStringLiteral("inspector.health"),
        [this](const std::string& text, CommitField::Settle settle) {
            send("selection.property", {"objectInitialHealth", "int", text}, std::move(settle));
        },
        objectSection_);
    health_->setFixedWidth(60);
    form->addRow(QStringLiteral("Health %"), health_);

    // The boxes are stored in the order of objectFlags(), and showEditors relies on that:
    // flagSwitches_[i] shows the flag objectFlags()[i]. Both arrays hold six entries and have to
    // change size together.
    for (std::size_t i = 0; i < objectFlags().size(); ++i) {
        const ObjectFlag& flag = objectFlags()[i];
        auto* box = new QCheckBox(QString::fromLatin1(flag.title), objectSection_);
        box->setObjectName(QStringLiteral("inspector.flag.") + QString::fromLatin1(flag.key));
        // The key is copied into a string owned by the callback. clicked is emitted for user
        // clicks and not for setChecked, so putting the box back inside the handler does not call
        // it again.
        connect(box, &QCheckBox::clicked, this, [this, box, key = std::string(flag.key)](bool on) {
            // Qt has already toggled the box, so it is put back to the published state while the
            // wanted state, held in on, is sent. With a flag published as off, a click sends
            // "true", and the box turns on once a refresh finds the flag set. A flag that differs
            // between objects shows as off, so the first click asks for "true".
            box->setChecked(values_.flagOn(key));
            send("selection.property", {key, "bool", on ? "true" : "false"});
        });
        flagSwitches_[i] = box;
        form->addRow(box);
    }

    auto* buttons = new QWidget(objectSection_);
    auto* buttonLine = new QHBoxLayout(buttons);
    buttonLine->setContentsMargins(0, 0, 0, 0);
    link_ = new QPushButton(QStringLiteral("Link Waypoints"), buttons);
    link_->setObjectName(QStringLiteral("inspector.link"));
    connect(link_, &QPushButton::clicked, this, [this] { model_.send("waypoint.link"); });
    // Link and Delete share one form row. showEditors therefore hides the link button alone, as
    // hiding the row would take Delete with it.
    buttonLine->addWidget(link_);
    auto* remove = new QPushButton(QStringLiteral("Delete"), buttons);
    remove->setObjectName(QStringLiteral("inspector.delete"));
    remove->setStyleSheet(QStringLiteral("QPushButton { color: #d70015; }"));
    connect(remove, &QPushButton::clicked, this, [this] { model_.send("edit.delete"); });
    buttonLine->addWidget(remove);
    buttonLine->addStretch(1);
    form->addRow(buttons);
}

QWidget* SelectionInspector::buildAddRow() {
    auto* row = new QWidget(propertySection_);
    // Wraps onto a second line in a narrow column.
    auto* line = new FlowLayout(row, 6, 4);
    newKey_ = new QLineEdit(row);
    newKey_->setObjectName(QStringLiteral("inspector.newKey"));
    newKey_->setPlaceholderText(QStringLiteral("key"));
    newKey_->setFixedWidth(110);
    newType_ = new QComboBox(row);
    newType_->setObjectName(QStringLiteral("inspector.newType"));
    for (const char* type : propertyTypes()) {
        newType_->addItem(QString::fromLatin1(type));
    }
    newType_->setFixedWidth(80);
    newValue_ = new QLineEdit(row);
    newValue_->setObjectName(QStringLiteral("inspector.newValue"));
    newValue_->setPlaceholderText(QStringLiteral("value"));
    newValue_->setMinimumWidth(40);
    add_ = new QPushButton(QStringLiteral("Add"), row);
    add_->setObjectName(QStringLiteral("inspector.add"));
    add_->setEnabled(false);
    // An empty key cannot name a property, so the button follows the key text. An empty value is
    // allowed.
    connect(newKey_, &QLineEdit::textChanged, this,
            [this](const QString& key) { add_->setEnabled(!key.isEmpty()); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (newKey_->text().isEmpty()) {
            return;
        }
        send("selection.property", {newKey_->text().toStdString(), newType_->currentText().toStdString(),
                                    newValue_->text().toStdString()});
        // Cleared only after the texts have been sent. Clearing the key also disables the button
        // through textChanged, while the chosen type stays for the next property.
        newKey_->clear();
        newValue_->clear();
    });
    line->addWidget(newKey_);
    line->addWidget(newType_);
    line->addWidget(newValue_);
    line->addWidget(add_);
    return row;
}

// The arguments are views, often of temporary strings in the caller's braces. Those live until the
// call returns, and the command line is built from them before that, so the views must not be kept
// for later. Callers without a field to settle leave done empty.
void SelectionInspector::send(const std::string& word, std::initializer_list<std::string_view> arguments,
                              std::function<void(const std::string&)> done) {
    model_.send(editorCommand(word, arguments), std::move(done));
}

// Rebuilds values_ from the model and then updates the widgets. The order matters: fields are
// restarted before they receive new values, and values_ is replaced before any show method reads
// it.
void SelectionInspector::refresh() {
    std::vector<MapObjectItem> objects = gatherSelection(model_.mapSelection(), model_.mapScene().objects);
    // These are the ids of the objects found in the scene, not the raw selection, so ids[i],
    // objects[i] and lists[i] describe the same object. The comparison with shownIds_ respects
    // order: the same objects selected in another order count as a new selection, since the first
    // object decides which properties are listed.
    std::vector<std::int64_t> ids;
    ids.reserve(objects.size());
    for (const MapObjectItem& object : objects) {
        ids.push_back(object.id);
    }
    // Text typed for other objects is not these objects' to take when the field is left.
    if (ids != shownIds_) {
        for (CommitField* field : {angle_, height_, name_, script_, health_}) {
            field->restart();
        }
        // Property rows survive a change of selection when the new first object has the same keys
        // and types, so their unsent text has to be dropped here too.
        for (CommitField* field : propertyFields_) {
            field->restart();
        }
        shownIds_ = ids;
    }
    // An empty selection skips the property lookup. This has to come before objects is moved into
    // values_ below, as it still asks whether objects is empty.
    auto lists =
        objects.empty() ? std::vector<std::vector<MapObjectProperty>>{} : model_.mapObjectProperties(ids);
    values_ = SharedValues(std::move(objects), std::move(lists));
    nothing_->setVisible(values_.empty());
    form_->setVisible(!values_.empty());
    // The show methods use objects().front(), which does not exist for an empty selection. The
    // widgets keep their old contents, but the form holding them is hidden.
    if (values_.empty()) {
        return;
    }
    showSummary();
    showEditors();
    showProperties();
}

// Fills the title for any selection and the other rows for a single object only. With several
// selected, those rows are hidden and their texts left alone.
void SelectionInspector::showSummary() {
    objectSection_->setTitle(fromStd(values_.header()));
    const bool one = values_.objects().size() == 1;
    const MapObjectItem& first = values_.objects().front();
    // Start numbers count from 1; a lower value means the object is no start position and the row
    // stays hidden.
    const bool start = one && first.start >= 1;
    objectForm_->setRowVisible(start_, start);
    if (start) {
        startDot_->setPixmap(startDot(first.color));
        startText_->setText(QStringLiteral("Start ") + QString::number(first.start));
        start_->setToolTip(fromStd(values_.startTooltip()));
        start_->setAccessibleName(startText_->text());
    }
    objectForm_->setRowVisible(kind_, one);
    objectForm_->setRowVisible(position_, one);
    // Empty for several objects and also when no model has the object's model id; either way the
    // row is hidden.
    auto model = one ? values_.modelText(model_.mapModels()) : std::nullopt;
    objectForm_->setRowVisible(modelName_, model.has_value());
    objectForm_->setRowVisible(flags_, one && first.flags != 0);
    if (!one) {
        return;
    }
    kind_->setText(fromStd(values_.kindText()));
    position_->setText(fromStd(values_.positionText()));
    modelName_->setText(fromStd(model.value_or(std::string())));
    flags_->setText(fromStd(values_.flagsText()));
}

// Puts every editor back to values_, with no regard to what the user last picked. The owner list
// relies on this: its handler calls this method to undo the visible choice before sending it.
void SelectionInspector::showEditors() {
    angle_->setValue(fromStd(values_.angleText()));
    height_->setValue(fromStd(values_.heightText()));
    // Clearing and refilling changes the current index several times; the blocker keeps the combo
    // box from reporting these steps as signals.
    QSignalBlocker quiet(owner_);
    owner_->clear();
    const std::string owner = values_.owner();
    int selected = -1;
    for (const PickerItem& item : values_.ownerItems(model_.mapPlayers())) {
        // The first match wins if two items carry the same value. When the owners differ, owner is
        // the empty string and matches the "Several" item at index 0. Without a match, selected
        // stays -1 and the box shows no choice.
        if (selected < 0 && item.value == owner) {
            selected = owner_->count();
        }
        owner_->addItem(fromStd(item.label), fromStd(item.value));
    }
    owner_->setCurrentIndex(selected);
    name_->setValue(fromStd(values_.sharedValue(values_.nameKey())));
    script_->setValue(fromStd(values_.sharedValue("objectScriptAttachment")));
    health_->setValue(fromStd(values_.sharedValue("objectInitialHealth")));
    for (std::size_t i = 0; i < objectFlags().size(); ++i) {
        flagSwitches_[i]->setChecked(values_.flagOn(objectFlags()[i].key));
    }
    // A waypoint has a name and links; the object rows do not apply to it.
    // Several waypoints are renamed one at a time: the game tells them apart by name.
    const bool objects = !values_.waypoints();
    // setRowVisible needs the widget that was added to the form as the row's field. The angle
    // editor sits inside a row widget with its stepper, so its parent is passed; the others were
    // added directly.
    for (QWidget* row : {angle_->parentWidget(), static_cast<QWidget*>(height_), static_cast<QWidget*>(owner_),
                         static_cast<QWidget*>(script_), static_cast<QWidget*>(health_)}) {
        objectForm_->setRowVisible(row, objects);
    }
    for (QCheckBox* box : flagSwitches_) {
        objectForm_->setRowVisible(box, objects);
    }
    objectForm_->setRowVisible(name_, objects || values_.objects().size() == 1);
    objectForm_->setRowVisible(link_->parentWidget(), true);
    link_->setVisible(values_.linkable());
}

// Lists the properties of the first selected object. Rows are matched by position: row i,
// propertyFields_[i] and properties[i] belong together, which holds because all three follow the
// order of the shape.
void SelectionInspector::showProperties() {
    propertySection_->setTitle(fromStd(values_.propertiesHeader()));
    const std::vector<MapObjectProperty>& properties = values_.properties();
    std::vector<std::pair<std::string, std::string>> shape;
    shape.reserve(properties.size());
    for (const MapObjectProperty& property : properties) {
        shape.emplace_back(property.key, property.type);
    }
    // Rows are rebuilt only when keys or types change, so typing in one
    // survives a publication that only changed values.
    if (shape != propertyShape_) {
        // Removing row 0 shifts the rest up, so the loop ends with just the add row. removeRow
        // also deletes the row's widgets, which leaves the pointers in propertyFields_ dangling
        // until they are cleared below.
        while (propertyForm_->rowCount() > 1) {
            propertyForm_->removeRow(0);
        }
        propertyFields_.clear();
        int at = 0;
        for (const auto& [key, type] : shape) {
            auto* row = new QWidget(propertySection_);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            const QString qKey = fromStd(key);
            // The callbacks hold their own copies of key and type, because the row outlives this
            // loop.
            auto* field = new CommitField(
                fromStd(type), QStringLiteral("inspector.property.") + qKey,
                [this, key, type](const std::string& text, CommitField::Settle settle) {
                    send("selection.property", {key, type, text}, std::move(settle));
                },
                row);
            field->setToolTip(fromStd(type));
            field->setMinimumWidth(40);
            auto* remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("inspector.remove.") + qKey);
            remove->setText(QStringLiteral("\u2212"));
            remove->setAutoRaise(true);
            remove->setToolTip(QStringLiteral("Remove ") + qKey);
            connect(remove, &QToolButton::clicked, this, [this, key] { send("selection.unset", {key}); });
            line->addWidget(field, 1);
            line->addWidget(remove);
            // The key is the map's text: shown as it is, never as markup.
            auto* label = new QLabel(qKey, propertySection_);
            label->setTextFormat(Qt::PlainText);
            propertyForm_->insertRow(at++, label, row);
            propertyFields_.push_back(field);
        }
        propertyShape_ = std::move(shape);
    }
    // Runs on every refresh, with or without a rebuild. If a value goes from "5" to "7", the shape
    // is unchanged and the row stays; only its text is set again.
    for (std::size_t i = 0; i < properties.size(); ++i) {
        propertyFields_[i]->setValue(fromStd(properties[i].value));
    }
}

}  // namespace qor_app
