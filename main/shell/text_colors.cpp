#include "main/shell/text_colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace qor_app::text_colors {

const QColor& errorRed() {
    static const QColor colour = QColor::fromRgbF(0.86f, 0.15f, 0.15f, 1.0f);
    return colour;
}

const QColor& warningOrange() {
    static const QColor colour = QColor(255, 149, 0);
    return colour;
}

const QColor& mapPurple() {
    static const QColor colour = QColor::fromRgbF(0.62f, 0.32f, 0.95f, 1.0f);
    return colour;
}

const QColor& triggerPurple() {
    static const QColor colour = QColor(158, 64, 217);
    return colour;
}

namespace {

QPalette inherited(QWidget* widget) {
    return widget->parentWidget() != nullptr ? widget->parentWidget()->palette()
                                             : QApplication::palette(widget);
}

}  // namespace

void paint(QWidget* widget, const QColor& colour) {
    QPalette palette = inherited(widget);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, colour);
    }
    widget->setPalette(palette);
    widget->setForegroundRole(QPalette::WindowText);
}

void paintSecondary(QWidget* widget) {
    paint(widget, inherited(widget).color(QPalette::PlaceholderText));
}

void paintDefault(QWidget* widget) {
    widget->setPalette(inherited(widget));
    widget->setForegroundRole(QPalette::NoRole);
}

}  // namespace qor_app::text_colors
