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

int heightOf(const QString& text, const QFont& font, int width) {
    return layOut(text, font, width, [](QTextLayout&) {});
}

// The text's first and last characters, `kept` of them in all, with an
// ellipsis in place of those between; a pair of surrogates is never split.
QString cutInTheMiddle(const QString& text, qsizetype kept) {
    qsizetype head = (kept + 1) / 2;
    qsizetype tail = kept / 2;
    if (head > 0 && text.at(head - 1).isHighSurrogate()) {
        --head;
    }
    if (tail > 0 && text.at(text.size() - tail).isLowSurrogate()) {
        --tail;
    }
    return text.left(head) + QChar(0x2026) + text.right(tail);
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

void WrappingLabel::setRoom(int lines) {
    roomLines_ = std::max(lines, 0);
    // The room stays while there is nothing to say, so showing a text moves nothing.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(roomLines_ > 0);
    setSizePolicy(policy);
    updateGeometry();
}

void WrappingLabel::setWholeText(const QString& text) {
    setText(text);
    setAccessibleName(text);
    setToolTip(text);
}

int WrappingLabel::roomHeight() const {
    // Measured as lines of text are, so a text of that many lines fits exactly.
    QString lines(QLatin1Char('X'));
    for (int line = 1; line < roomLines_; ++line) {
        lines += QStringLiteral("\nX");
    }
    return heightOf(lines, font(), 1000);
}

QString WrappingLabel::fitted(int width) const {
    const QString whole = text();
    if (roomLines_ == 0) {
        return whole;
    }
    const int room = roomHeight();
    if (heightOf(whole, font(), width) <= room) {
        return whole;
    }
    // The most characters kept from both ends that still fit.
    qsizetype fits = 0;
    qsizetype tooMany = whole.size();
    while (tooMany - fits > 1) {
        const qsizetype kept = fits + (tooMany - fits) / 2;
        if (heightOf(cutInTheMiddle(whole, kept), font(), width) <= room) {
            fits = kept;
        } else {
            tooMany = kept;
        }
    }
    return cutInTheMiddle(whole, fits);
}

QString WrappingLabel::shownText() const {
    return fitted(contentsRect().width());
}

int WrappingLabel::heightForWidth(int width) const {
    QMargins margins = contentsMargins();
    if (roomLines_ > 0) {
        return roomHeight() + margins.top() + margins.bottom();
    }
    int inner = width - margins.left() - margins.right();
    return heightOf(text(), font(), inner) + margins.top() + margins.bottom();
}

QSize WrappingLabel::sizeHint() const {
    QMargins margins = contentsMargins();
    int natural = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        natural = std::max(natural, fontMetrics().horizontalAdvance(paragraph));
    }
    // A label with a room keeps its width too, whatever its text.
    int width = roomLines_ > 0 ? preferredWidth_ + margins.left() + margins.right()
                               : std::min(natural, preferredWidth_) + margins.left() + margins.right() + 1;
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const {
    int width = fontMetrics().averageCharWidth() * 8;
    if (roomLines_ > 0) {
        return {width, heightForWidth(width)};
    }
    return {width, fontMetrics().height()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    QRect inside = contentsRect();
    painter.translate(inside.topLeft());
    layOut(fitted(inside.width()), font(), inside.width(),
           [&](QTextLayout& layout) { layout.draw(&painter, QPointF(0, 0)); });
}

}  // namespace qor_app
