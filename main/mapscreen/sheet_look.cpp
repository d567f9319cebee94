#include "main/mapscreen/sheet_look.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "main/shell/text_colors.h"

namespace qor_app::sheet_look {

const QColor& triggerPurple() {
    return text_colors::triggerPurple();
}

const QColor& errorRed() {
    return text_colors::errorRed();
}

const QColor& warningOrange() {
    return text_colors::warningOrange();
}

QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

void makeCaption(QLabel* label, bool secondary) {
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    if (secondary) {
        makeSecondary(label);
    }
}

void makeSecondary(QLabel* label) {
    setTextColor(label, label->palette().color(QPalette::PlaceholderText));
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    QColor shown = color.isValid() ? color : QApplication::palette(widget).color(QPalette::WindowText);
    QColor text = color.isValid() ? color : QApplication::palette(widget).color(QPalette::Text);
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText,
                     color.isValid() ? color : QApplication::palette(widget).color(QPalette::ButtonText));
    widget->setPalette(palette);
}

}  // namespace qor_app::sheet_look
