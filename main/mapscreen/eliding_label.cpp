#include "main/mapscreen/eliding_label.h"

#include <QPainter>
#include <QStyle>

namespace qor_app {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As wide as the text where there is room, down to nothing where not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidingLabel::setWholeText(const QString& text, const QString& more) {
    setText(text);
    setAccessibleName(text);
    setToolTip(more.isEmpty() ? text : text.isEmpty() ? more : text + QLatin1Char('\n') + more);
}

QString ElidingLabel::shownText() const {
    // One line: a line break in the text would otherwise draw a second.
    QString line = text();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
            minimumSizeHint().height()};
}

QSize ElidingLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {0, fontMetrics().height() + margins.top() + margins.bottom()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Unclipped: an underscore reaches below a line's descent.
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextDontClip,
                          palette(), isEnabled(), shownText(), foregroundRole());
}

}  // namespace qor_app
