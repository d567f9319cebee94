#include "main/mapscreen/placement_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/segmented_picker.h"
#include "main/mapscreen/tool_options.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/shortcut_text.h"

namespace qor_app {

namespace {

// One line, cut in the middle when it does not fit; the whole text is the tooltip.
class NoteLabel : public QLabel {
public:
    explicit NoteLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("placement.note"));
        QFont caption = font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        setFont(caption);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void setNote(const QString& note) {
        note_ = note;
        setToolTip(note);
        setAccessibleName(note);
        elide();
    }
    const QString& note() const { return note_; }

    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(note_), fontMetrics().height()};
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(note_, Qt::ElideMiddle, std::max(width(), 0))); }

    QString note_;
};

QToolButton* actionButton(const QString& symbol, const char* identifier, const QString& tip,
                          QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(identifier));
    button->setText(symbol);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

// ---- PlacementToolRowLayout ------------------------------------------------

PlacementToolRowLayout::PlacementToolRowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

PlacementToolRowLayout::~PlacementToolRowLayout() {
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

void PlacementToolRowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}
int PlacementToolRowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* PlacementToolRowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* PlacementToolRowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

QSize PlacementToolRowLayout::sizeHint() const {
    if (items_.size() != 3) {
        return {0, 0};
    }
    QSize picker = items_[0]->sizeHint();
    QSize actions = items_[2]->sizeHint();
    int width = picker.width() + kSpacing + actions.width();
    return {width, heightForWidth(width)};
}

QSize PlacementToolRowLayout::minimumSize() const {
    if (items_.size() != 3) {
        return {0, 0};
    }
    // Never the picker's width: a narrower bar takes fewer tools a row.
    int width = items_[2]->sizeHint().width();
    return {width, heightForWidth(width)};
}

int PlacementToolRowLayout::heightForWidth(int width) const {
    if (items_.size() != 3) {
        return 0;
    }
    QSize picker = items_[0]->sizeHint();
    QSize actions = items_[2]->sizeHint();
    int note = items_[1]->sizeHint().height();
    if (picker.width() + kSpacing + actions.width() <= width) {
        return std::max({picker.height(), actions.height(), note});
    }
    return picker.height() + kLineSpacing + std::max(actions.height(), note);
}

void PlacementToolRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (items_.size() != 3) {
        return;
    }
    QSize picker = items_[0]->sizeHint();
    QSize actions = items_[2]->sizeHint();
    int note = items_[1]->sizeHint().height();
    int total = picker.width() + kSpacing + actions.width();
    if (total <= rect.width()) {
        int middle = rect.center().y();
        items_[0]->setGeometry(
            QRect(rect.left(), middle - picker.height() / 2, picker.width(), picker.height()));
        items_[2]->setGeometry(QRect(rect.right() - actions.width() + 1, middle - actions.height() / 2,
                                     actions.width(), actions.height()));
        int noteWidth = std::max(rect.width() - total - kSpacing, 0);
        items_[1]->setGeometry(QRect(rect.right() - actions.width() - kSpacing - noteWidth + 1,
                                     middle - note / 2, noteWidth, note));
        return;
    }
    items_[0]->setGeometry(QRect(rect.left(), rect.top(), rect.width(), picker.height()));
    int second = (rect.top() + picker.height() + kLineSpacing + rect.bottom()) / 2;
    items_[2]->setGeometry(QRect(rect.right() - actions.width() + 1, second - actions.height() / 2,
                                 actions.width(), actions.height()));
    int noteWidth = std::max(rect.width() - actions.width() - kSpacing, 0);
    items_[1]->setGeometry(
        QRect(rect.right() - actions.width() - kSpacing - noteWidth + 1, second - note / 2, noteWidth, note));
}

// ---- PlacementBar ------------------------------------------------------------

const std::map<int, double>& PlacementBar::toolRowWidths() {
    static const std::map<int, double> widths = [] {
        std::map<int, double> measured;
        for (int count : {8, 4, 3, 2}) {
            double widest = 0;
            for (const auto& [start, end] : toolRows(count)) {
                std::vector<QString> labels;
                for (int i = start; i < end; ++i) {
                    labels.push_back(QString::fromUtf8(placementTools()[static_cast<std::size_t>(i)].label));
                }
                widest = std::max(widest, static_cast<double>(SegmentedPicker::naturalWidth(labels)));
            }
            measured[count] = widest;
        }
        return measured;
    }();
    return widths;
}

PlacementBar::PlacementBar(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("placement.bar"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 6, 10, 0);
    stack->setSpacing(4);

    auto* toolLine = new QWidget(this);
    auto* rowLayout = new PlacementToolRowLayout(toolLine);
    picker_ = new QWidget(toolLine);
    picker_->setObjectName(QStringLiteral("placement.tool"));
    picker_->setToolTip(QStringLiteral("What a right click on the map places"));
    auto* rows = new QVBoxLayout(picker_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->setSizeConstraint(QLayout::SetFixedSize);
    rowLayout->addWidget(picker_);
    note_ = new NoteLabel(toolLine);
    rowLayout->addWidget(note_);
    auto* actions = new QWidget(toolLine);
    auto* actionLine = new QHBoxLayout(actions);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->setSpacing(10);
    undo_ = actionButton(QStringLiteral("\u21b6"), "placement.undo",
                         QStringLiteral("Undo (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))),
                         actions);
    redo_ = actionButton(
        QStringLiteral("\u21b7"), "placement.redo",
        QStringLiteral("Redo (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))),
        actions);
    saveAs_ = new QPushButton(QStringLiteral("Save As\u2026"), actions);
    saveAs_->setObjectName(QStringLiteral("placement.saveAs"));
    saveAs_->setToolTip(QStringLiteral("Save the map with its edits and preview (%1)")
                            .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S))));
    edited_ = new QLabel(QStringLiteral("Edited"), actions);
    edited_->setObjectName(QStringLiteral("placement.edited"));
    QPalette orange = edited_->palette();
    orange.setColor(QPalette::WindowText, QColor(255, 149, 0));
    edited_->setPalette(orange);
    for (QWidget* widget : std::initializer_list<QWidget*>{undo_, redo_, saveAs_, edited_}) {
        actionLine->addWidget(widget);
    }
    rowLayout->addWidget(actions);
    stack->addWidget(toolLine);

    auto* optionsLine = new QHBoxLayout;
    optionsLine->setSpacing(10);
    options_ = new ToolOptions(model_, this);
    optionsLine->addWidget(options_, 1);
    stack->addLayout(optionsLine);

    connect(undo_, &QToolButton::clicked, this, [this] { model_.send(editorCommand("map.undo")); });
    connect(redo_, &QToolButton::clicked, this, [this] { model_.send(editorCommand("map.redo")); });
    connect(saveAs_, &QPushButton::clicked, this, [this] { model_.saveMapAs(); });
    connect(&model_, &EditorModel::mapEditorChanged, this, &PlacementBar::refresh);
    connect(&model_, &EditorModel::mapEditChanged, this, &PlacementBar::refresh);
    buildPicker();
    refresh();
}

void PlacementBar::buildPicker() {
    for (SegmentedPicker* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const auto& [start, end] : toolRows(toolsPerRow_)) {
        std::vector<SegmentedPicker::Segment> segments;
        for (int i = start; i < end; ++i) {
            const PlacementTool& tool = placementTools()[static_cast<std::size_t>(i)];
            segments.emplace_back(QString::fromUtf8(tool.label), tool.word);
        }
        auto* row = new SegmentedPicker(QString(), QStringLiteral("Place"), segments, picker_);
        connect(row, &SegmentedPicker::chosen, this,
                [this](const std::string& word) { model_.chooseTool(word); });
        picker_->layout()->addWidget(row);
        row->show();
        rows_.push_back(row);
    }
    refresh();
}

void PlacementBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int perRow = qor_app::toolsPerRow(event->size().width() - 20, toolRowWidths());
    if (perRow != toolsPerRow_) {
        toolsPerRow_ = perRow;
        // Not from inside this resize: showing the new rows lays out every
        // parent again at once, and the parent's pass that sent the resize
        // then goes on with the heights it measured before, so the map above
        // kept the height the old rows took.
        if (!rebuildQueued_) {
            rebuildQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildQueued_ = false;
                    buildPicker();
                },
                Qt::QueuedConnection);
        }
    }
}

void PlacementBar::refresh() {
    const MapEditorState& editor = model_.mapEditor();
    std::string shown = shownToolWord(editor.tool);
    for (SegmentedPicker* row : rows_) {
        row->setSelected(shown);
    }
    auto* note = static_cast<NoteLabel*>(note_);
    note->setNote(QString::fromStdString(editor.note));
    QPalette colours = palette();
    QColor colour = editor.noteKind == "error"     ? QColor(220, 38, 38)
                    : editor.noteKind == "warning" ? QColor(255, 149, 0)
                                                   : palette().color(QPalette::PlaceholderText);
    colours.setColor(QPalette::WindowText, colour);
    note_->setPalette(colours);
    note_->setProperty("noteKind", QString::fromStdString(editor.noteKind));
    const MapEditState& edit = model_.mapEdit();
    undo_->setEnabled(edit.undoCount != 0);
    redo_->setEnabled(edit.redoCount != 0);
    edited_->setVisible(edit.edited);
}

}  // namespace qor_app
