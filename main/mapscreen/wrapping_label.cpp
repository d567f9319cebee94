#include "main/mapscreen/wrapping_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qor_app {

namespace {

// Lays the text out in the width; calls `line` for each line with its
// position. Gives back the height taken.
template <typename Line>
int layOut(const QString& text, const QFont& font, int width, Line&& line) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine next = layout.createLine();
            if (!next.isValid()) {
                break;
            }
            next.setLineWidth(std::max(width, 1));
            next.setPosition(QPointF(0, y));
            y += next.height();
        }
        layout.endLayout();
        line(layout);
    }
    return static_cast<int>(std::ceil(y));
}

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingLabel::setPreferredWidth(int width) {
    preferredWidth_ = width;
    updateGeometry();
}

int WrappingLabel::heightForWidth(int width) const {
    QMargins margins = contentsMargins();
    int inner = width - margins.left() - margins.right();
    return layOut(text(), font(), inner, [](QTextLayout&) {}) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const {
    QMargins margins = contentsMargins();
    int natural = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        natural = std::max(natural, fontMetrics().horizontalAdvance(paragraph));
    }
    int width = std::min(natural, preferredWidth_) + margins.left() + margins.right() + 1;
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const {
    int width = fontMetrics().averageCharWidth() * 8;
    return {width, fontMetrics().height()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QRect inside = contentsRect();
    painter.translate(inside.topLeft());
    layOut(text(), font(), inside.width(),
           [&](QTextLayout& layout) { layout.draw(&painter, QPointF(0, 0)); });
}

}  // namespace qor_app
