/*
 * Dresses labels and other widgets in the shared text looks. Font sizes and weights are worked out
 * here, while the named colours and the secondary text come from text_colors. headline() makes a
 * new label; the other helpers change the widget they are given.
 */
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
    // Plain text, so that a text holding tags is shown as it stands and not read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

void makeCaption(QLabel* label, bool secondary) {
    QFont font = label->font();
    // Scales the size the label has now, so a second call shrinks it again: 10 pt becomes 8.5,
    // then 7.225.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    if (secondary) {
        makeSecondary(label);
    }
}

void makeSecondary(QLabel* label) { text_colors::paintSecondary(label); }

void setTextColor(QWidget* widget, const QColor& color) {
    // No colour: the widget's own text, which follows the palette from then on.
    if (!color.isValid()) {
        text_colors::paintDefault(widget);
        return;
    }
    text_colors::stopFollowing(widget);
    QPalette palette = widget->palette();
    // Labels, fields and buttons each draw their text from a different role.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, color);
    }
    widget->setPalette(palette);
}

}  // namespace qor_app::sheet_look
