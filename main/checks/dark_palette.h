#pragma once

// A dark palette of the standard roles, as a dark desktop hands it over: the
// checks and tests switch to it to judge what a dark appearance draws.

#include <QPalette>

namespace qor_app::checks {

QPalette darkPalette();

}  // namespace qor_app::checks
