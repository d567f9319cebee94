#pragma once

// The texts of the model preview panel, shaped without widgets (numbers in
// the C locale whatever the process locale).

#include <cstdint>
#include <optional>
#include <string>

#include "main/shell/store/vectors.h"

namespace qor_app {

// "Scale 1.00× (grid: 10 game units)  Tint R 1.00 G 0.50 B 0.50", or none
// for a template at scale 1 without tint.
std::optional<std::string> previewScaleTintCaption(float scale, const Vec3& tint);

// A file size as a file browser shows it: "512 bytes", "14 KB", "2.3 MB".
std::string fileSizeText(std::uint64_t bytes);

// "Exporting 30 frames…"
std::string gifExportingText(std::int64_t frameCount);
// "Saved Tank_Idle.gif, 1.2 MB"
std::string gifSavedText(const std::string& fileName, std::uint64_t bytes);

}  // namespace qor_app
