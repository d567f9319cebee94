#pragma once

// Texts of list and table rows laid out once and drawn from their layout
// afterwards: a list refilled at a keystroke draws its visible rows without
// shaping their texts again. One cache per view; it forgets everything when
// it grows past a few thousand entries.

#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QString>
#include <Qt>

class QPainter;

namespace qor_app {

class RowTextCache {
public:
    // Draws `text` on one line in `rect`, cut with an ellipsis at its right
    // end when wider, vertically centred, aligned left, right or centred as
    // `align` says, in the painter's pen.
    void draw(QPainter* painter, const QRect& rect, const QString& text, const QFont& font, Qt::Alignment align);

private:
    static constexpr int kMostEntries = 8192;
    QHash<QString, QStaticText> laid_;
};

// A delegate that draws each row's panel (its background and the selection)
// the way the style does, under the texts it draws itself.
class RowPanelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Draws the panel; answers the option filled in for the row.
    QStyleOptionViewItem drawPanel(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const;
};

}  // namespace qor_app
