#include "main/mapscreen/new_map_sheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <system_error>

#include "main/mapscreen/eliding_label.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/map_name_check.h"
#include "main/mapscreen/map_properties_values.h"
#include "main/mapscreen/new_map_values.h"
#include "main/mapscreen/sheet_look.h"
#include "main/mapscreen/wrapping_label.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QLineEdit* numberField(const QString& title, const QString& id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(id);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    field->setFixedWidth(64);
    return field;
}

// The sheet's width is the name field's and the grid's, whatever the name.
constexpr int kNameWidth = 420;
// The rooms kept for the path, which a name of some 120 characters fills,
// and for the core's refusal, so Create and Cancel never move.
constexpr int kPathLines = 6;
constexpr int kRefusalLines = 3;

WrappingLabel* wrapped(QWidget* parent) {
    auto* label = new WrappingLabel(parent);
    label->setPreferredWidth(kNameWidth);
    return label;
}

QHBoxLayout* controlRow() {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    return row;
}

}  // namespace

NewMapSheet::NewMapSheet(EditorModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("newMap"));
    setWindowTitle(QStringLiteral("New Map"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->setSizeConstraint(QLayout::SetFixedSize);

    column->addWidget(sheet_look::headline(QStringLiteral("New Map"), this));
    name_ = new QLineEdit(QStringLiteral("New Map"), this);
    name_->setObjectName(QStringLiteral("newMap.name"));
    name_->setPlaceholderText(QStringLiteral("Name of the map"));
    name_->setAccessibleName(QStringLiteral("Name of the map"));
    name_->setFixedWidth(kNameWidth);
    column->addWidget(name_);
    // Under the field, so Create and the field that greys it say why together.
    nameProblem_ = nameProblemLine(QStringLiteral("newMap.nameProblem"), this);
    column->addWidget(nameProblem_);
    column->addWidget(buildGrid());
    column->addWidget(buildInformation());

    // The texts that hold the name or the core's words wrap inside the width
    // the fields set: a long name never widens the sheet under its buttons.
    conflict_ = wrapped(this);
    conflict_->setObjectName(QStringLiteral("newMap.conflict"));
    sheet_look::makeCaption(conflict_, false);
    sheet_look::setTextColor(conflict_, sheet_look::warningOrange());
    column->addWidget(conflict_);
    error_ = wrapped(this);
    error_->setObjectName(QStringLiteral("newMap.error"));
    error_->setRoom(kRefusalLines);
    sheet_look::makeCaption(error_, false);
    sheet_look::setTextColor(error_, sheet_look::errorRed());
    column->addWidget(error_);

    auto* buttons = controlRow();
    buttons->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("newMap.cancel"));
    cancel_->setAutoDefault(false);
    create_ = new QPushButton(QStringLiteral("Create"), this);
    create_->setObjectName(QStringLiteral("newMap.create"));
    create_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(create_);
    column->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(create_, &QPushButton::clicked, this, &NewMapSheet::create);
    for (QLineEdit* field : {name_, width_, height_, border_, baseHeight_}) {
        connect(field, &QLineEdit::textChanged, this, &NewMapSheet::refresh);
    }
    connect(textures_, &QComboBox::activated, this, [this](int index) {
        texture_ = textures_->itemData(index).toString().toStdString();
        refresh();
    });
    connect(starts_, &QComboBox::activated, this, [this](int index) {
        startPositions_ = starts_->itemData(index).toInt();
        showNote();
    });
    connect(sizesMenu_, &QMenu::aboutToShow, this, &NewMapSheet::fillSizes);
    connect(&model_, &EditorModel::terrainTexturesChanged, this, &NewMapSheet::fillTextures);
    connect(&model_, &EditorModel::editorTermsChanged, this, &NewMapSheet::refreshHelp);
    connect(&model_, &EditorModel::mapEditorChanged, this, &NewMapSheet::showNote);
    connect(&model_, &EditorModel::mapEditorChanged, this, &NewMapSheet::followSavedPath);
    connect(&model_, &EditorModel::storeFailureChanged, this, &NewMapSheet::showNote);
    connect(&model_, &EditorModel::mapEditChanged, this, &NewMapSheet::followSavedPath);
    connect(&model_, &EditorModel::mapStateChanged, this, &NewMapSheet::followSavedPath);
    connect(&model_, &EditorModel::mapSceneChanged, this, &NewMapSheet::followSavedPath);
    // A map made or removed elsewhere changes the conflict line.
    connect(&model_, &EditorModel::mapsChanged, this, &NewMapSheet::refresh);
    // Another game folder is another Maps folder.
    connect(&model_, &EditorModel::statusChanged, this, &NewMapSheet::refresh);

    takeDefaults();
    fillSizes();
    refreshHelp();
    showNote();
    refresh();
}

QWidget* NewMapSheet::buildGrid() {
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    int rowIndex = 0;
    auto addRow = [&](const QString& caption, QHBoxLayout* controls) {
        layout->addWidget(new QLabel(caption, grid), rowIndex, 0, Qt::AlignLeft | Qt::AlignVCenter);
        controls->addStretch(1);
        layout->addLayout(controls, rowIndex, 1);
        ++rowIndex;
    };

    auto* size = controlRow();
    width_ = numberField(QStringLiteral("Width"), QStringLiteral("newMap.width"), grid);
    height_ = numberField(QStringLiteral("Height"), QStringLiteral("newMap.height"), grid);
    sizes_ = new QToolButton(grid);
    sizes_->setObjectName(QStringLiteral("newMap.sizes"));
    sizes_->setText(QStringLiteral("Sizes"));
    sizes_->setPopupMode(QToolButton::InstantPopup);
    sizesMenu_ = new QMenu(sizes_);
    sizesMenu_->setObjectName(QStringLiteral("newMap.sizes.menu"));
    sizes_->setMenu(sizesMenu_);
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("\u00d7"), grid));
    size->addWidget(height_);
    size->addWidget(sizes_);
    size->addWidget(helpMark("size", "newMap.help.size"));
    addRow(QStringLiteral("Size (cells)"), size);

    auto* border = controlRow();
    border_ = numberField(QStringLiteral("Border"), QStringLiteral("newMap.border"), grid);
    border->addWidget(border_);
    border->addWidget(helpMark("border", "newMap.help.border"));
    addRow(QStringLiteral("Border (cells)"), border);

    auto* base = controlRow();
    baseHeight_ = numberField(QStringLiteral("Base height"), QStringLiteral("newMap.baseHeight"), grid);
    auto* range = new QLabel(QStringLiteral("world units (0 to 159.375)"), grid);
    range->setTextFormat(Qt::PlainText);
    sheet_look::makeCaption(range, false);
    base->addWidget(baseHeight_);
    base->addWidget(range);
    base->addWidget(helpMark("base_height", "newMap.help.baseHeight"));
    addRow(QStringLiteral("Base height"), base);

    auto* texture = controlRow();
    textures_ = new QComboBox(grid);
    textures_->setObjectName(QStringLiteral("newMap.texture"));
    textures_->setAccessibleName(QStringLiteral("Texture"));
    textures_->setFixedWidth(300);
    texture->addWidget(textures_);
    texture->addWidget(helpMark("new_map/texture", "newMap.help.texture"));
    addRow(QStringLiteral("Texture"), texture);

    auto* starts = controlRow();
    starts_ = new QComboBox(grid);
    starts_->setObjectName(QStringLiteral("newMap.startPositions"));
    starts_->setAccessibleName(QStringLiteral("Start positions"));
    starts_->setFixedWidth(64);
    for (int count = 2; count <= 8; ++count) {
        starts_->addItem(QString::number(count), count);
    }
    starts->addWidget(starts_);
    starts->addWidget(helpMark("start_positions", "newMap.help.startPositions"));
    addRow(QStringLiteral("Start positions"), starts);
    return grid;
}

QWidget* NewMapSheet::buildInformation() {
    auto* block = new QWidget(this);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto line = [&](QLabel* text, HelpMark* mark) {
        sheet_look::makeCaption(text);
        auto* row = controlRow();
        row->addWidget(text);
        row->addWidget(mark);
        row->addStretch(1);
        layout->addLayout(row);
    };
    water_ = new QLabel(block);
    water_->setTextFormat(Qt::PlainText);
    line(water_, helpMark("default_water", "newMap.help.defaultWater"));
    sides_ = new QLabel(block);
    sides_->setTextFormat(Qt::PlainText);
    line(sides_, helpMark("sides", "newMap.help.sides"));
    line(new QLabel(QStringLiteral("Lighting and time of day from the game's GameData.ini"), block),
         helpMark("lighting", "newMap.help.lighting"));
    savedIn_ = wrapped(block);
    savedIn_->setRoom(kPathLines);
    sheet_look::makeCaption(savedIn_);
    // Its own line of the block: a long path wraps over the sheet's width.
    layout->addWidget(savedIn_);
    return block;
}

HelpMark* NewMapSheet::helpMark(const char* key, const char* id) {
    auto* mark = new HelpMark(QString::fromLatin1(id), this);
    helpMarks_.emplace_back(mark, key);
    return mark;
}

void NewMapSheet::takeDefaults() {
    const NewMapDefaults& defaults = model_.newMapDefaults();
    width_->setText(QString::number(defaults.width));
    height_->setText(QString::number(defaults.height));
    border_->setText(QString::number(defaults.border));
    baseHeight_->setText(qs(new_map::baseHeightText(defaults.baseHeight)));
    startPositions_ = defaults.startPositions;
    starts_->setCurrentIndex(starts_->findData(startPositions_));
    texture_ = defaults.texture;
    fillTextures();
    water_->setText(QStringLiteral("Default Water at ") + QString::number(defaults.waterHeight) +
                    QStringLiteral(" world units over the whole map"));
    sides_->setText(QString::number(defaults.sides) +
                    QStringLiteral(" sides: neutral, PlyrCivilian and a Skirmish side per playable faction"));
}

void NewMapSheet::fillTextures() {
    textures_->clear();
    for (const TerrainTextureItem& item : model_.terrainTextures()) {
        if (item.available) {
            textures_->addItem(qs(new_map::textureTitle(item)), qs(item.name));
        }
    }
    // An empty choice, or one the game no longer offers, shows no entry.
    textures_->setCurrentIndex(texture_.empty() ? -1 : textures_->findData(qs(texture_)));
}

void NewMapSheet::fillSizes() {
    sizesMenu_->clear();
    std::vector<int> sizes = new_map::menuSizes(model_.newMapDefaults(), border_->text().toStdString());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        int size = sizes[i];
        QAction* entry = sizesMenu_->addAction(qs(new_map::sizeLabel(size, i + 1 == sizes.size())));
        entry->setObjectName(QStringLiteral("newMap.sizes.") + QString::number(size));
        connect(entry, &QAction::triggered, this, [this, size] {
            width_->setText(QString::number(size));
            height_->setText(QString::number(size));
        });
    }
}

void NewMapSheet::refreshHelp() {
    for (auto& [mark, key] : helpMarks_) {
        mark->setHelp(qs(map_properties::termHelp(model_.editorTerms(), key)));
    }
}

std::filesystem::path NewMapSheet::target() const {
    return new_map::target(model_.userMapsFolder(), name_->text().toStdString());
}

void NewMapSheet::refresh() {
    std::filesystem::path file = target();
    savedIn_->setWholeText(QStringLiteral("Saved in the game's Maps folder: ") + qs(file.string()));
    std::error_code error;
    replacing_ = std::filesystem::exists(file, error);
    conflict_->setText(name_->text() + QStringLiteral(" already exists in the Maps folder. Replace it?"));
    conflict_->setVisible(replacing_);
    create_->setText(replacing_ ? QStringLiteral("Replace") : QStringLiteral("Create"));
    const std::string name = name_->text().toStdString();
    showNameProblem(nameProblem_, name);
    create_->setEnabled(new_map::canCreate(name, texture_));
    showNote();
}

NewMapSheet::Values NewMapSheet::sentValues() const {
    return {.name = name_->text().toStdString(),
            .width = std::string(new_map::trimmedBlanks(width_->text().toStdString())),
            .height = std::string(new_map::trimmedBlanks(height_->text().toStdString())),
            .border = std::string(new_map::trimmedBlanks(border_->text().toStdString())),
            .baseHeight = new_map::sentBaseHeight(baseHeight_->text().toStdString()),
            .texture = texture_,
            .startPositions = startPositions_};
}

void NewMapSheet::showNote() {
    const MapEditorState& editor = model_.mapEditor();
    // A store that cannot be written cannot take the Create's rows, nor the
    // core's note on them. Its word is kept past the store's room coming
    // back, when the map the core kept shows again with its own note: the
    // Create was not made all the same.
    if (sent_ && !model_.storeFailure().empty()) {
        storeRefusal_ = "error: " + model_.storeFailure();
    }
    // Only a note that came after the last Create, and only while the fields
    // still read as sent: an older note, or one about values since changed,
    // no longer describes the fields (it is back if they return to them).
    const bool noted = editor.noteKind == "error" && !editor.note.empty() && editor.noteSerial > noteSerialAtSend_;
    const std::string reason = noted ? editor.note : storeRefusal_;
    const bool shown = sent_ && !reason.empty() && sentValues() == valuesAtSend_;
    error_->setWholeText(shown ? qs(reason) : QString());
    error_->setVisible(shown);
}

void NewMapSheet::create() {
    if (!create_->isEnabled()) {
        return;
    }
    // Replace goes with the button as it reads, not with a fresh look at the folder.
    sent_ = true;
    savedAtSend_ = model_.mapEdit().savedPath;
    sceneAtSend_ = model_.mapScene().key;
    noteSerialAtSend_ = model_.mapEditor().noteSerial;
    storeRefusal_.clear();
    valuesAtSend_ = sentValues();
    const Values& sent = *valuesAtSend_;
    model_.createMap(sent.name, sent.width, sent.height, sent.border, sent.baseHeight, sent.texture,
                     sent.startPositions, replacing_);
    showNote();
}

void NewMapSheet::followSavedPath() {
    if (!sent_) {
        return;
    }
    if (model_.mapState() != "ready") {
        return;
    }
    const std::string& saved = model_.mapEdit().savedPath;
    // Replacing the open map keeps its saved path; the new map's scene key
    // ("path#revision") tells the map made from the one it replaced.
    bool changed = saved != savedAtSend_ || model_.mapScene().key != sceneAtSend_;
    if (changed && !saved.empty() && saved == target().string()) {
        accept();
        return;
    }
    // Made and open, but its file could not be written: the map exists all
    // the same, and the window's note says it is not saved and why. Staying
    // open would read as a Create that made nothing.
    const MapEditorState& editor = model_.mapEditor();
    const bool saveFailed = editor.noteKind == "error" && editor.noteSerial > noteSerialAtSend_;
    if (saveFailed && model_.mapScene().key != sceneAtSend_ && model_.appliedMapPath() == target().string()) {
        accept();
    }
}

void installNewMapSheet(EditorModel& model, ContentView& window) {
    window.setSheetFactory(MapSheet::newMap,
                           [&model](QWidget* parent) { return new NewMapSheet(model, parent); });
}

}  // namespace qor_app
