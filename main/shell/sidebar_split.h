#pragma once

// A screen's split view whose leading pane is its sidebar (the map list, the
// object sides): the window's sidebar button and View menu hide and show it
// by collapsing the pane, as the user could by dragging the divider shut.

#include <QWidget>

class QSplitter;

namespace qor_app {

// Marks the split view; the sidebar comes back at the width it had when it
// was hidden, or at the ideal width when the user never sized it.
void markSidebarSplit(QSplitter* split, int idealWidth);
// The first marked split view inside the screen (the screen itself included).
QSplitter* sidebarSplitIn(QWidget* screen);

bool sidebarShown(const QSplitter* split);
void setSidebarShown(QSplitter* split, bool shown);

}  // namespace qor_app
