#include "main/triggers/trigger_style.h"

#include <QApplication>
#include <QLayout>
#include <QPalette>
#include <QWidget>

namespace qor_app::style {

const QColor& purple() {
    static const QColor c(158, 64, 217);
    return c;
}

const QColor& red() {
    static const QColor c(255, 59, 48);
    return c;
}

QColor secondary() {
    QColor c = QApplication::palette().color(QPalette::WindowText);
    c.setAlphaF(0.55f);
    return c;
}

QColor accent() { return QApplication::palette().color(QPalette::Highlight); }

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

void colour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void caption(QWidget* w, const QColor& c) {
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    w->setFont(f);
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
