#include "main/shell/note_lines.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace qor_app {

QStringList noteLines(const QString& text, const QFont& font, int width, int most) {
    QStringList lines;
    if (text.isEmpty() || width <= 0 || most <= 0) {
        return lines;
    }
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        if (static_cast<int>(lines.size()) + 1 == most && end < text.size()) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideMiddle, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void paintNoteLines(QLabel& label, int most, int top) {
    QPainter painter(&label);
    const QRect area = label.contentsRect();
    const int step = label.fontMetrics().lineSpacing();
    const QStringList lines = noteLines(label.text(), label.font(), area.width(), most);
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
