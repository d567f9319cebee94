#pragma once

// The app on the real core over a fixture game with one map, opened before
// a test uses it, for the inspector, polygon panel, save and play tests.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <string>

#include "support/app_on_core.h"

namespace inspector_test {

qor_app_test::AppOnCore& mapApp();
// Opens the fixture map (again), so every test starts from the map as the file has it.
bool openFixtureMap();
std::string fixtureMapPath();

// A test on the freshly opened fixture map, with one window of its own.
class OnFixtureMap : public ::testing::Test {
protected:
    // Opens the map, shows the window activated at the size and forgets the lines sent so far.
    void start(QWidget* window, int width, int height);
    void TearDown() override;

    qor_app_test::AppOnCore* core = nullptr;
};

template <typename T>
T* child(QWidget* root, const QString& name) {
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Types the text into the field and presses Return, as a user does.
void typeAndCommit(QWidget* field, const QString& text);

}  // namespace inspector_test
