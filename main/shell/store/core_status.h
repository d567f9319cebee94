#pragma once

#include <cstdint>
#include <string>

namespace qor_app {

// The core's status row. The default revision -1 marks a status never read,
// so the first row read from the store always differs from it.
struct CoreStatus {
    std::string state = "idle";
    std::string message;
    std::string gameDir;
    std::int64_t objectCount = 0;
    std::int64_t revision = -1;
    std::int64_t mapListRevision = 0;
    std::int64_t objectsRevision = 0;
    std::int64_t textureSwatchRevision = 0;

    bool operator==(const CoreStatus&) const = default;
};

}  // namespace qor_app
