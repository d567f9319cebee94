#include "main/shell/note_lines.h"

#include <QFontMetrics>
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

}  // namespace qor_app
