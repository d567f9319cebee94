/*
 * Draws one-line row texts from a cache of finished layouts, and the style's panel that goes
 * beneath them. A text is elided and laid out on its first draw, then found again by font, width
 * and text; a delegate must draw the panel before its texts, or it would cover them.
 */
#include "main/shell/row_text.h"

#include <QFontMetrics>
#include <QApplication>
#include <QPainter>

namespace qor_app {

void RowTextCache::draw(QPainter* painter, const QRect& rect, const QString& text, const QFont& font,
                        Qt::Alignment align) {
    if (text.isEmpty() || rect.width() <= 0) {
        return;
    }
    // Alignment and height stay out of the key, as they only move the finished layout. The
    // separators keep width 12 with "3a" apart from width 123 with "a".
    QString key = font.key();
    key += QLatin1Char('\x1f');
    key += QString::number(rect.width());
    key += QLatin1Char('\x1f');
    key += text;
    auto found = laid_.find(key);
    if (found == laid_.end()) {
        if (laid_.size() >= kMostEntries) {
            laid_.clear();
        }
        QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
        // Otherwise QStaticText guesses the format and could take a row's text for rich text.
        line.setTextFormat(Qt::PlainText);
        QTextOption oneLine;
        oneLine.setWrapMode(QTextOption::NoWrap);
        line.setTextOption(oneLine);
        // The same font is set on the painter below; another one would force a new layout at
        // drawing.
        line.prepare(QTransform(), font);
        found = laid_.insert(key, line);
    }
    const QSizeF size = found->size();
    qreal x = rect.left();
    if (align & Qt::AlignRight) {
        x = rect.left() + rect.width() - size.width();
    } else if (align & Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    }
    const qreal y = rect.top() + (rect.height() - size.height()) / 2;
    painter->setFont(font);
    painter->drawStaticText(QPointF(x, y), *found);
}

QStyleOptionViewItem RowPanelDelegate::drawPanel(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, view);
    return row;
}

}  // namespace qor_app
