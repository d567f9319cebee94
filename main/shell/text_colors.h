#pragma once

// The text colours every screen shares: the error red, the warning orange and
// the dimmer secondary grey, applied so that they are the colours drawn. A
// widget paints its text with its foreground role, which it takes from its
// parent unless set (a label in a tool bar paints with the button text role),
// so setting one palette entry alone is not enough.

#include <QColor>

class QWidget;

namespace qor_app::text_colors {

const QColor& errorRed();
const QColor& warningOrange();
// What this editing run or this map changed, against the game's own.
const QColor& mapPurple();
// A trigger, category or variable that the map defines over the game's.
const QColor& triggerPurple();

// The widget's text in this colour, whatever role it painted with before.
void paint(QWidget* widget, const QColor& colour);
// The widget's text in the palette's secondary (placeholder) colour.
void paintSecondary(QWidget* widget);
// The widget's text back in its parent's colours.
void paintDefault(QWidget* widget);

}  // namespace qor_app::text_colors
