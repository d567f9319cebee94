#include "main/mapscreen/tool_options.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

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

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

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

HelpMark* polygonHelp(EditorModel& model, const char* term, const char* identifier, QWidget* parent) {
    auto* mark = new HelpMark(QString::fromLatin1(identifier), parent);
    auto refresh = [&model, mark, term = std::string(term)] {
        auto found = model.polygonTriggerTerms().find(term);
        mark->setHelp(found == model.polygonTriggerTerms().end() ? QString() : fromStd(found->second.help));
    };
    QObject::connect(&model, &EditorModel::polygonTriggerTermsChanged, mark, refresh);
    refresh();
    return mark;
}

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
        lineEdit()->setReadOnly(true);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont digits = font();
        digits.setStyleHint(QFont::Monospace);
        digits.setFamily(QStringLiteral("monospace"));
        setFont(digits);
        setFixedWidth(40 + 30);
        setKeyboardTracking(false);
    }

    void show(double angle) {
        shown_ = angle;
        lineEdit()->setText(fromStd(angleLabel(angle)));
        update();
    }

    void stepBy(int steps) override {
        double next = steppedAngle(shown_, steps);
        if (next != shown_) {
            model_.send(editorCommand("placement.angle", {angleArgument(next)}));
        }
    }

protected:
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
class PublishedPicker : public QComboBox {
public:
    using Send = std::function<void(const std::string& value)>;

    PublishedPicker(const QString& identifier, Send send, QWidget* parent)
        : QComboBox(parent), send_(std::move(send)) {
        setObjectName(identifier);
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(this, &QComboBox::activated, this, [this](int index) {
            std::string value = itemData(index).toString().toStdString();
            show(entries_, selected_);
            send_(value);
        });
    }

    // Entries (text, value); the entry whose value is selected, none when no entry has it.
    void show(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& selected) {
        if (entries != entries_) {
            entries_ = entries;
            clear();
            for (const auto& [text, value] : entries_) {
                addItem(fromStd(text), fromStd(value));
            }
        }
        selected_ = selected;
        setCurrentIndex(findData(fromStd(selected)));
    }

private:
    Send send_;
    std::vector<std::pair<std::string, std::string>> entries_;
    std::string selected_;
};

class ObjectOptions : public QWidget {
public:
    explicit ObjectOptions(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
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
        owner_->setMaximumWidth(200);
        owner_->setToolTip(QStringLiteral("Placed objects belong to this player's default team"));
        line->addWidget(owner_);
        angle_ = new AngleStepper(model_, this);
        line->addWidget(angle_);
        connect(&model_, &EditorModel::mapEditorChanged, this, &ObjectOptions::refresh);
        connect(&model_, &EditorModel::mapPlayersChanged, this, &ObjectOptions::refresh);
        refresh();
    }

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
            players.emplace_back(player.label(), player.team);
        }
        owner_->show(players, editor.team);
        angle_->show(editor.angle);
        // The popover is open exactly while the core's picker flag is up.
        if (editor.picker && !popover_) {
            auto* picker = new TemplatePicker(model_);
            connect(picker, &TemplatePicker::chosen, this, [this](const std::string& name) {
                model_.send(editorCommand("placement.template", {name}));
            });
            popover_ = new ToolPopover(template_, picker);
            popover_->setObjectName(QStringLiteral("placement.templatePopover"));
            connect(popover_, &ToolPopover::dismissed, this, [this] {
                if (model_.mapEditor().picker) {
                    model_.send(editorCommand("placement.cancel"));
                }
            });
            popover_->showUnderAnchor();
            picker->search()->setFocus();
        } else if (!editor.picker && popover_) {
            popover_->closeQuietly();
        }
    }

    EditorModel& model_;
    QPushButton* template_ = nullptr;
    PublishedPicker* owner_ = nullptr;
    AngleStepper* angle_ = nullptr;
    QPointer<ToolPopover> popover_;
};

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
        type_->show(types, model_.mapEditor().roadType);
        hint_->setText(model_.mapEditor().roadStart ? QStringLiteral("Right-click the end, Esc cancels")
                                                    : QStringLiteral("Right-click the start, then the end"));
    }

    EditorModel& model_;
    bool bridge_;
    PublishedPicker* type_ = nullptr;
    QLabel* hint_ = nullptr;
};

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
        close_->setEnabled(points >= 3);
    }

    EditorModel& model_;
    QLabel* hint_ = nullptr;
    QPushButton* close_ = nullptr;
};

class WaterOptions : public QWidget {
public:
    WaterOptions(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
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
        height_ = new CommitField(
            QStringLiteral("Water height"), QStringLiteral("water.height"),
            [this](const std::string& typed) {
                model_.send(editorCommand("water.tool_height", {typed}), height_->settleWhenAnswered());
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
        connect(close_, &QPushButton::clicked, this, [this] { model_.send(editorCommand("polygon.close")); });
        line->addWidget(close_);
        connect(&model_, &EditorModel::polygonTriggerEditorChanged, this, &WaterOptions::refresh);
        refresh();
    }

private:
    void refresh() {
        const PolygonTriggerEditorState& polygons = model_.polygonTriggerEditor();
        bool fill = polygons.waterMode == "fill";
        int points = static_cast<int>(polygons.draft.size());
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
    SegmentedPicker* mode_ = nullptr;
    HelpMark* fillHelp_ = nullptr;
    CommitField* height_ = nullptr;
    QLabel* fillHint_ = nullptr;
    QLabel* pointHint_ = nullptr;
    QPushButton* close_ = nullptr;
};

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

}  // namespace

ToolOptions::ToolOptions(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("placement.options"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addStretch(1);
    connect(&model_, &EditorModel::mapEditorChanged, this, &ToolOptions::follow);
    follow();
}

void ToolOptions::follow() {
    const std::string& tool = model_.mapEditor().tool;
    if (built_ && tool == tool_) {
        return;
    }
    built_ = true;
    tool_ = tool;
    if (branch_ != nullptr) {
        layout()->removeWidget(branch_);
        branch_->hide();
        // Out of the window at once: until the deferred delete runs, a hidden
        // row would still be found by accessibility beside the new one.
        branch_->setParent(nullptr);
        branch_->deleteLater();
    }
    switch (toolBranch(tool)) {
        case ToolBranch::object:
            branch_ = new ObjectOptions(model_, this);
            break;
        case ToolBranch::road:
        case ToolBranch::bridge:
            branch_ = new RoadOptions(model_, tool == "bridge", this);
            break;
        case ToolBranch::polygon:
            branch_ = new PolygonOptions(model_, this);
            break;
        case ToolBranch::water:
            branch_ = new WaterOptions(model_, this);
            break;
        case ToolBranch::heights:
            branch_ = new HeightToolOptions(model_, tool, this);
            break;
        case ToolBranch::textures:
            branch_ = new TextureToolOptions(model_, tool, this);
            break;
        case ToolBranch::waypoint:
            branch_ = waypointHint(this);
            break;
    }
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, branch_);
}

}  // namespace qor_app
