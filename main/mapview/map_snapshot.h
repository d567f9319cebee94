#pragma once

// The headless map picture: starts the core on a private temporary store,
// opens the game and the map, waits for the map's work (with a deadline),
// draws the map on the headless GL context and writes it as a PNG, printing
// the report lines. 0 when the picture was written, 1 when the run could not
// start or failed, 2 for malformed values.

#include <chrono>
#include <iosfwd>

#include "main/shell/launch_arguments.h"

namespace qor_app {

// How long the map's queued work may take before the run gives up.
inline constexpr std::chrono::seconds kMapSnapshotDeadline{300};

int runMapSnapshot(const PictureRequest& request, std::ostream& out, std::ostream& err);

}  // namespace qor_app
