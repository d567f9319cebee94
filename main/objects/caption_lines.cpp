/*
 * Cuts a name into pieces at word boundaries and packs them greedily into a limited number of
 * lines, measured with the caller's font metrics. Separators stay attached to their pieces; blanks
 * are trimmed when a line is measured or stored. Neither function keeps state between calls.
 */
#include "main/objects/caption_lines.h"

#include <QFontMetricsF>

namespace qor_app {

QStringList captionPieces(const QString& name) {
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const QChar before = i > 0 ? name[i - 1] : QChar();
        const QChar after = i + 1 < name.size() ? name[i + 1] : QChar();
        // A capital starts a word after a small letter or a digit, and ends a
        // run of capitals when a small letter follows it ("GLASupply").
        const bool wordStart = c.isUpper() && !piece.isEmpty() &&
                               (before.isLower() || before.isDigit() || (before.isUpper() && after.isLower()));
        if (wordStart) {
            pieces << piece;
            piece.clear();
        }
        piece += c;
        // The separator closes the piece it ends, so "A__B" gives "A_", "_" and "B".
        if (c == QLatin1Char('_') || c.isSpace()) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty()) {
        pieces << piece;
    }
    return pieces;
}

QStringList captionLines(const QString& name, const QFontMetricsF& metrics, double width, int maxLines) {
    QStringList lines;
    if (maxLines < 1) {
        return lines;
    }
    const QStringList pieces = captionPieces(name);
    auto fits = [&metrics, width](const QString& text) { return metrics.horizontalAdvance(text.trimmed()) <= width; };
    QString line;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        // An empty line takes a piece whatever its width, so an overlong word still gets placed
        // and is left to the eliding pass at the end.
        if (line.isEmpty() || fits(line + piece)) {
            line += piece;
            continue;
        }
        // With maxLines 2, one stored line leads here: the rest is joined unmeasured.
        if (lines.size() == maxLines - 1) {
            // The last line takes all that is left.
            for (qsizetype j = i; j < pieces.size(); ++j) {
                line += pieces[j];
            }
            break;
        }
        lines << line.trimmed();
        line = piece;
    }
    if (!line.isEmpty()) {
        lines << line.trimmed();
    }
    for (QString& line : lines) {
        if (!fits(line)) {
            line = metrics.elidedText(line, Qt::ElideRight, width);
        }
    }
    return lines;
}

}  // namespace qor_app
