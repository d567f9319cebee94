#pragma once

// The headless model modes: "--snapshot" (a PNG of one frame) and "--gif"
// (the animated GIF of one model), each on its own core and store in a
// private temporary folder, drawn on a headless GL context.

#include <iosfwd>

#include "main/shell/launch_arguments.h"

namespace qor_app {

// How long the queued loading of the game and the model may take.
inline constexpr double kModelPictureDeadlineSeconds = 180;

int runModelSnapshot(const PictureRequest& request, std::ostream& out, std::ostream& err);
int runModelGif(const PictureRequest& request, std::ostream& out, std::ostream& err);

}  // namespace qor_app
