/*
 * Hides and shows a splitter's first pane by passing its width to the second and back. The state
 * lives in properties on the splitter itself: the ideal width is also the mark the search looks
 * for, so markSidebarSplit must run first, and the width at hiding is kept for the next showing.
 */
#include "main/shell/sidebar_split.h"

#include <QSplitter>
#include <QVariant>

#include <algorithm>

namespace qor_app {

namespace {

constexpr const char* kIdealWidth = "qorSidebarIdealWidth";
constexpr const char* kShownWidth = "qorSidebarShownWidth";

bool marked(const QSplitter* split) { return split && split->property(kIdealWidth).isValid(); }

}  // namespace

void markSidebarSplit(QSplitter* split, int idealWidth) {
    if (split) {
        split->setProperty(kIdealWidth, idealWidth);
    }
}

QSplitter* sidebarSplitIn(QWidget* screen) {
    if (!screen) {
        return nullptr;
    }
    // findChildren looks only below the screen, so the screen itself is tried first.
    if (auto* split = qobject_cast<QSplitter*>(screen); marked(split)) {
        return split;
    }
    for (QSplitter* split : screen->findChildren<QSplitter*>()) {
        if (marked(split)) {
            return split;
        }
    }
    return nullptr;
}

bool sidebarShown(const QSplitter* split) {
    // isVisibleTo leaves aside whether the splitter's own window is showing. A pane can also be
    // hidden by having no width, hence the size test below.
    if (!split || split->count() < 2 || !split->widget(0)->isVisibleTo(split)) {
        return false;
    }
    return split->sizes().value(0) > 0;
}

void setSidebarShown(QSplitter* split, bool shown) {
    if (!split || split->count() < 2 || sidebarShown(split) == shown) {
        return;
    }
    QList<int> sizes = split->sizes();
    if (!shown) {
        split->setProperty(kShownWidth, sizes[0]);
        sizes[1] += sizes[0];
        sizes[0] = 0;
        split->setSizes(sizes);
        return;
    }
    QWidget* sidebar = split->widget(0);
    // A pane hidden outright would stay hidden whatever size it is given.
    sidebar->show();
    const QVariant kept = split->property(kShownWidth);
    int width = kept.isValid() ? kept.toInt() : split->property(kIdealWidth).toInt();
    width = std::max(width, sidebar->minimumWidth());
    // The width comes out of the pane beside the sidebar; the split view's
    // own minimums then settle the rest.
    width = std::min(width, std::max(sizes[1] + sizes[0], 0));
    // Panes of 0 and 900 with a width of 240 become 240 and 660; further panes keep their sizes.
    sizes[1] = std::max(0, sizes[1] + sizes[0] - width);
    sizes[0] = width;
    split->setSizes(sizes);
}

}  // namespace qor_app
