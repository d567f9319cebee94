#pragma once

// A note wrapped into a box of a few lines, for the note lines that keep a
// fixed room whatever they say.

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;

namespace qor_app {

// The note's lines in a box `width` wide that holds at most `most` lines:
// wrapped at words (anywhere inside a word longer than a line). A note that
// needs more gives up the folders of its paths first, keeping each file name,
// then whole words before its last file name, else before its reason (what
// follows its last ": "), "…" in their place; with room for hardly a word it
// keeps its start and its end, cut in the middle of the last line.
QStringList noteLines(const QString& text, const QFont& font, int width, int most);

// The lines a label's contents hold, at least one.
int roomLines(const QLabel& label);
// The note lines of a label's text in its contents, `most` at the most.
QStringList shownNoteLines(const QLabel& label, int most);

// Paints a label's text as its note lines, `most` of them at the most, from
// `top` (an offset from its contents' top; -1 centres them), aligned across
// as the label is.
void paintNoteLines(QLabel& label, int most, int top);

}  // namespace qor_app
