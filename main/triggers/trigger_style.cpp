/*
 * Supplies the pane's colours and fonts and applies them to widgets, leaving contrast work to
 * text_colors.
 */
#include "main/triggers/trigger_style.h"

#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

#include "main/shell/text_colors.h"

namespace qor_app::style {

const QColor& purple() {
    return text_colors::triggerPurple();
}

const QColor& red() {
    static const QColor c(255, 59, 48);
    return c;
}

QColor accent() { return QApplication::palette().color(QPalette::Highlight); }

double contrast(const QColor& a, const QColor& b) { return text_colors::contrast(a, b); }

QColor readableOn(const QColor& mark, const QColor& background, const QColor& text) {
    return text_colors::readable(mark, background, text, 4.5);
}

QString rgba(const QColor& c) {
    // The channels run from 0 to 255 but alpha from 0 to 1: opaque red() gives
    // "rgba(255,59,48,1)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

void colour(QWidget* w, const QColor& c) {
    text_colors::stopFollowing(w);
    QPalette p = w->palette();
    // Set without a colour group, each role applies to the active, inactive and disabled states
    // alike.
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

QFont captionFont(QFont f) {
    // A 13 point font becomes 11.05. caption() starts from the widget's current font, so calling
    // it twice shrinks the text twice.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

void drawRowBackground(QPainter* painter, QStyleOptionViewItem item) {
    // item is a copy, so the caller's option keeps its text and icon for its own drawing.
    item.text.clear();
    item.icon = QIcon();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

void caption(QWidget* w, const QColor& c) {
    w->setFont(captionFont(w->font()));
    if (c.isValid()) {
        colour(w, c);
    }
}

QFont monospaced(QFont f) {
    f.setStyleHint(QFont::Monospace);
    f.setFamily(QStringLiteral("monospace"));
    return f;
}

void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. This happens at once, so do
        // not call it while handling a signal from one of these widgets.
        delete item->widget();
        delete item;
    }
}

void boldFont(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

void struck(QWidget* w) {
    QFont f = w->font();
    f.setStrikeOut(true);
    w->setFont(f);
}

}  // namespace qor_app::style
