/*
 * Builds the controls for one texture tool and keeps them in step with the editor model. The
 * constructor picks the controls by the tool word, so pickers, width field and palette button that
 * the tool doesn't use stay null. A user's change goes out through the model as a tool choice, a
 * brush setting or a command. What the controls show is set by refresh(), which runs once at the
 * end of construction and again at each of the four model signals. The texture palette opens in a
 * popover, held by a QPointer.
 */
#include "main/mapscreen/texture_options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/flow_layout.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapscreen/texture_palette.h"
#include "main/mapscreen/tool_popover.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

// The line is made without a parent; addLayout() places it under the stack's ownership.
FlowLayout* newLine(QVBoxLayout* stack) {
    auto* line = new FlowLayout;
    stack->addLayout(line);
    return line;
}

}  // namespace

// tool_ is fixed here and later changes of the editor's tool don't rebuild the lines. Only the
// selection in the tool picker follows the model.
TextureToolOptions::TextureToolOptions(EditorModel& model, const std::string& tool, QWidget* parent)
    : QWidget(parent), model_(model), tool_(tool) {
    setObjectName(QStringLiteral("textures.options"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    FlowLayout* first = newLine(stack);
    toolPicker_ = new SegmentedPicker(QStringLiteral("textures.tool"), QStringLiteral("Texture tool"),
                                      {{QStringLiteral("Paint"), "paint"},
                                       {QStringLiteral("Fill"), "fill"},
                                       {QStringLiteral("Eyedropper"), "eyedropper"},
                                       {QStringLiteral("Blend"), "blend"},
                                       {QStringLiteral("Cliff texture"), "cliff_texture"},
                                       {QStringLiteral("Passability"), "passability"}},
                                      this);
    connect(toolPicker_, &SegmentedPicker::chosen, this,
            [this](const std::string& word) { model_.chooseTool(word); });
    first->addWidget(toolPicker_);
    // Two tools have help marks with names of their own. For the rest the tool word itself is the
    // term, so "fill" looks up the help for "fill".
    if (tool_ == "passability") {
        addHelp(first, "textures.help.passability_brush", "passability_brush");
    } else if (tool_ == "cliff_texture") {
        addHelp(first, "textures.help.cliff_texture", "cliff_texture");
    } else {
        addHelp(first, "textures.help.tool", tool_.c_str());
    }

    FlowLayout* second = newLine(stack);
    if (tool_ == "passability") {
        modePicker_ = new SegmentedPicker(
            QStringLiteral("passability.mode"), QStringLiteral("Passability mode"),
            {{QStringLiteral("Impassable"), "impassable"}, {QStringLiteral("Passable"), "passable"}}, this);
        connect(modePicker_, &SegmentedPicker::chosen, this, [this](const std::string& mode) {
            model_.send(editorCommand("terrain.passability_mode", {mode}));
        });
        second->addWidget(modePicker_);
        addHelp(second, "textures.help.passability_mode", "passability_mode");
    }
    if (tool_ == "paint" || tool_ == "passability") {
        brushPicker_ = new SegmentedPicker(
            QStringLiteral("textures.brushShape"), QStringLiteral("Brush"),
            {{QStringLiteral("Round"), "round"}, {QStringLiteral("Square"), "square"}}, this);
        // The width as taken from its field a moment before, if it was.
        connect(brushPicker_, &SegmentedPicker::chosen, this, [this](const std::string& shape) {
            // The lambda runs on a choice, not here, so it may use width_ although the field is
            // made further down. Brush settings are sent as a set of three: leaving out the width
            // or the feather isn't possible, so both go along with the new shape.
            const HeightToolSettings& heights = model_.mapEditor().heights;
            model_.setHeightBrush(shape, width_->taken().toStdString(), toolNumber(heights.brushFeather));
        });
        second->addWidget(brushPicker_);
        second->addWidget(new QLabel(QStringLiteral("Width"), this));
        // No feather here: the one set in the height row goes along unchanged.
        width_ = new CommitField(
            QStringLiteral("Brush width"), QStringLiteral("textures.width"),
            [this](const std::string& typed, CommitField::Settle settle) {
                // Read when the width is committed, so a shape or feather changed since
                // construction is sent as it is now. The typed text goes on as it is, and settle
                // is handed over with it.
                const HeightToolSettings& heights = model_.mapEditor().heights;
                model_.setHeightBrush(heights.brushShape, typed, toolNumber(heights.brushFeather),
                                      std::move(settle));
            },
            this);
        width_->setFixedWidth(45);
        second->addWidget(width_);
        addHelp(second, "textures.help.brush", "brush");
    }
    if (tool_ == "passability") {
        addHelp(second, "textures.help.passability", "passability");
    } else {
        if (tool_ == "blend") {
            addHelp(second, "textures.help.blendTile", "blend_tile");
        } else if (tool_ == "cliff_texture") {
            addHelp(second, "textures.help.cliff_info", "cliff_info");
        } else {
            // Any tool but passability, blend and cliff_texture comes here and gets the palette
            // button.
            paletteButton_ = new QToolButton(this);
            paletteButton_->setObjectName(QStringLiteral("textures.palette"));
            paletteButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            paletteButton_->setIconSize(QSize(16, 16));
            paletteButton_->setToolTip(
                QStringLiteral("The texture Paint and Fill use: the palette of Terrain.ini's textures"));
            connect(paletteButton_, &QToolButton::clicked, this, &TextureToolOptions::togglePalette);
            second->addWidget(paletteButton_);
            // Remembered apart from helps_, because refresh() gives this mark the chosen texture's
            // own help in place of the general term.
            textureHelp_ = addHelp(second, "textures.help.texture", "texture");
        }
        addHelp(second, "textures.help.limits", "texture_limits");
    }

    for (auto signal : {&EditorModel::mapEditorChanged, &EditorModel::terrainTexturesChanged,
                        &EditorModel::textureSwatchesChanged, &EditorModel::editorTermsChanged}) {
        connect(&model_, signal, this, &TextureToolOptions::refresh);
    }
    refresh();
}

// The popover is a widget of its own, so an open palette is closed along with the options. The
// QPointer reads as null if it has already been deleted.
TextureToolOptions::~TextureToolOptions() {
    if (palette_) {
        palette_->closeQuietly();
    }
}

// The term is copied into helps_, so a pointer from tool_.c_str() need only last for the call. A
// mark has no text yet when this returns; refresh() fills in all of them.
HelpMark* TextureToolOptions::addHelp(QLayout* line, const char* identifier, const char* term) {
    auto* mark = new HelpMark(QString::fromLatin1(identifier), this);
    helps_.emplace_back(mark, term);
    line->addWidget(mark);
    return mark;
}

void TextureToolOptions::togglePalette() {
    // The button works both ways: with a popover alive it closes that one and opens nothing.
    // paletteShown() rests on the same pointer.
    if (palette_) {
        palette_->closeQuietly();
        return;
    }
    auto* content = new TexturePalette(model_);
    palette_ = new ToolPopover(paletteButton_, content);
    palette_->setObjectName(QStringLiteral("textures.palettePopover"));
    connect(content, &TexturePalette::chosen, this, [this](const std::string& name) {
        model_.send(editorCommand("terrain.texture", {name}));
        // Asked again after the command, since the popover may be gone by then; the QPointer would
        // be null.
        if (palette_) {
            palette_->closeQuietly();
        }
    });
    palette_->showUnderAnchor();
}

// Reads the whole state anew whichever signal came, so it can be run at any time and repeated
// without harm. It relies on the controls having been made, which is why the constructor calls it
// last.
void TextureToolOptions::refresh() {
    const MapEditorState& editor = model_.mapEditor();
    const HeightToolSettings& heights = editor.heights;
    toolPicker_->setSelected(editor.tool);
    if (modePicker_ != nullptr) {
        modePicker_->setSelected(editor.passabilityMode);
    }
    if (brushPicker_ != nullptr) {
        brushPicker_->setSelected(heights.brushShape);
        // width_ needs no test of its own: it is made in the same branch as brushPicker_, so both
        // exist or neither does.
        width_->setValue(QString::fromStdString(toolNumber(heights.brushWidth)));
    }
    // Stays null when no texture is chosen or the chosen name isn't among the published textures.
    // The texture mark then falls back to the general help for its term.
    const TerrainTextureItem* chosen = nullptr;
    for (const TerrainTextureItem& texture : model_.terrainTextures()) {
        if (texture.name == editor.texture) {
            chosen = &texture;
            break;
        }
    }
    if (paletteButton_ != nullptr) {
        paletteButton_->setIcon(QIcon(texturePixmap(model_, editor.texture, 16)));
        paletteButton_->setText(editor.texture.empty() ? QStringLiteral("Choose a texture\u2026")
                                                       : QString::fromStdString(editor.texture));
    }
    for (auto& [mark, term] : helps_) {
        if (mark == textureHelp_ && chosen != nullptr) {
            mark->setHelp(QString::fromStdString(chosen->help));
        } else {
            mark->setHelp(QString::fromStdString(terrainHelp(model_.editorTerms(), term)));
        }
    }
}

}  // namespace qor_app
