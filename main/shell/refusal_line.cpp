/*
 * Shows the model's note in red while its kind is "error" and hides otherwise. Three model signals
 * lead to refresh, which rereads the note; the label holds the whole text, and painting and
 * shownLines each wrap it anew for the current width.
 */
#include "main/shell/refusal_line.h"

#include <algorithm>

#include "main/shell/editor_model.h"
#include "main/shell/note_lines.h"
#include "main/shell/text_colors.h"

namespace qor_app {

RefusalLine::RefusalLine(EditorModel& model, const QString& identifier, int lines, QWidget* parent)
    : QLabel(parent), model_(model), lines_(std::max(lines, 1)) {
    setObjectName(identifier);
    setTextFormat(Qt::PlainText);
    QFont caption = font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    setFont(caption);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The width hint is ignored, so a long refusal cannot widen the screen.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    text_colors::paint(this, text_colors::errorRed());
    connect(&model_, &EditorModel::refusalChanged, this, &RefusalLine::refresh);
    connect(&model_, &EditorModel::mapEditorChanged, this, &RefusalLine::refresh);
    connect(&model_, &EditorModel::noteChanged, this, &RefusalLine::refresh);
    // An error note may already stand, with no signal to come for it.
    refresh();
}

void RefusalLine::refresh() {
    const EditorModel::Note note = model_.note();
    const QString said = note.kind == "error" ? QString::fromStdString(note.text) : QString();
    setText(said);
    setToolTip(said);
    setAccessibleName(said);
    setVisible(!said.isEmpty());
    update();
}

QSize RefusalLine::sizeHint() const {
    // The height follows lines_ alone, so a longer refusal does not push the layout about.
    return {fontMetrics().horizontalAdvance(text()), fontMetrics().lineSpacing() * lines_ + 2};
}

QSize RefusalLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

QStringList RefusalLine::shownLines() const { return shownNoteLines(*this, lines_); }

// Replaces QLabel's own drawing, which would not shorten the text.
void RefusalLine::paintEvent(QPaintEvent*) { paintNoteLines(*this, lines_, 0); }

}  // namespace qor_app
