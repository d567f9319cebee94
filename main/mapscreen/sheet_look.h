#pragma once

// The few text looks the map sheets share: headline and caption fonts, the
// secondary, warning and error colours, and the purple of the map's own values.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace qor_app::sheet_look {

// The colour of values the map itself owns (its name, its string labels).
const QColor& triggerPurple();
const QColor& errorRed();
const QColor& warningOrange();

QLabel* headline(const QString& text, QWidget* parent);
// A smaller font; `secondary` draws it in the dimmer text colour.
void makeCaption(QLabel* label, bool secondary = true);
void makeSecondary(QLabel* label);
// The label's (or field's) text colour; an invalid colour gives back the palette's own.
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace qor_app::sheet_look
