// What the window draws when the desktop switches from light to dark while it
// is open: every text still reads against its own background, and the
// selected segment of each switch still stands out from the others.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <optional>
#include <string>
#include <vector>

#include "main/checks/dark_palette.h"
#include "main/shell/editor_model.h"
#include "main/shell/text_colors.h"
#include "support/drawn.h"
#include "whole_window.h"

namespace window_layout {
namespace {

namespace drawn = qor_app_test::drawn;

constexpr const char* kTrigger = "Setup";

// Enough for a short line of dimmer text (the large-text level of WCAG).
constexpr double kReadable = 3.0;
// The largest channel difference that marks the checked segment at a glance.
constexpr int kMarked = 20;

struct Appearance {
    const char* name;
    QPalette palette;
};

std::vector<Appearance> appearances() {
    const QPalette light = QApplication::style()->standardPalette();
    return {{"light", light}, {"dark", qor_app::checks::darkPalette()}};
}

// The controls whose words must read in either appearance.
const char* const kTexts[] = {"trigger.name", "triggers.counts", "toolbar.status.text", "map.pane.Triggers",
                              "map.pane.Map", "toolbar.mode.Maps", "toolbar.mode.Objects", "trigger.view.lines",
                              "trigger.view.text"};

// The selected and an unselected segment of each switch.
struct Switch {
    const char* selected;
    const char* unselected;
};
const Switch kSwitches[] = {{"toolbar.mode.Maps", "toolbar.mode.Objects"},
                            {"map.pane.Triggers", "map.pane.Map"},
                            {"trigger.view.lines", "trigger.view.text"}};

// The inner part of a control, off its frame, where its fill shows.
QRect inside(const QWidget* widget) { return drawn::shown(widget).adjusted(3, 3, -3, -3); }

using Appearances = WholeWindow;

TEST_F(Appearances, TextsReadAndSelectedSegmentsStandOutAfterTheDesktopTurnsDark) {
    const QPalette before = QApplication::palette();
    ASSERT_TRUE(openNewTrigger(kTrigger));

    // Light first: the window is built in it, then the desktop switches.
    for (const Appearance& appearance : appearances()) {
        SCOPED_TRACE(appearance.name);
        QApplication::setPalette(appearance.palette);
        settle(300);
        const QImage shot = drawn::picture(window.get());
        for (const char* name : kTexts) {
            SCOPED_TRACE(name);
            QWidget* control = find<QWidget>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr);
            const QRect area = drawn::shown(control);
            const QColor back = drawn::background(shot, area);
            const std::optional<QColor> ink = drawn::ink(shot, area);
            ASSERT_TRUE(ink.has_value()) << "no text drawn";
            EXPECT_GE(qor_app::text_colors::contrast(*ink, back), kReadable)
                << drawn::colourText(*ink) << " on " << drawn::colourText(back);
        }
        for (const Switch& segments : kSwitches) {
            SCOPED_TRACE(segments.selected);
            auto* selected = find<QAbstractButton>(QString::fromLatin1(segments.selected));
            auto* unselected = find<QAbstractButton>(QString::fromLatin1(segments.unselected));
            ASSERT_NE(selected, nullptr);
            ASSERT_NE(unselected, nullptr);
            ASSERT_TRUE(selected->isChecked());
            ASSERT_FALSE(unselected->isChecked());
            const QColor on = drawn::background(shot, inside(selected));
            const QColor off = drawn::background(shot, inside(unselected));
            EXPECT_GE(drawn::distance(on, off), kMarked)
                << "selected " << drawn::colourText(on) << ", unselected " << drawn::colourText(off);
        }
    }
    QApplication::setPalette(before);
    settle();
    find<QAbstractButton>(QStringLiteral("map.pane.Map"))->click();
    core->model().send("map.undo");
}

}  // namespace
}  // namespace window_layout
