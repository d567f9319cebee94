#pragma once

#include <array>
#include <string>

namespace qor_editor {

// The shortest fixed notation of 1 to 9 decimals that reads back as the same
// single-precision value; always at least one decimal (1 gives "1.0").
// Independent of the process locale.
std::string formatNumber(double value);

// "R:<r> G:<g> B:<b>" with formatNumber for each channel.
std::string formatTint(const std::array<float, 3>& rgb);

}  // namespace qor_editor
