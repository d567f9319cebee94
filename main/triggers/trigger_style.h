#pragma once

// The few colours and text styles the Triggers pane draws with.

#include <QColor>

class QFont;
class QLayout;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace qor_app::style {

// Map-owned values: sRGB (158, 64, 217), made once.
const QColor& purple();
const QColor& red();
QColor accent();

// The contrast ratio of two opaque colours (1 to 21, by relative luminance).
double contrast(const QColor& a, const QColor& b);
// A mark's colour as it reads on a background (a selected row): the mark
// itself when its contrast is at least 4.5, else blended towards `text` (the
// selection's text colour) until it is.
QColor readableOn(const QColor& mark, const QColor& background, const QColor& text);

void colour(QWidget* w, const QColor& c);
// The caption font: the font a little smaller.
QFont captionFont(QFont f);
// The caption font (smaller) in a colour; an invalid colour keeps the text's.
void caption(QWidget* w, const QColor& c = {});
// What the style draws under a delegate's row (its background, hover and
// selection) without the item's own text or icon: the delegate draws those.
void drawRowBackground(QPainter* painter, QStyleOptionViewItem item);
void boldFont(QWidget* w);
// The text struck through.
void struck(QWidget* w);
QString rgba(const QColor& c);
// The monospaced design of a font.
QFont monospaced(QFont f);
// Deletes every item of the layout with its widget.
void clearLayout(QLayout* layout);

}  // namespace qor_app::style
