#pragma once

// The whole window as the program shows it (every screen, panel and sheet),
// on the real core over a fixture game with one map, at the window sizes the
// checks use, for tests that judge what is drawn and where.

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "main/shell/content_view.h"
#include "support/app_on_core.h"

namespace window_layout {

// A name with markup in it: drawn verbatim wherever it shows.
inline constexpr const char* kMarkupName = "<b>Start</b>";

qor_app_test::AppOnCore& app();
std::string mapPath();

class WholeWindow : public ::testing::Test {
protected:
    // The window on the Maps screen with the fixture map opened afresh.
    void SetUp() override;
    void TearDown() override;

    // The window at this size with everything laid out and drawn.
    void resize(const QSize& size);
    // Shows or hides the map list beside the map screen.
    void showMapList(bool shown);
    // Selects the placed objects of the template (all of them when empty).
    void select(const std::string& templateName);
    // Adds a trigger of this name to the map, shows the Triggers pane and
    // opens the trigger there; false (with a test failure) when it never shows.
    bool openNewTrigger(const std::string& name);
    // Runs the event loop a little, so layouts and paints catch up.
    static void settle(int milliseconds = 120);

    template <typename T>
    T* find(const QString& name) const {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    qor_app_test::AppOnCore* core = nullptr;
    std::unique_ptr<qor_app::ContentView> window;
};

}  // namespace window_layout
