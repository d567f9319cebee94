#pragma once

#include <optional>
#include <span>
#include <string>

namespace qor_app {

// The values after "--map-snapshot": four paths, then the options.
struct MapSnapshotOptions {
    std::string zeroHour;
    std::string base;
    std::string map;
    std::string output;
    bool top = false;
    int width = 1280;
    int height = 800;
    struct Look {
        float x = 0;
        float y = 0;
        float distance = 0;
        float yawDegrees = 0;
        float pitchDegrees = 0;
    };
    std::optional<Look> look;
    struct Pick {
        double x = 0;
        double y = 0;
    };
    std::optional<Pick> pick;

    static constexpr int kMaxSide = 8192;
    static constexpr const char* kUsage =
        "--map-snapshot <zh> <base> <map path> <out.png> [--top] [--look <x> <y> <distance> <yaw°> <pitch°>] "
        "[--size <w>x<h>] [--pick <x> <y>]";

    // None is a usage error. A picture side outside 1..8192 and a camera value
    // that is not finite are refused here: either would reach the GPU as a
    // framebuffer it cannot make or a matrix full of NaN.
    static std::optional<MapSnapshotOptions> parse(std::span<const std::string> values);
};

}  // namespace qor_app
