#include "main/mapscreen/eliding_label.h"

#include <cmath>

#include <QFontMetricsF>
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

namespace {

// One line: a line break in the text would otherwise draw a second.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString ElidingLabel::shownText() const {
    return fontMetrics().elidedText(oneLine(text()), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::sizeHint() const {
    // The text's advance in fractions of a pixel, rounded up: the whole
    // pixels of QFontMetrics can fall short of it, and the text is then cut
    // though the label has the width it asked for.
    const double advance = QFontMetricsF(font()).horizontalAdvance(oneLine(text()));
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(advance)) + 1 + margins.left() + margins.right(),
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
