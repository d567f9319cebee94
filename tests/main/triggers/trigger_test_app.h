#pragma once

// The one real core of this test program: the sample game with a fixture map
// beside it, and opening a map file by path (a fixture or a real one).

#include <string>

#include "support/app_on_core.h"

namespace trigger_test {

qor_app_test::AppOnCore& app();
// The fixture map inside the game folder.
std::string fixtureMapPath();
// Opens the map unless it is the open, ready one; false (with a failure)
// when it does not become ready.
bool openMapFile(const std::string& path);

}  // namespace trigger_test
