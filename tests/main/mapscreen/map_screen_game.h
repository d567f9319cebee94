#pragma once

// The one fixture game of the map screen's tests (the core is one per test
// program, so whichever test comes first writes it): the sample game INI,
// two maps and a picture for each terrain texture, so the textures can be
// painted and chosen for a new map.

#include <filesystem>

namespace qor_app_test {

void writeMapScreenGame(const std::filesystem::path& gameDir);

}  // namespace qor_app_test
