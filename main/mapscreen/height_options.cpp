/*
 * Builds the row of controls for one height tool and keeps them in step with the editor model. The
 * constructor picks the controls from the tool's name, and refresh then fills in their values and
 * help texts, again on each change the model signals. Typed text goes the other way: a field calls
 * its commit method, which sends it to the model with a completion that settles the field. The
 * brush and smoothing settings travel in groups, so a commit for one field also reads its
 * neighbour.
 */
#include "main/mapscreen/height_options.h"

#include <QHBoxLayout>
#include <QLabel>

#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/flow_layout.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

// CommitField compares values as text, so a number has to be formatted the same way on each
// refresh; a different spelling of an equal number would replace what the user is typing.
QString number(double value) {
    return QString::fromStdString(toolNumber(value));
}
QString integer(int value) {
    return QString::fromStdString(commandInteger(value));
}

}  // namespace

HeightToolOptions::HeightToolOptions(EditorModel& model, const std::string& tool, QWidget* parent)
    : QWidget(parent), model_(model), tool_(tool) {
    setObjectName(QStringLiteral("heights.options"));
    // Becomes this widget's layout, which the add helpers reach through layout(), so it has to
    // exist before the first of them is called. Their call order is the order on screen.
    auto* line = new FlowLayout(this);
    toolPicker_ = new SegmentedPicker(QStringLiteral("heights.tool"), QStringLiteral("Height tool"),
                                      {{QStringLiteral("Raise"), "raise"},
                                       {QStringLiteral("Lower"), "lower"},
                                       {QStringLiteral("Plateau"), "plateau"},
                                       {QStringLiteral("Smooth"), "smooth"},
                                       {QStringLiteral("Ramp"), "ramp"}},
                                      this);
    connect(toolPicker_, &SegmentedPicker::chosen, this,
            [this](const std::string& word) { model_.chooseTool(word); });
    line->addWidget(toolPicker_);
    // The empty term is a placeholder: refresh recognises this mark by its pointer and looks up
    // the current tool's name instead.
    toolHelp_ = addHelp("heights.help.tool", "");
    if (tool_ == "ramp") {
        addLabel("Width");
        value_ = addField("Ramp width", "heights.rampWidth", 50, &HeightToolOptions::commitRampWidth);
        addHelp("heights.help.rampWidth", "ramp_width");
    } else {
        brushPicker_ = new SegmentedPicker(
            QStringLiteral("heights.brushShape"), QStringLiteral("Brush"),
            {{QStringLiteral("Round"), "round"}, {QStringLiteral("Square"), "square"}}, this);
        connect(brushPicker_, &SegmentedPicker::chosen, this, [this](const std::string& shape) {
            // width_ and feather_ are created further down; the lambda reads them when a shape is
            // chosen, not when it is connected. With a width of 10 shown and a typed 12 still
            // unanswered, choosing Square sends 12, so the pending width is not undone.
            model_.setHeightBrush(shape, width_->taken().toStdString(), feather_->taken().toStdString());
        });
        line->addWidget(brushPicker_);
        addLabel("Width");
        width_ = addField("Brush width", "heights.width", 45, &HeightToolOptions::commitWidth);
        addHelp("heights.help.brush", "brush");
        addLabel("Feather");
        feather_ = addField("Feather", "heights.feather", 45, &HeightToolOptions::commitFeather);
        addHelp("heights.help.feather", "feather");
        if (tool_ == "raise" || tool_ == "lower") {
            addLabel("Strength");
            value_ = addField("Strength", "heights.strength", 55, &HeightToolOptions::commitStrength);
            addHelp("heights.help.strength", "strength");
        } else if (tool_ == "plateau") {
            addLabel("Height");
            value_ = addField("Plateau height", "heights.target", 60, &HeightToolOptions::commitTarget);
            addHelp("heights.help.target", "target");
        } else {
            addLabel("Rate");
            rate_ = addField("Rate", "heights.rate", 35, &HeightToolOptions::commitRate);
            addLabel("Radius");
            radius_ = addField("Radius", "heights.radius", 35, &HeightToolOptions::commitRadius);
            addHelp("heights.help.smoothing", "smoothing");
        }
    }
    addHelp("heights.help.passability", "passability");
    connect(&model_, &EditorModel::mapEditorChanged, this, &HeightToolOptions::refresh);
    connect(&model_, &EditorModel::editorTermsChanged, this, &HeightToolOptions::refresh);
    // The signals report later changes only, so the first values are filled in here, once all the
    // fields and help marks exist.
    refresh();
}

void HeightToolOptions::addLabel(const char* text) {
    layout()->addWidget(new QLabel(QString::fromUtf8(text), this));
}

// The commit method is passed as a member pointer and bound to this object, so one helper serves
// every field. The field's completion is moved through to that method, which must pass it on for
// the field to settle after the answer.
CommitField* HeightToolOptions::addField(const char* title, const char* identifier, int width,
                                         void (HeightToolOptions::*commit)(const std::string&, Done)) {
    auto* field = new CommitField(
        QString::fromUtf8(title), QString::fromLatin1(identifier),
        [this, commit](const std::string& typed, Done settle) { (this->*commit)(typed, std::move(settle)); },
        this);
    field->setFixedWidth(width);
    layout()->addWidget(field);
    return field;
}

// Only records which term the mark explains; the text itself is set in refresh, so it follows the
// terms when they change.
HelpMark* HeightToolOptions::addHelp(const char* identifier, const char* term) {
    auto* mark = new HelpMark(QString::fromLatin1(identifier), this);
    helps_.emplace_back(mark, term);
    layout()->addWidget(mark);
    return mark;
}

// Changes values but adds or removes no controls: those were fixed by tool_ at construction. A
// null pointer marks a control this tool lacks. CommitField ignores a value equal to the last one,
// so an unrelated change in the model leaves half-typed text alone.
void HeightToolOptions::refresh() {
    const MapEditorState& editor = model_.mapEditor();
    const HeightToolSettings& heights = editor.heights;
    toolPicker_->setSelected(editor.tool);
    if (brushPicker_ != nullptr) {
        brushPicker_->setSelected(heights.brushShape);
        width_->setValue(number(heights.brushWidth));
        feather_->setValue(number(heights.brushFeather));
    }
    if (value_ != nullptr) {
        // One field serves several tools: ramp shows its width, plateau its target, and raise and
        // lower share the strength. Smooth has no such field and is stopped by the null test.
        value_->setValue(number(tool_ == "ramp"      ? heights.rampWidth
                                : tool_ == "plateau" ? heights.target
                                                     : heights.strength));
    }
    if (rate_ != nullptr) {
        rate_->setValue(integer(heights.smoothRate));
        radius_->setValue(integer(heights.smoothRadius));
    }
    for (auto& [mark, term] : helps_) {
        const std::string& word = mark == toolHelp_ ? editor.tool : term;
        mark->setHelp(QString::fromStdString(termHelp(model_.editorTerms(), word)));
    }
}

// The brush and smoothing lines carry every value; those not typed are the
// ones shown, or taken from their field a moment before. Typed text goes
// escaped, so a pasted TAB stays in its argument.
void HeightToolOptions::commitWidth(const std::string& typed, Done settle) {
    const HeightToolSettings& heights = model_.mapEditor().heights;
    // With a round brush and feather 3 shown, typing 8 sends round, 8 and 3. The shape comes from
    // the model's state, the feather from its field, which may hold a newer text than the model.
    model_.setHeightBrush(heights.brushShape, typed, feather_->taken().toStdString(), std::move(settle));
}

void HeightToolOptions::commitFeather(const std::string& typed, Done settle) {
    const HeightToolSettings& heights = model_.mapEditor().heights;
    model_.setHeightBrush(heights.brushShape, width_->taken().toStdString(), typed, std::move(settle));
}

void HeightToolOptions::commitStrength(const std::string& typed, Done settle) {
    model_.send(editorCommand("terrain.strength", {typed}), std::move(settle));
}

void HeightToolOptions::commitTarget(const std::string& typed, Done settle) {
    model_.send(editorCommand("terrain.target", {typed}), std::move(settle));
}

void HeightToolOptions::commitRate(const std::string& typed, Done settle) {
    // Rate comes first and radius second, here and in commitRadius; both are text, so swapped
    // arguments would still compile.
    model_.setSmoothing(typed, radius_->taken().toStdString(), std::move(settle));
}

void HeightToolOptions::commitRadius(const std::string& typed, Done settle) {
    model_.setSmoothing(rate_->taken().toStdString(), typed, std::move(settle));
}

void HeightToolOptions::commitRampWidth(const std::string& typed, Done settle) {
    model_.send(editorCommand("terrain.ramp_width", {typed}), std::move(settle));
}

}  // namespace qor_app
