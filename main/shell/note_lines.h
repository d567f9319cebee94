#pragma once

// A note wrapped into a box of a few lines, for the note lines that keep a
// fixed room whatever they say.

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;

namespace qor_app {

// The note's lines in a box `width` wide that holds at most `most` lines:
// wrapped at words (anywhere inside a word longer than a line); a note that
// needs more keeps its start and its end, cut in the middle of the last line.
QStringList noteLines(const QString& text, const QFont& font, int width, int most);

// Paints a label's text as its note lines, `most` of them at the most, from
// `top` (an offset from its contents' top; -1 centres them), aligned across
// as the label is.
void paintNoteLines(QLabel& label, int most, int top);

}  // namespace qor_app
