/*
 * Draws a trigger's lines as a scrolling column of header and phrase rows, and turns clicks, menu
 * choices and drags into sheets to open or commands to send. setLines stores a copy of the lines
 * and rebuilds the rows, which are tied to their lines by id, through rows_ and through a property
 * on the widgets. One event filter serves both rows and drag handles: a click on a row focuses its
 * line, and a drag by a handle moves it. The focused line and the current drop target are kept as
 * state, and paintRows colours the rows from them.
 */
#include "main/triggers/trigger_lines_view.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/triggers/script_views.h"
#include "main/triggers/trigger_shape.h"
#include "main/shell/text_colors.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

using sheets::text;

namespace {

// Pixels per nesting level: at depth 2 a header starts at 44 and a phrase row, with its extra 12,
// at 56.
constexpr int kIndent = 22;
const char* const kLineIdProperty = "lineId";

}  // namespace

// Lays the phrase out as wrapping pieces. A part with a path on an enabled line becomes a flat,
// underlined button that opens it; the others, and all parts of a disabled line, are plain labels
// and can't be clicked.
PhraseView::PhraseView(const TriggerLineItem& line, std::function<void(const TriggerPartItem&)> open,
                       QWidget* parent)
    : QWidget(parent) {
    auto* flow = new scripts::WrapLayout(this, 0);
    // Either kind of error turns the whole phrase red, not just the part at fault.
    const bool red = !line.error.empty() || !line.runError.empty();
    for (const TriggerPartItem& part : line.parts) {
        if (!part.path.empty() && line.enabled) {
            auto* b = new QPushButton(text(part.text));
            b->setObjectName("trigger.arg." + text(part.path));
            b->setFlat(true);
            b->setAutoDefault(false);
            b->setCursor(Qt::PointingHandCursor);
            b->setToolTip(text(part.valueType) + ": " + text(part.textForm));
            b->setStyleSheet("QPushButton { border: none; padding: 0px; text-decoration: underline; color: " +
                             style::rgba(red ? style::red() : style::accent()) + "; }");
            // Captures copies of the callback and the part, since the line passed in may be gone
            // by the time of the click.
            connect(b, &QPushButton::clicked, this, [open, part] { open(part); });
            flow->addWidget(b);
        } else {
            auto* l = new QLabel(text(part.text));
            l->setTextFormat(Qt::PlainText);
            if (red) {
                style::colour(l, style::red());
            }
            flow->addWidget(l);
        }
    }
    // The phrase is split over many small widgets, so its full text is given here in one piece for
    // assistive tools.
    setAccessibleDescription(text(line.phrase));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

TriggerLinesView::TriggerLinesView(EditorModel* editor, QWidget* parent) : QScrollArea(parent), editor_(editor) {
    setObjectName("trigger.lines");
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Texts wrap inside the list; nothing in it is wider than the list.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new QWidget;
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(0, 4, 0, 4);
    column_->setSpacing(2);
    setWidget(inner);
}

// Equal lines under the same trigger keep the existing widgets, so a repeated call does not
// interrupt a drag. The name is compared as well because the commands sent from the rows use
// triggerName_.
void TriggerLinesView::setLines(const std::string& triggerName, const std::vector<TriggerLineItem>& lines) {
    if (triggerName == triggerName_ && lines == lines_) {
        return;
    }
    triggerName_ = triggerName;
    lines_ = lines;
    rebuild();
}

// Replaces the rows from lines_. A drag in progress is dropped first, because its handle belongs
// to a row that is about to go, and rows_ is emptied so that it holds no pointer to an earlier
// row. focused_ is kept, so the closing paintRows marks the same path on the new rows.
void TriggerLinesView::rebuild() {
    pressed_.reset();
    dragging_ = false;
    target_.reset();
    style::clearLayout(column_);
    rows_.clear();
    for (const TriggerLineItem& line : lines_) {
        QWidget* row = triggers::isHeader(line) ? headerRow(line) : phraseRow(line);
        row->setProperty(kLineIdProperty, QVariant::fromValue<qlonglong>(line.id));
        // Without this the Window colour that paintRows sets would not be drawn.
        row->setAutoFillBackground(true);
        rows_[line.id] = row;
        column_->addWidget(row);
    }
    // The rows at the top, each as high as its width asks: a stretch below
    // them takes the rest (a top-aligned column is sized by its one-row size
    // hint and cuts wrapped rows).
    column_->addStretch(1);
    paintRows();
}

QWidget* TriggerLinesView::headerRow(const TriggerLineItem& line) {
    auto* row = new QWidget;
    row->setObjectName("trigger.header." + text(line.path) + "." + text(line.kind));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(line.depth * kIndent, line.kind == "section" ? 8 : 2, 4, 0);
    if (line.kind == "section") {
        auto* icon = new QLabel(triggers::sectionIcon(line.section));
        icon->setTextFormat(Qt::PlainText);
        layout->addWidget(icon);
    }
    auto* title = new QLabel(text(line.phrase));
    title->setTextFormat(Qt::PlainText);
    style::boldFont(title);
    layout->addWidget(title);
    auto* add = new QToolButton;
    add->setObjectName("trigger.add." + text(line.addPath));
    add->setText(QStringLiteral("+"));
    add->setAutoRaise(true);
    add->setToolTip(triggers::newLineHelp(line.section));
    // Copied for the click handler, which runs long after the reference to the line has ended.
    const std::string section = line.section;
    const std::string addPath = line.addPath;
    connect(add, &QToolButton::clicked, this, [this, section, addPath] {
        if (openSheet_) {
            openSheet_(TriggerSheet::newLine(section, addPath));
        }
    });
    layout->addWidget(add);
    layout->addStretch(1);
    return row;
}

QWidget* TriggerLinesView::phraseRow(const TriggerLineItem& line) {
    auto* row = new QWidget;
    row->setObjectName("trigger.line." + text(line.path));
    auto* col = new QVBoxLayout(row);
    col->setContentsMargins(line.depth * kIndent + 12, 1, 4, 1);
    col->setSpacing(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    auto* handle = new QLabel(QString::fromUtf8("\u2261"));
    handle->setTextFormat(Qt::PlainText);
    handle->setObjectName("trigger.handle." + text(line.path));
    handle->setCursor(Qt::OpenHandCursor);
    text_colors::paintFaint(handle);
    // The handle carries the line's id itself because the event filter reads it from the widget
    // that got the event. That filter tells handles from rows by the start of their object names,
    // so the "trigger.handle." prefix must stay the same in both places.
    handle->setProperty(kLineIdProperty, QVariant::fromValue<qlonglong>(line.id));
    handle->installEventFilter(this);
    top->addWidget(handle, 0, Qt::AlignTop);
    top->addWidget(new PhraseView(line, [this](const TriggerPartItem& part) {
                       if (openSheet_) {
                           openSheet_(TriggerSheet::argument(part));
                       }
                   }),
                   1);
    if (!line.help.empty()) {
        top->addWidget(new HelpMark(text(line.help), "trigger.help." + text(line.path), row), 0, Qt::AlignTop);
    }
    col->addLayout(top);
    if (!line.error.empty()) {
        auto* error = new QLabel(text(line.error));
        error->setTextFormat(Qt::PlainText);
        error->setObjectName("trigger.error." + text(line.path));
        error->setContentsMargins(kIndent, 0, 0, 0);
        error->setWordWrap(true);
        style::caption(error, style::red());
        col->addWidget(error);
    }
    if (!line.runError.empty()) {
        auto* run = new QLabel(QString::fromUtf8("\u26A0 Test play: ") + text(line.runError));
        run->setTextFormat(Qt::PlainText);
        run->setObjectName("trigger.runError." + text(line.path));
        run->setContentsMargins(kIndent, 0, 0, 0);
        run->setWordWrap(true);
        style::caption(run, style::red());
        col->addWidget(run);
    }
    if (!line.enabled) {
        // The effect fades the row with everything in it, so the handle, help mark and error texts
        // of a disabled line are dimmed too.
        auto* dim = new QGraphicsOpacityEffect(row);
        dim->setOpacity(0.45);
        row->setGraphicsEffect(dim);
    }
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu handler keeps the id and looks the line up when the menu is asked for, so it works
    // on the line as it is then; if the id is no longer there, no menu opens.
    const std::int64_t id = line.id;
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, id](const QPoint& at) {
        if (const TriggerLineItem* l = lineWithId(id)) {
            QMenu* menu = lineMenu(*l);
            // popup returns at once, so the menu has to delete itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(row->mapToGlobal(at));
        }
    });
    row->installEventFilter(this);
    return row;
}

QMenu* TriggerLinesView::lineMenu(const TriggerLineItem& line) {
    auto* menu = new QMenu(this);
    // The entries hold a copy because lines_ may be replaced while the menu is open, which would
    // leave a reference dangling.
    const TriggerLineItem copy = line;
    menu->addAction(QString::fromUtf8("Edit Line\u2026"), this, [this, copy] {
        if (openSheet_) {
            openSheet_(TriggerSheet::editLine(copy));
        }
    });
    // An empty label means the line gets no on/off entry. Otherwise the entry sends the opposite
    // of the copied state: "0" for an enabled line, "1" for a disabled one.
    const QString onOff = triggers::onOffEntry(line);
    if (!onOff.isEmpty()) {
        menu->addAction(onOff, this, [this, copy] {
            editor_->send(editorCommand("triggers.line.enable",
                                        {triggerName_, copy.path, copy.enabled ? "0" : "1"}));
        });
    }
    menu->addAction(QStringLiteral("Delete"), this,
                    [this, copy] { editor_->send(editorCommand("triggers.line.delete", {triggerName_, copy.path})); });
    return menu;
}

// The result points into lines_ and is valid only until the next setLines, so callers use it at
// once or copy what they need.
const TriggerLineItem* TriggerLinesView::lineWithId(std::int64_t id) const {
    for (const TriggerLineItem& l : lines_) {
        if (l.id == id) {
            return &l;
        }
    }
    return nullptr;
}

QWidget* TriggerLinesView::rowOf(std::int64_t id) const {
    const auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second;
}

// Gives the rows' rectangles, headers included, in viewport coordinates, the same as the mouse
// points they are compared with. They are worked out anew on each call because scrolling moves
// them.
std::map<std::int64_t, QRect> TriggerLinesView::frames() const {
    std::map<std::int64_t, QRect> out;
    for (const auto& [id, row] : rows_) {
        out[id] = QRect(row->mapTo(viewport(), QPoint(0, 0)), row->size());
    }
    return out;
}

// Serves the widgets that installed this filter. Without a line id the event goes to the base
// class; on a row, a left release focuses the line and is still passed on; on a handle, press,
// move and release run the drag and are consumed, so a click on a handle does not focus its line.
bool TriggerLinesView::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QVariant idValue = w ? w->property(kLineIdProperty) : QVariant();
    const bool handle = w && w->objectName().startsWith("trigger.handle.");
    if (!w || !idValue.isValid()) {
        return QScrollArea::eventFilter(watched, event);
    }
    const std::int64_t id = idValue.toLongLong();
    if (!handle) {
        // A click anywhere on a phrase row focuses its line.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (const TriggerLineItem* l = lineWithId(id)) {
                // Copied before the calls below, since the callback may lead to new lines and
                // leave l pointing at freed memory.
                const std::string path = l->path;
                setFocusedLine(path);
                if (focusChanged_) {
                    focusChanged_(path);
                }
            }
        }
        return QScrollArea::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return QScrollArea::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = id;
            // Stored in viewport coordinates, so the distance to later points can be taken
            // directly.
            pressPoint_ = w->mapTo(viewport(), mouse->position().toPoint());
            dragging_ = false;
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (pressed_ == id) {
            const QPoint at = w->mapTo(viewport(), mouse->position().toPoint());
            // The drag starts once the sum of the horizontal and vertical distance reaches
            // kDragStart: from (10, 10) to (13, 14) that is 3 + 4 = 7. Once started it goes on
            // even if the pointer comes back, until release or a rebuild.
            if (!dragging_ && (at - pressPoint_).manhattanLength() >= triggers::kDragStart) {
                dragging_ = true;
            }
            if (dragging_) {
                const TriggerLineItem* t = triggers::dropTarget(lines_, frames(), id, at);
                // Over a place that takes no drop, the target becomes empty and its highlight
                // goes.
                setTarget(t ? std::optional<std::int64_t>(t->id) : std::nullopt);
            }
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (pressed_ == id && mouse->button() == Qt::LeftButton) {
            const QPoint at = w->mapTo(viewport(), mouse->position().toPoint());
            if (dragging_) {
                const TriggerLineItem* dragged = lineWithId(id);
                // The target is worked out again from the release point rather than taken from
                // target_, so the drop lands where the button was let go. Without a target nothing
                // is sent and the line stays put.
                const TriggerLineItem* t = triggers::dropTarget(lines_, frames(), id, at);
                if (dragged && t) {
                    editor_->send(editorCommand("triggers.line.move", {triggerName_, dragged->path, t->dropPath}));
                }
            }
            pressed_.reset();
            dragging_ = false;
            setTarget(std::nullopt);
            return true;
        }
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(watched, event);
}

void TriggerLinesView::setTarget(std::optional<std::int64_t> id) {
    // Move events come in quick succession, so the rows are painted again only when the target
    // changes.
    if (id != target_) {
        target_ = id;
        paintRows();
    }
}

// Remembers the path even if no line has it at the moment; a later rebuild then marks the line
// that does. An empty path clears the mark and leaves the scroll position alone.
void TriggerLinesView::setFocusedLine(const std::string& path) {
    focused_ = path;
    paintRows();
    if (path.empty()) {
        return;
    }
    for (const TriggerLineItem& l : lines_) {
        if (!triggers::isHeader(l) && l.path == path) {
            if (QWidget* row = rowOf(l.id)) {
                // Rows made just before have no final geometry yet; activating the layout sets it,
                // so the position read next is right.
                widget()->layout()->activate();
                const int middle = row->mapTo(widget(), QPoint(0, row->height() / 2)).y();
                // Centres the row: with its middle at 500 and a viewport 300 high the value is
                // 350. The scroll bar clamps to its range, so a middle at 100 would ask for -50
                // and get 0.
                verticalScrollBar()->setValue(middle - viewport()->height() / 2);
            }
            return;
        }
    }
}

void TriggerLinesView::paintRows() {
    for (const TriggerLineItem& l : lines_) {
        QWidget* row = rowOf(l.id);
        if (!row) {
            continue;
        }
        QColor background = Qt::transparent;
        // The drop target is tested first, so a line that is both target and focused shows the
        // accent colour while the drag is over it.
        if (target_ == l.id) {
            background = style::accent();
            background.setAlphaF(0.25f);
        } else if (!triggers::isHeader(l) && !focused_.empty() && l.path == focused_) {
            background = QColor(255, 0, 0);
            background.setAlphaF(0.15f);
        }
        QPalette p = row->palette();
        // Written for unmarked rows as well: the transparent colour is what removes an earlier
        // highlight.
        p.setColor(QPalette::Window, background);
        row->setPalette(p);
        // True for either highlight and false for the transparent background, whose alpha is 0.
        row->setProperty("marked", background.alpha() > 0);
    }
}

}  // namespace qor_app
