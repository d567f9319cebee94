/*
 * The bar shows the model's tool, note and edit state, and sends clicks back to the model. Nothing
 * is changed on the widgets at a click: the model's change signals lead to refresh, which reads
 * everything again. PlacementToolRowLayout places picker, note and actions by width alone, with
 * one function both measuring and placing them. A resize may change how many tools fit in a row;
 * the picker is then rebuilt from the event loop, not during the resize.
 */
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
#include "main/shell/note_lines.h"
#include "main/shell/shortcut_text.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

// The editor's note, wrapped over the lines the bar's room for it holds; the
// text, the tooltip and the accessible name are always the whole note.
class NoteLabel : public QLabel {
public:
    explicit NoteLabel(QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("placement.note"));
        // Plain text keeps QLabel from guessing at rich text, so a note holding "<" or "&" shows
        // as it was written.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        QFont caption = font();
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        setFont(caption);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    void setNote(const QString& note) {
        setText(note);
        setToolTip(note);
        setAccessibleName(note);
    }
    QString note() const { return text(); }

    // One line as wide as the note: the bar puts it beside the tools when it fits so.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()};
    }
    // No least width, so a long note never stops the bar from narrowing.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        // As many lines as the bar gives it room for, centred in that room.
        paintNoteLines(*this, roomLines(*this), -1);
    }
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

// A custom QLayout must delete its own items. The widgets inside them are not deleted here; they
// belong to their parent widget.
PlacementToolRowLayout::~PlacementToolRowLayout() {
    for (QLayoutItem* item : items_) {
        delete item;
    }
}

// QLayout::addWidget wraps the widget in an item and ends up here, and the position in the list
// then decides the item's role: picker, note, actions.
void PlacementToolRowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}
int PlacementToolRowLayout::count() const {
    return static_cast<int>(items_.size());
}

// Qt walks a layout by raising the index until it gets null, so an index past the end must give
// null and not fail.
QLayoutItem* PlacementToolRowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

// The caller owns the item from here on. With one item gone the list no longer holds three, and
// the layout places nothing until it does again.
QLayoutItem* PlacementToolRowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

// Measured from the note's font and never from its text, so a longer or shorter note leaves the
// bar's height alone.
int PlacementToolRowLayout::noteRoom() const {
    const QWidget* note = items_.size() == 3 ? items_[1]->widget() : nullptr;
    const QFontMetrics metrics = note != nullptr ? note->fontMetrics() : QFontMetrics(QFont());
    return kNoteLines * metrics.lineSpacing();
}

// Works out the three rectangles and the total height without touching a widget, so that
// heightForWidth and setGeometry cannot disagree. The height of the given rectangle is not read.
// With a picker 500 wide and actions 250 wide, the tools take 760: from 970 on everything shares
// one line, from 760 to 969 the note goes below, and under 760 the picker stands alone.
PlacementToolRowLayout::Lines PlacementToolRowLayout::arrange(const QRect& rect) const {
    Lines lines;
    if (items_.size() != 3) {
        return lines;
    }
    const QSize picker = items_[0]->sizeHint();
    const QSize actions = items_[2]->sizeHint();
    const int room = noteRoom();
    const int width = rect.width();
    const int tools = picker.width() + kSpacing + actions.width();
    const int left = rect.left();
    const int right = rect.left() + width;
    const int top = rect.top();
    if (tools + kSpacing + kNoteLeast <= width) {
        // All on one line, the note right-aligned against the actions.
        const int space = width - tools - kSpacing;
        const int height = std::max({picker.height(), actions.height(), room});
        const int middle = top + height / 2;
        lines.picker = QRect(left, middle - picker.height() / 2, picker.width(), picker.height());
        lines.actions =
            QRect(right - actions.width(), middle - actions.height() / 2, actions.width(), actions.height());
        // The note fills what the tools leave. In a bar 1000 wide, with a picker of 500 and
        // actions of 250, space is 230: the note runs from 510 to 740 and the actions start at
        // 750.
        lines.note = QRect(right - actions.width() - kSpacing - space, top, space, height);
        lines.height = height;
        lines.noteAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (tools <= width) {
        // The tools on the first line, the note on the next.
        const int first = std::max(picker.height(), actions.height());
        lines.picker = QRect(left, top + (first - picker.height()) / 2, picker.width(), picker.height());
        lines.actions = QRect(right - actions.width(), top + (first - actions.height()) / 2, actions.width(),
                              actions.height());
        // Here the note has the full width to itself and starts at the left edge, under the
        // picker.
        lines.note = QRect(left, top + first + kLineSpacing, width, room);
        lines.height = first + kLineSpacing + room;
        lines.noteAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else {
        // The picker alone on the first line; the actions at the right of the
        // second with the note just left of them.
        lines.picker = QRect(left, top, std::min(picker.width(), width), picker.height());
        const int second = top + picker.height() + kLineSpacing;
        // Held at zero, since a bar narrower than the actions and the gap would otherwise give the
        // note a negative width.
        const int space = std::max(width - actions.width() - kSpacing, 0);
        const int height = std::max(actions.height(), room);
        lines.actions = QRect(right - actions.width(), second + (height - actions.height()) / 2,
                              actions.width(), actions.height());
        lines.note = QRect(right - actions.width() - kSpacing - space, second, space, height);
        lines.height = picker.height() + kLineSpacing + height;
        lines.noteAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return lines;
}

QSize PlacementToolRowLayout::sizeHint() const {
    if (items_.size() != 3) {
        return {0, 0};
    }
    // The note's width is left out on purpose: at exactly this width arrange puts the note on its
    // own line, and the height returned with it is the height of that form.
    int width = items_[0]->sizeHint().width() + kSpacing + items_[2]->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize PlacementToolRowLayout::minimumSize() const {
    if (items_.size() != 3) {
        return {0, 0};
    }
    // Never the picker's width: a narrower bar takes fewer tools a row.
    int width = items_[2]->sizeHint().width();
    // At the width of the actions alone arrange takes its last form, so the least height counts
    // the picker's line and the line of the actions.
    return {width, heightForWidth(width)};
}

int PlacementToolRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0)).height;
}

void PlacementToolRowLayout::setGeometry(const QRect& rect) {
    // The base class keeps the rectangle that geometry() returns, so it has to be told even when
    // there is nothing to place.
    QLayout::setGeometry(rect);
    if (items_.size() != 3) {
        return;
    }
    Lines lines = arrange(rect);
    items_[0]->setGeometry(lines.picker);
    // The alignment is set only when it differs, so a plain layout pass does not make the label
    // update itself again.
    if (auto* note = qobject_cast<QLabel*>(items_[1]->widget());
        note && note->alignment() != lines.noteAlignment) {
        note->setAlignment(lines.noteAlignment);
    }
    items_[1]->setGeometry(lines.note);
    items_[2]->setGeometry(lines.actions);
}

// ---- PlacementBar ------------------------------------------------------------

const std::map<int, double>& PlacementBar::toolRowWidths() {
    // The lambda runs at the first call only; a font changed later is not measured again. For a
    // count of 3 the rows are Object to Road, Bridge to Water, and Heights with Textures, and the
    // widest of the three is kept.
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
    // Holds the picker at the size its rows ask for, so it follows when buildPicker swaps them for
    // more or fewer rows.
    rows->setSizeConstraint(QLayout::SetFixedSize);
    rowLayout->addWidget(picker_);
    note_ = new NoteLabel(toolLine);
    // The note has to be added between the picker and the actions, because the layout tells the
    // three apart by their order.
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
    orange.setColor(QPalette::WindowText, text_colors::warningOrange());
    edited_->setPalette(orange);
    // Its room stays while it is hidden: the first edit must not push Undo,
    // Redo and Save As aside.
    QSizePolicy keep = edited_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    edited_->setSizePolicy(keep);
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
    // These four signals are what brings the bar up to date; a new piece of model state shown in
    // refresh needs its own signal here.
    connect(&model_, &EditorModel::mapEditorChanged, this, &PlacementBar::refresh);
    connect(&model_, &EditorModel::refusalChanged, this, &PlacementBar::refresh);
    connect(&model_, &EditorModel::noteChanged, this, &PlacementBar::refresh);
    connect(&model_, &EditorModel::mapEditChanged, this, &PlacementBar::refresh);
    // Built for eight tools a row at first; resizeEvent corrects the number once the bar has a
    // real width.
    buildPicker();
    refresh();
}

void PlacementBar::buildPicker() {
    for (SegmentedPicker* row : rows_) {
        // Hidden at once so the old row stops taking room in the layout, but deleted later, as one
        // of its own events may still be under way.
        row->hide();
        row->deleteLater();
    }
    // Emptied before anything else runs, so refresh cannot reach a row that is waiting to be
    // deleted.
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
        // A widget added to a parent that is already visible stays hidden until it is shown.
        row->show();
        rows_.push_back(row);
    }
    // The new rows have not been told the current tool yet; refresh selects it.
    refresh();
}

void PlacementBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The 20 is the left and right margin of 10 each set in the constructor, so it must change
    // with them. The namespace is spelled out because the member toolsPerRow() hides the free
    // function of the same name.
    int perRow = qor_app::toolsPerRow(event->size().width() - 20, toolRowWidths());
    if (perRow != toolsPerRow_) {
        // Stored at once while the rebuild waits. If the number goes from 8 to 4 to 3 before the
        // event loop runs, only one rebuild is queued and it reads 3.
        toolsPerRow_ = perRow;
        // Not from inside this resize: showing the new rows lays out every
        // parent again at once, and the parent's pass that sent the resize
        // then goes on with the heights it measured before, so the map above
        // kept the height the old rows took.
        if (!rebuildQueued_) {
            rebuildQueued_ = true;
            // With the bar as the context object, Qt drops the queued call if the bar is destroyed
            // first.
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
    // The model may hold one particular height or texture tool, while the picker has a single
    // segment for each of those groups.
    std::string shown = shownToolWord(editor.tool);
    // Every row is told, since the newly chosen tool may sit in a different row from the last one.
    for (SegmentedPicker* row : rows_) {
        row->setSelected(shown);
    }
    // A refusal the store could not record says why beside the tools too.
    const EditorModel::Note said = model_.note();
    // The cast holds because the constructor puts nothing but a NoteLabel in note_; the header
    // knows it only as a QLabel.
    auto* note = static_cast<NoteLabel*>(note_);
    note->setNote(QString::fromStdString(said.text));
    if (said.kind == "error") {
        text_colors::paint(note_, text_colors::errorRed());
    } else if (said.kind == "warning") {
        text_colors::paint(note_, text_colors::warningOrange());
    } else {
        // Needed for any other kind too, or the color of an earlier error or warning would stay on
        // the next note.
        text_colors::paintSecondary(note_);
    }
    note_->setProperty("noteKind", QString::fromStdString(said.kind));
    const MapEditState& edit = model_.mapEdit();
    undo_->setEnabled(edit.undoCount != 0);
    redo_->setEnabled(edit.redoCount != 0);
    edited_->setVisible(edit.edited);
}

}  // namespace qor_app
