#include "main/shell/note_lines.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <optional>
#include <vector>

namespace qor_app {

namespace {

const QChar kEllipsis(0x2026);

// Every line the text wraps into at that width, at words (anywhere inside a
// word longer than a line).
QStringList wrapped(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// A path in a note, where it starts and its parts between the slashes (the
// first is empty for the leading "/").
struct PathSpan {
    qsizetype start = 0;
    QStringList parts;
};

// The paths of the note: from a "/" that starts a word to the ": " (or the
// end) after it. A path's folders are what a note can best do without: its
// file name and the reason after it stay.
std::vector<PathSpan> pathsOf(const QString& text) {
    std::vector<PathSpan> paths;
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1Char('/'), at)) >= 0) {
        if (at > 0 && !text[at - 1].isSpace()) {
            ++at;
            continue;
        }
        qsizetype end = text.indexOf(QStringLiteral(": "), at);
        if (end < 0) {
            end = text.size();
        }
        paths.push_back({at, text.mid(at, end - at).split(QLatin1Char('/'))});
        at = end;
    }
    return paths;
}

// The note with `dropped` folders of each path taken out after its first
// folder, "…" in their place; none when no path has that many.
std::optional<QString> withFoldersCut(const QString& text, const std::vector<PathSpan>& paths, qsizetype dropped) {
    QString out;
    qsizetype from = 0;
    bool cut = false;
    for (const PathSpan& path : paths) {
        const qsizetype length = path.parts.join(QLatin1Char('/')).size();
        out += text.mid(from, path.start - from);
        from = path.start + length;
        // The parts are "", the first folder, the folders after it, the file.
        const qsizetype folders = path.parts.size() - 3;
        if (folders < 1) {
            out += text.mid(path.start, length);
            continue;
        }
        const qsizetype drop = std::min(dropped, folders);
        cut = cut || drop == dropped;
        QStringList kept = path.parts.mid(0, 2);
        kept << QString(kEllipsis);
        kept << path.parts.mid(2 + drop);
        out += kept.join(QLatin1Char('/'));
    }
    out += text.mid(from);
    if (!cut) {
        return std::nullopt;
    }
    return out;
}

// The note's start, as many whole words of it as there is room for, then
// "…" and its end: from the file name of its last path, else from its reason
// (what follows its last ": "), else nothing.
std::optional<QStringList> wordsCut(const QString& text, const QFont& font, int width, int most) {
    qsizetype keep = text.size();
    if (const std::vector<PathSpan> paths = pathsOf(text); !paths.empty()) {
        const PathSpan& last = paths.back();
        keep = last.start + last.parts.join(QLatin1Char('/')).size() - last.parts.back().size();
    } else if (const qsizetype colon = text.lastIndexOf(QStringLiteral(": ")); colon >= 0) {
        keep = colon + 2;
    }
    const QString end = text.mid(keep);
    const QStringList words = text.left(keep).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype k = words.size() - 1; k >= 1; --k) {
        QString candidate = words.mid(0, k).join(QLatin1Char(' ')) + kEllipsis;
        if (!end.isEmpty()) {
            candidate += QLatin1Char(' ') + end;
        }
        QStringList lines = wrapped(candidate, font, width);
        if (lines.size() <= most) {
            return lines;
        }
    }
    return std::nullopt;
}

}  // namespace

QStringList noteLines(const QString& text, const QFont& font, int width, int most) {
    if (text.isEmpty() || width <= 0 || most <= 0) {
        return {};
    }
    QStringList lines = wrapped(text, font, width);
    if (lines.size() <= most) {
        return lines;
    }
    // A path gives up its folders first, one at a time.
    QString shorter = text;
    const std::vector<PathSpan> paths = pathsOf(text);
    for (qsizetype dropped = 1;; ++dropped) {
        const std::optional<QString> cut = withFoldersCut(text, paths, dropped);
        if (!cut) {
            break;
        }
        shorter = *cut;
        lines = wrapped(shorter, font, width);
        if (lines.size() <= most) {
            return lines;
        }
    }
    if (std::optional<QStringList> words = wordsCut(shorter, font, width, most)) {
        return *words;
    }
    // Room for hardly a word: the start and the end, cut in the middle of the last line.
    QStringList out = lines.mid(0, most - 1);
    qsizetype start = 0;
    for (const QString& line : out) {
        start = std::max(shorter.indexOf(line, start), start) + line.size();
    }
    out << QFontMetrics(font).elidedText(shorter.mid(start).trimmed(), Qt::ElideMiddle, width);
    return out;
}

int roomLines(const QLabel& label) {
    return std::max(label.contentsRect().height() / label.fontMetrics().lineSpacing(), 1);
}

QStringList shownNoteLines(const QLabel& label, int most) {
    return noteLines(label.text(), label.font(), label.contentsRect().width(), most);
}

void paintNoteLines(QLabel& label, int most, int top) {
    QPainter painter(&label);
    const QRect area = label.contentsRect();
    const int step = label.fontMetrics().lineSpacing();
    const QStringList lines = shownNoteLines(label, most);
    int y = area.top() + (top >= 0 ? top : (area.height() - static_cast<int>(lines.size()) * step) / 2);
    // Unclipped: an underscore reaches below a line's descent.
    const int flags =
        static_cast<int>(label.alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextDontClip;
    for (const QString& line : lines) {
        label.style()->drawItemText(&painter, QRect(area.left(), y, area.width(), step), flags, label.palette(),
                                    label.isEnabled(), line, label.foregroundRole());
        y += step;
    }
}

}  // namespace qor_app
