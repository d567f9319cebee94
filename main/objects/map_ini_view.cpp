/*
 * Shows the map's own text and the notes about it in a foldable panel, and offers undo and redo
 * beside it. MapIniView and MapUndoButtons both follow EditorModel: each reads it once when built
 * and again whenever a connected signal reports a change. The text panel is read-only, and the two
 * buttons call the model's undo and redo directly, so the display changes only through those
 * signals. NoteList knows nothing of the model and draws whatever notes it is handed.
 */
#include "main/objects/map_ini_view.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/objects/layer_values.h"
#include "main/shell/editor_model.h"
#include "main/shell/shortcut_text.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

QFont callout(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(font.pointSizeF() * 0.95);
    return font;
}

}  // namespace

NoteList::NoteList(QWidget* parent) : QWidget(parent) {
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(2);
    // Matches the empty list it starts with; setNotes returns early for an empty first list and
    // would not hide it.
    hide();
}

void NoteList::setNotes(const std::vector<LayerNote>& notes) {
    // Unchanged notes keep their row widgets, which avoids a rebuild on each layer signal. The row
    // count is compared as well, so the shortcut is taken only when the layout really holds one
    // row per note.
    if (notes == notes_ && rows_->count() == static_cast<int>(notes.size())) {
        return;
    }
    notes_ = notes;
    // takeAt hands over the layout item but not its widget, so both are deleted here. Deleting the
    // row widget also removes the symbol and text labels that are its children. The loop ends when
    // takeAt returns null on an empty layout.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const LayerNote& note : notes_) {
        // Only the exact word "error" gets the critical icon; any other level is drawn as a
        // warning.
        bool error = note.level == "error";
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("mapobj.noteRow.") + QString::number(note.id));
        row->setProperty("level", error ? QStringLiteral("error") : QStringLiteral("warning"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* symbol = new QLabel(row);
        symbol->setTextFormat(Qt::PlainText);
        QIcon icon = style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
        symbol->setPixmap(icon.pixmap(14, 14));
        auto* text = new QLabel(QString::fromStdString(note.text), row);
        // Plain text keeps markup characters in a note from being read as rich text.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setFont(callout(font()));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, error ? QColor(Qt::red) : text_colors::warningOrange());
        symbol->setPalette(palette);
        line->addWidget(symbol, 0, Qt::AlignTop);
        line->addWidget(text, 1);
        rows_->addWidget(row);
    }
    setVisible(!notes_.empty());
}

MapIniView::MapIniView(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName(QStringLiteral("mapobj.mapIniGroup"));
    toggle_->setCheckable(true);
    toggle_->setAutoRaise(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::RightArrow);
    column->addWidget(toggle_);

    content_ = new QWidget(this);
    auto* inner = new QVBoxLayout(content_);
    inner->setContentsMargins(0, 0, 0, 0);
    notes_ = new NoteList(content_);
    inner->addWidget(notes_);
    text_ = new QPlainTextEdit(content_);
    text_->setObjectName(QStringLiteral("mapobj.mapIni"));
    text_->setReadOnly(true);
    // Has to follow setReadOnly, which replaces the interaction flags with its own. Keyboard
    // selection lets the text be marked and copied without a mouse.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setMinimumHeight(120);
    text_->setMaximumHeight(260);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(mono.pointSizeF() * 0.9);
    text_->setFont(mono);
    inner->addWidget(text_);
    column->addWidget(content_);
    // Starts folded, in step with the unchecked button and its right arrow.
    content_->hide();

    connect(toggle_, &QToolButton::toggled, this, &MapIniView::setOpen);
    connect(&model_, &EditorModel::layerChanged, this, &MapIniView::showLayer);
    connect(&model_, &EditorModel::layerNotesChanged, this, &MapIniView::showLayer);
    // The signals report later changes only, so the state at construction is read here.
    showLayer();
}

// isVisibleTo asks whether the content would show if this view were shown, so the answer stays
// right while the view itself is hidden, for example on another tab.
bool MapIniView::isOpen() const { return content_->isVisibleTo(this); }

void MapIniView::setOpen(bool open) {
    // setOpen is also the slot for toggled. When other code calls it, setChecked would emit that
    // signal and run this method a second time; the blocker prevents that while the button still
    // follows the new state.
    QSignalBlocker blocker(toggle_);
    toggle_->setChecked(open);
    toggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(open);
}

void MapIniView::showLayer() {
    const LayerState& layer = model_.layer();
    // The count covers map.ini alone, although the panel below also shows map.str when there is
    // any.
    QString title = QStringLiteral("map.ini and map.str (") + QString::number(iniLineCount(layer.iniText)) +
                    QStringLiteral(" lines)");
    toggle_->setText(title);
    toggle_->setAccessibleName(title);
    // The empty object name picks the notes that concern no particular object.
    notes_->setNotes(notesOf(model_.layerNotes(), {}));
    QString text = QString::fromStdString(mapIniText(layer));
    // setPlainText discards the selection and the scroll position, so equal text is left alone.
    // This matters because a change of notes alone also leads here.
    if (text_->toPlainText() != text) {
        text_->setPlainText(text);
    }
}

MapUndoButtons::MapUndoButtons(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Creates one icon-only button and adds it to the row. With no text on it, the label goes to
    // the accessible name and the help to the tooltip.
    auto button = [&](const char* id, QStyle::StandardPixmap icon, const QString& label, const QString& help) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(id));
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(icon));
        b->setAccessibleName(label);
        b->setToolTip(help);
        row->addWidget(b, 0, Qt::AlignVCenter);
        return b;
    };
    // The key sequence here only fills in the tooltip; this widget binds no shortcut.
    undo_ = button("mapobj.undo", QStyle::SP_ArrowBack, QStringLiteral("Undo"),
                   QStringLiteral("Undo the last edit of the map (%1)")
                       .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))));
    redo_ =
        button("mapobj.redo", QStyle::SP_ArrowForward, QStringLiteral("Redo"),
               QStringLiteral("Redo (%1)").arg(shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))));
    connect(undo_, &QToolButton::clicked, &model_, &EditorModel::undo);
    connect(redo_, &QToolButton::clicked, &model_, &EditorModel::redo);
    connect(&model_, &EditorModel::mapEditChanged, this, &MapUndoButtons::showCounts);
    // Sets the first enabled state, before any mapEditChanged has arrived.
    showCounts();
}

void MapUndoButtons::showCounts() {
    // A count of 0 disables the button, so a click cannot ask the model for a step it does not
    // report.
    undo_->setEnabled(model_.mapEdit().undoCount > 0);
    redo_->setEnabled(model_.mapEdit().redoCount > 0);
}

}  // namespace qor_app
