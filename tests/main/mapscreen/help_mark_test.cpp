// Where a help mark's popover opens: above the mark when there is room,
// below it under the screen's top edge, and always wholly on the screen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "main/mapscreen/help_mark.h"
#include "main/shell/synthetic_input.h"

namespace {

TEST(HelpMarkPopover, OpensAboveTheMarkAndStaysOnTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const QString help = QStringLiteral("A help text long enough to wrap over a few lines of the popover. ").repeated(6);
    struct Case {
        const char* name;
        QPoint mark;  // the mark's place on the screen, from the free area's top left
        bool above;
    };
    const Case cases[] = {
        {"in the middle", {free.width() / 2, free.height() / 2}, true},
        {"at the top right corner", {free.width() - 30, 4}, false},
        {"at the top left corner", {4, 4}, false},
        {"at the bottom left corner", {4, free.height() - 30}, true},
        {"at the bottom right corner", {free.width() - 30, free.height() - 30}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(free);
        qor_app::HelpMark mark(help, QStringLiteral("test.help"), &window);
        mark.move(c.mark);
        window.show();
        qor_app::synthetic::flush();
        mark.togglePopover();
        qor_app::synthetic::flush();
        ASSERT_NE(mark.popover(), nullptr);
        const QRect popover = mark.popover()->frameGeometry();
        const QRect onScreen(mark.mapToGlobal(QPoint(0, 0)), mark.size());
        EXPECT_TRUE(free.contains(popover)) << "popover " << popover.x() << "," << popover.y() << " "
                                            << popover.width() << "x" << popover.height();
        EXPECT_FALSE(popover.intersects(onScreen)) << "the mark stays clear";
        if (c.above) {
            EXPECT_LE(popover.bottom(), onScreen.top());
        } else {
            EXPECT_GE(popover.top(), onScreen.bottom());
        }
        EXPECT_NE(mark.popover()->findChild<QLabel*>(QStringLiteral("test.help.text")), nullptr);
        mark.togglePopover();
    }
}

}  // namespace
