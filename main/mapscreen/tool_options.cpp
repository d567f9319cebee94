/*
 * Shows the controls of the map editor's current tool on a line that stays as high as the tallest
 * tool needs at that width. A change of the published tool word makes follow replace the branch
 * with a new one from makeBranch. The branches defined here read the model, send commands and
 * redraw on its signals, so a control shows the published state and not the user's last click.
 * buildSamples keeps a second, unseen set of branches, cut off from the model, which OptionsLine
 * measures through a callback.
 */
#include "main/mapscreen/tool_options.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <utility>

#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/flow_layout.h"
#include "main/mapscreen/height_options.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapscreen/template_picker.h"
#include "main/mapscreen/texture_options.h"
#include "main/mapscreen/tool_popover.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/eliding_combo_box.h"

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A palette role instead of a fixed colour lets the caption follow the theme.
QLabel* hint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont caption = label->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The options wrap onto a further line where the bar runs out of width.
FlowLayout* lineOf(QWidget* branch) {
    auto* line = new FlowLayout(branch);
    return line;
}

// Makes a help mark whose text follows the published terms. The term is copied into the lambda
// because the lambda outlives this call, and the mark is the connection's context, so deleting the
// mark also ends the connection that holds its pointer.
HelpMark* polygonHelp(EditorModel& model, const char* term, const char* identifier, QWidget* parent) {
    auto* mark = new HelpMark(QString::fromLatin1(identifier), parent);
    auto refresh = [&model, mark, term = std::string(term)] {
        auto found = model.polygonTriggerTerms().find(term);
        // A term that is not published yet gives an empty help; the next change of the terms looks
        // it up again.
        mark->setHelp(found == model.polygonTriggerTerms().end() ? QString() : fromStd(found->second.help));
    };
    QObject::connect(&model, &EditorModel::polygonTriggerTermsChanged, mark, refresh);
    refresh();
    return mark;
}

// With no points the caller's own text explains how to begin; with 4 the hint reads "4 points:
// right-click the next, ...".
QString pointsHint(int points, const char* none) {
    if (points == 0) {
        return QString::fromUtf8(none);
    }
    return QString::number(points) +
           QStringLiteral(
               " points: right-click the next, or the first one (Return) to close it; Esc cancels");
}

// Steps from the angle shown; the shown angle follows the core, never the step.
class AngleStepper : public QAbstractSpinBox {
public:
    AngleStepper(EditorModel& model, QWidget* parent) : QAbstractSpinBox(parent), model_(model) {
        setObjectName(QStringLiteral("placement.angle"));
        setToolTip(QStringLiteral("Angle of placed objects"));
        setAccessibleName(QStringLiteral("Angle"));
        // Typing is barred, so the angle changes by steps alone.
        lineEdit()->setReadOnly(true);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont digits = font();
        digits.setStyleHint(QFont::Monospace);
        digits.setFamily(QStringLiteral("monospace"));
        setFont(digits);
        setFixedWidth(40 + 30);
        setKeyboardTracking(false);
    }

    // Takes over the published angle without sending, so a refresh cannot cause another command.
    // It hides QWidget::show for callers that hold an AngleStepper pointer.
    void show(double angle) {
        shown_ = angle;
        lineEdit()->setText(fromStd(angleLabel(angle)));
        // The arrows are drawn from stepEnabled, which depends on shown_, so they need a repaint
        // too.
        update();
    }

    // Sends the angle that lies the given steps from the shown one, and leaves shown_ alone until
    // the core publishes. Two steps made before that both start from the same angle. A step that
    // would not change the angle sends nothing.
    void stepBy(int steps) override {
        double next = steppedAngle(shown_, steps);
        if (next != shown_) {
            model_.send(editorCommand("placement.angle", {angleArgument(next)}));
        }
    }

protected:
    // Both arrows work between the ends; at 180 only the lower one does, at -180 only the upper
    // one.
    StepEnabled stepEnabled() const override {
        StepEnabled enabled = StepNone;
        if (shown_ < 180) {
            enabled |= StepUpEnabled;
        }
        if (shown_ > -180) {
            enabled |= StepDownEnabled;
        }
        return enabled;
    }

private:
    EditorModel& model_;
    double shown_ = 0;
};

// A pop-up list whose shown entry is the published one: a choice sends its
// line and the list goes back to what the core last said.
class PublishedPicker : public ElidingComboBox {
public:
    using Send = std::function<void(const std::string& value)>;

    PublishedPicker(const QString& identifier, Send send, QWidget* parent)
        : ElidingComboBox(parent), send_(std::move(send)) {
        setObjectName(identifier);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so show can
        // move the index without sending anything.
        connect(this, &QComboBox::activated, this, [this](int index) {
            std::string value = itemData(index).toString().toStdString();
            // Passing the members back finds the entries equal, so the items stay and only the
            // index returns. With A published and B chosen, the list shows A again until B is
            // published.
            show(entries_, selected_);
            send_(value);
        });
    }

    // Entries (text, value); the entry whose value is selected, none when no entry has it.
    void show(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& selected) {
        // Items are rebuilt only when the entries differ, so a refresh for another reason leaves
        // them in place.
        if (entries != entries_) {
            entries_ = entries;
            clear();
            for (const auto& [text, value] : entries_) {
                addItem(fromStd(text), fromStd(value));
            }
        }
        selected_ = selected;
        // findData gives -1 for a value that no entry has, which leaves the list without a choice.
        // If two entries share a value, the first one is shown.
        setCurrentIndex(findData(fromStd(selected)));
    }

private:
    Send send_;
    std::vector<std::pair<std::string, std::string>> entries_;
    std::string selected_;
};

// The template button, the owner list and the angle of placed objects. The button only asks for
// the picker; refresh opens or closes the popover when the published flag comes back.
class ObjectOptions : public QWidget {
public:
    // A sample is only measured: it never opens the template picker.
    ObjectOptions(EditorModel& model, QWidget* parent, bool sample = false)
        : QWidget(parent), model_(model), sample_(sample) {
        FlowLayout* line = lineOf(this);
        template_ = new QPushButton(this);
        template_->setObjectName(QStringLiteral("placement.template"));
        connect(template_, &QPushButton::clicked, this,
                [this] { model_.send(editorCommand("placement.pick")); });
        line->addWidget(template_);
        line->addWidget(new QLabel(QStringLiteral("Owner"), this));
        owner_ = new PublishedPicker(
            QStringLiteral("placement.owner"),
            [this](const std::string& team) { model_.send(editorCommand("placement.owner", {team})); }, this);
        // One width on every map: the players' names of a map do not move the
        // angle beside it; a longer name is cut in the middle.
        owner_->setFixedWidth(200);
        owner_->setHint(QStringLiteral("Placed objects belong to this player's default team"));
        line->addWidget(owner_);
        angle_ = new AngleStepper(model_, this);
        line->addWidget(angle_);
        connect(&model_, &EditorModel::mapEditorChanged, this, &ObjectOptions::refresh);
        connect(&model_, &EditorModel::mapPlayersChanged, this, &ObjectOptions::refresh);
        refresh();
    }

    // The popover is anchored to the template button, which goes with this branch, so it is closed
    // first. The QPointer reads null when the popover has already been deleted.
    ~ObjectOptions() override {
        if (popover_) {
            popover_->closeQuietly();
        }
    }

private:
    void refresh() {
        const MapEditorState& editor = model_.mapEditor();
        template_->setText(editor.templateName.empty() ? QStringLiteral("Choose an object\u2026")
                                                       : fromStd(editor.templateName));
        std::vector<std::pair<std::string, std::string>> players;
        for (const MapPlayer& player : model_.mapPlayers()) {
            // The label is what the user reads, the team is what gets sent and compared with the
            // published owner.
            players.emplace_back(player.label(), player.team);
        }
        owner_->show(players, editor.team);
        angle_->show(editor.angle);
        if (sample_) {
            return;
        }
        // The popover is open exactly while the core's picker flag is up.
        if (editor.picker && !popover_) {
            auto* picker = new TemplatePicker(model_);
            connect(picker, &TemplatePicker::chosen, this, [this](const std::string& name) {
                model_.send(editorCommand("placement.template", {name}));
            });
            popover_ = new ToolPopover(template_, picker);
            popover_->setObjectName(QStringLiteral("placement.templatePopover"));
            // The flag is read at the moment of dismissal: if the core has already lowered it,
            // there is nothing left to cancel and no command is sent.
            connect(popover_, &ToolPopover::dismissed, this, [this] {
                if (model_.mapEditor().picker) {
                    model_.send(editorCommand("placement.cancel"));
                }
            });
            popover_->showUnderAnchor();
            // The search field gets the focus once the popover is up, so the user can type a name
            // at once.
            picker->search()->setFocus();
        } else if (!editor.picker && popover_) {
            popover_->closeQuietly();
        }
    }

    EditorModel& model_;
    bool sample_;
    QPushButton* template_ = nullptr;
    PublishedPicker* owner_ = nullptr;
    AngleStepper* angle_ = nullptr;
    QPointer<ToolPopover> popover_;
};

// One class for roads and bridges. The bridge flag is fixed at construction and decides the
// caption, the command sent and which types are listed.
class RoadOptions : public QWidget {
public:
    RoadOptions(EditorModel& model, bool bridge, QWidget* parent)
        : QWidget(parent), model_(model), bridge_(bridge) {
        FlowLayout* line = lineOf(this);
        line->addWidget(new QLabel(bridge ? QStringLiteral("Bridge") : QStringLiteral("Road"), this));
        type_ = new PublishedPicker(
            QStringLiteral("placement.road"),
            [this](const std::string& name) {
                model_.send(editorCommand(bridge_ ? "placement.bridge" : "placement.road", {name}));
            },
            this);
        type_->setMaximumWidth(260);
        line->addWidget(type_);
        hint_ = hint(QString(), this);
        hint_->setObjectName(QStringLiteral("placement.roadHint"));
        line->addWidget(hint_);
        connect(&model_, &EditorModel::mapEditorChanged, this, &RoadOptions::refresh);
        connect(&model_, &EditorModel::roadTypesChanged, this, &RoadOptions::refresh);
        refresh();
    }

private:
    void refresh() {
        std::vector<std::pair<std::string, std::string>> types;
        for (const RoadTypeItem& type : model_.roadTypes()) {
            if (type.bridge == bridge_) {
                types.emplace_back(type.name, type.name);
            }
        }
        // The published type may be of the other kind. It is then not among these entries, and the
        // list shows no choice.
        type_->show(types, model_.mapEditor().roadType);
        // The hint follows the two clicks of a placement: while a start is set, it asks for the
        // end.
        hint_->setText(model_.mapEditor().roadStart ? QStringLiteral("Right-click the end, Esc cancels")
                                                    : QStringLiteral("Right-click the start, then the end"));
    }

    EditorModel& model_;
    bool bridge_;
    PublishedPicker* type_ = nullptr;
    QLabel* hint_ = nullptr;
};

// The hint, help and Close button for drawing a polygon trigger. The points themselves are not
// kept here; the published draft is only counted.
class PolygonOptions : public QWidget {
public:
    PolygonOptions(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
        FlowLayout* line = lineOf(this);
        line->addWidget(polygonHelp(model_, "polygon_trigger", "polygon.help.tool", this));
        hint_ = hint(QString(), this);
        hint_->setObjectName(QStringLiteral("placement.polygonHint"));
        line->addWidget(hint_);
        close_ = new QPushButton(QStringLiteral("Close"), this);
        close_->setObjectName(QStringLiteral("placement.polygonClose"));
        connect(close_, &QPushButton::clicked, this, [this] { model_.send(editorCommand("polygon.close")); });
        line->addWidget(close_);
        connect(&model_, &EditorModel::polygonTriggerEditorChanged, this, &PolygonOptions::refresh);
        refresh();
    }

private:
    void refresh() {
        int points = static_cast<int>(model_.polygonTriggerEditor().draft.size());
        hint_->setText(pointsHint(points, "Right-click the points of a new polygon trigger"));
        // Closing needs an area, so the button is off at 2 points and on from 3.
        close_->setEnabled(points >= 3);
    }

    EditorModel& model_;
    QLabel* hint_ = nullptr;
    QPushButton* close_ = nullptr;
};

// Area mode traces a water polygon point by point, Fill mode needs one click on the ground. The
// controls of both modes are built once, and refresh hides those of the mode not in use.
class WaterOptions : public QWidget {
public:
    // A pinned mode shows that mode's controls whatever the published one.
    WaterOptions(EditorModel& model, QWidget* parent, std::string pinnedMode = {})
        : QWidget(parent), model_(model), pinnedMode_(std::move(pinnedMode)) {
        FlowLayout* line = lineOf(this);
        line->addWidget(polygonHelp(model_, "water_tool", "water.help.tool", this));
        line->addWidget(new QLabel(QStringLiteral("Water"), this));
        mode_ =
            new SegmentedPicker(QStringLiteral("water.mode"), QStringLiteral("Water"),
                                {{QStringLiteral("Area"), "area"}, {QStringLiteral("Fill"), "fill"}}, this);
        connect(mode_, &SegmentedPicker::chosen, this,
                [this](const std::string& mode) { model_.send(editorCommand("water.mode", {mode})); });
        line->addWidget(mode_);
        fillHelp_ = polygonHelp(model_, "water_fill", "water.help.fill", this);
        line->addWidget(fillHelp_);
        line->addWidget(new QLabel(QStringLiteral("Height"), this));
        // The field's settle callback travels with the command and is not called here, so typing a
        // height does not by itself settle the field.
        height_ = new CommitField(
            QStringLiteral("Water height"), QStringLiteral("water.height"),
            [this](const std::string& typed, CommitField::Settle settle) {
                model_.send(editorCommand("water.tool_height", {typed}), std::move(settle));
            },
            this);
        height_->setFixedWidth(60);
        line->addWidget(height_);
        line->addWidget(polygonHelp(model_, "water_height", "water.help.height", this));
        fillHint_ = hint(
            QStringLiteral(
                "Right-click ground under that height: the water area is traced where the water meets it"),
            this);
        fillHint_->setObjectName(QStringLiteral("water.fillHint"));
        line->addWidget(fillHint_);
        pointHint_ = hint(QString(), this);
        pointHint_->setObjectName(QStringLiteral("water.pointHint"));
        line->addWidget(pointHint_);
        close_ = new QPushButton(QStringLiteral("Close"), this);
        close_->setObjectName(QStringLiteral("water.close"));
        // Water areas are drawn in the same published draft as polygon triggers, hence the same
        // closing command.
        connect(close_, &QPushButton::clicked, this, [this] { model_.send(editorCommand("polygon.close")); });
        line->addWidget(close_);
        connect(&model_, &EditorModel::polygonTriggerEditorChanged, this, &WaterOptions::refresh);
        refresh();
    }

private:
    void refresh() {
        const PolygonTriggerEditorState& polygons = model_.polygonTriggerEditor();
        // A pinned mode wins over the published one: pinned "area" while "fill" is published gives
        // false. Any word but "fill" counts as area.
        bool fill = (pinnedMode_.empty() ? polygons.waterMode : pinnedMode_) == "fill";
        int points = static_cast<int>(polygons.draft.size());
        // The picker shows the published mode even where a pinned mode decides the other controls.
        mode_->setSelected(polygons.waterMode);
        fillHelp_->setVisible(fill);
        height_->setValue(QString::number(polygons.waterHeight));
        fillHint_->setVisible(fill);
        pointHint_->setVisible(!fill);
        close_->setVisible(!fill);
        pointHint_->setText(pointsHint(points, "Right-click the points of a new water area"));
        close_->setEnabled(points >= 3);
    }

    EditorModel& model_;
    std::string pinnedMode_;
    SegmentedPicker* mode_ = nullptr;
    HelpMark* fillHelp_ = nullptr;
    CommitField* height_ = nullptr;
    QLabel* fillHint_ = nullptr;
    QLabel* pointHint_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The text is fixed and nothing has to follow the model, so a plain widget with one label is
// enough.
QWidget* waypointHint(QWidget* parent) {
    auto* branch = new QWidget(parent);
    QLabel* text = hint(
        QStringLiteral(
            "Right-click places a waypoint linked from the selected one; right-click a waypoint to link it"),
        branch);
    text->setObjectName(QStringLiteral("placement.waypointHint"));
    lineOf(branch)->addWidget(text);
    return branch;
}

// The current tool's options at the top of the line, which is as high at a
// width as the tallest that `tallest` gives there: the line keeps its height
// from tool to tool.
class OptionsLine : public QLayout {
public:
    OptionsLine(QWidget* parent, std::function<int(int)> tallest)
        : QLayout(parent), tallest_(std::move(tallest)) {
        setContentsMargins(0, 0, 0, 0);
    }
    // A layout owns its items. Deleting the item does not delete the widget in it, which belongs
    // to its parent.
    ~OptionsLine() override { delete item_; }

    // The line has room for one item, so a new one replaces and deletes the one before.
    void addItem(QLayoutItem* item) override {
        delete item_;
        item_ = item;
    }
    int count() const override { return item_ != nullptr ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
    // The caller becomes the item's owner; setting item_ to null keeps the destructor from
    // deleting it a second time.
    QLayoutItem* takeAt(int index) override { return index == 0 ? std::exchange(item_, nullptr) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // If the current tool needs 28 at this width and the tallest sample 56, the line is 56 high.
    int heightForWidth(int width) const override { return std::max(ownHeight(width), tallest_(width)); }
    // The width is that of the current tool alone, while the height already includes the samples
    // at that width.
    QSize sizeHint() const override {
        const int width = item_ != nullptr ? item_->sizeHint().width() : 0;
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override { return item_ != nullptr ? item_->minimumSize() : QSize(0, 0); }
    // The item gets its own height at the top and not the whole line: a row of 28 in a line of 56
    // leaves the lower 28 blank. Where the line is shorter than the row, the row is cut to fit.
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (item_ != nullptr) {
            const int height = std::min(ownHeight(rect.width()), rect.height());
            item_->setGeometry(QRect(rect.topLeft(), QSize(rect.width(), height)));
        }
    }

private:
    // A hidden widget makes its item empty and counts as 0. An item whose height does not depend
    // on its width answers with its size hint.
    int ownHeight(int width) const {
        if (item_ == nullptr || item_->isEmpty()) {
            return 0;
        }
        return item_->hasHeightForWidth() ? item_->heightForWidth(width) : item_->sizeHint().height();
    }

    std::function<int(int)> tallest_;
    QLayoutItem* item_ = nullptr;
};

// The options of a tool word; a sample is built only to be measured.
QWidget* makeBranch(EditorModel& model, const std::string& tool, QWidget* parent, bool sample = false,
                    const std::string& waterMode = {}) {
    // Only the object branch looks at the sample flag and only the water branch at the water mode;
    // the other branches are built the same way for show and for measuring.
    switch (toolBranch(tool)) {
        case ToolBranch::object:
            return new ObjectOptions(model, parent, sample);
        case ToolBranch::road:
        case ToolBranch::bridge:
            return new RoadOptions(model, tool == "bridge", parent);
        case ToolBranch::polygon:
            return new PolygonOptions(model, parent);
        case ToolBranch::water:
            return new WaterOptions(model, parent, waterMode);
        case ToolBranch::heights:
            return new HeightToolOptions(model, tool, parent);
        case ToolBranch::textures:
            return new TextureToolOptions(model, tool, parent);
        case ToolBranch::waypoint:
            break;
    }
    return waypointHint(parent);
}

}  // namespace

ToolOptions::ToolOptions(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("placement.options"));
    // The layout installs itself on its parent and is reached through layout() later, so no
    // pointer is kept. The callback reads sampleRows_ anew at each measurement and thus sees
    // rebuilt samples.
    new OptionsLine(this, [this](int width) {
        int tallest = 0;
        for (const QWidget* row : sampleRows_) {
            // A slot stays null until its sample is built. A row without a height for width
            // answers -1, which loses against the starting 0.
            tallest = row != nullptr ? std::max(tallest, row->heightForWidth(width)) : tallest;
        }
        return tallest;
    });
    connect(&model_, &EditorModel::mapEditorChanged, this, &ToolOptions::follow);
    connect(&model_, &EditorModel::mapEditorChanged, this, [this] {
        const MapEditorState& editor = model_.mapEditor();
        if (editor.templateName != sampledTemplate_) {
            buildSamples({"object"});
        }
        if (editor.texture != sampledTexture_) {
            buildSamples({"paint", "fill", "eyedropper"});
        }
    });
    // A new player list can change only the object row, and new road types only the road and
    // bridge rows, so the other samples are kept.
    connect(&model_, &EditorModel::mapPlayersChanged, this, [this] { buildSamples({"object"}); });
    connect(&model_, &EditorModel::roadTypesChanged, this, [this] { buildSamples({"road", "bridge"}); });
    // An empty list builds every sample.
    buildSamples({});
    follow();
}

// Rebuilds the samples of the named tools, or all of them for an empty list. sampleRows_ runs
// parallel to kSamples: slot i holds the row for entry i, so the table and the vector must keep
// the same length and order.
void ToolOptions::buildSamples(std::initializer_list<std::string_view> tools) {
    // Lower is Raise with another sign; Water's two modes show different controls.
    static const std::pair<const char*, const char*> kSamples[] = {
        {"object", ""},        {"waypoint", ""},    {"road", ""},  {"bridge", ""},     {"polygon", ""},
        {"water", "area"},     {"water", "fill"},   {"raise", ""}, {"plateau", ""},    {"smooth", ""},
        {"ramp", ""},          {"paint", ""},       {"fill", ""},  {"eyedropper", ""}, {"blend", ""},
        {"cliff_texture", ""}, {"passability", ""},
    };
    if (!samples_) {
        // The holder has no parent and is not shown, so its rows never reach the screen. It owns
        // them as their parent widget.
        samples_ = std::make_unique<QWidget>();
        sampleRows_.assign(std::size(kSamples), nullptr);
    }
    for (std::size_t i = 0; i < std::size(kSamples); ++i) {
        const auto& [tool, waterMode] = kSamples[i];
        // The names are compared by content. A tool with two entries, as "water" has, would get
        // both rebuilt.
        if (tools.size() != 0 && std::find(tools.begin(), tools.end(), tool) == tools.end()) {
            continue;
        }
        // Deleted at once, so the old copy leaves the holder before the new one enters; on the
        // first build this deletes null, which does nothing.
        delete sampleRows_[i];
        // The constructor fills the row from the model, so it has its current texts before it is
        // cut off below.
        QWidget* row = makeBranch(model_, tool, samples_.get(), true, waterMode);
        // Shown state without a screen: the layouts count only controls that
        // are not hidden. Nameless and deaf, so no lookup finds a copy and no
        // publication refreshes one.
        QList<QObject*> parts = row->findChildren<QObject*>();
        // findChildren leaves out the row itself, which has connections to the model too.
        parts.prepend(row);
        for (QObject* part : parts) {
            // This ends the connections from the model to this part. Help marks inside a row are
            // receivers of their own, so cutting off the row alone would not be enough.
            QObject::disconnect(&model_, nullptr, part, nullptr);
            part->setObjectName(QString());
            auto* widget = qobject_cast<QWidget*>(part);
            // Controls that setVisible has already shown or hidden carry the explicit mark and
            // keep that state, so the Fill sample is measured without its Close button. Windows
            // are left out because showing one would put it on the screen.
            if (widget != nullptr && !widget->isWindow() &&
                !widget->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
                // Through a QWidget pointer this is QWidget::show, also for the stepper and the
                // pickers, whose own show takes arguments.
                widget->show();
            }
        }
        sampleRows_[i] = row;
    }
    sampledTemplate_ = model_.mapEditor().templateName;
    sampledTexture_ = model_.mapEditor().texture;
    // The tallest row may have changed, so the surrounding layout has to ask for the height again.
    updateGeometry();
}

// Swaps the branch when the tool word changes. Other changes of the map editor keep the branch,
// and with it the focus, a half-typed value and an open popover.
void ToolOptions::follow() {
    const std::string& tool = model_.mapEditor().tool;
    // built_ lets the first call through even if the published word equals the initial tool_, as
    // an empty word would.
    if (built_ && tool == tool_) {
        return;
    }
    built_ = true;
    tool_ = tool;
    if (branch_ != nullptr) {
        // Taken out of the layout first, so that the line holds no item for a widget that is about
        // to go.
        layout()->removeWidget(branch_);
        branch_->hide();
        // Out of the window at once: until the deferred delete runs, a hidden
        // row would still be found by accessibility beside the new one.
        branch_->setParent(nullptr);
        // Deferred because a handler of one of the old branch's controls may still be running when
        // the tool changes.
        branch_->deleteLater();
    }
    branch_ = makeBranch(model_, tool, this);
    // The layout shows the new branch itself if this widget is visible; otherwise the branch
    // appears together with it.
    layout()->addWidget(branch_);
}

}  // namespace qor_app
