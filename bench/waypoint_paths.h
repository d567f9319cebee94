#pragma once

// Waypoint paths the way a large campaign map has them: 77 paths of 11
// waypoints (847), each waypoint linked to the next and back and to the one
// after next, and each path's end linked to the next path's start: 2,309
// links. Every lookup of a link's ends goes through the map's objects, so
// the benchmarks need this many to show what such a map costs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/map_builder.h"

namespace qor_bench {

constexpr int kPaths = 77;
constexpr int kPathLength = 11;
constexpr int kPathWaypoints = kPaths * kPathLength;

// Adds the waypoints (ids from firstId on, clear of the ids the spec has)
// and their links to the spec, the waypoints spread evenly among the
// objects it has (placed over a map's making, not all at one end), their
// positions over the first 6,200 world units.
inline void addWaypointPaths(qor_test::MapSpec& spec, int32_t firstId = 1000) {
    std::vector<qor_editor::MapObject> waypoints;
    for (int path = 0; path < kPaths; ++path) {
        for (int i = 0; i < kPathLength; ++i) {
            const int32_t id = firstId + path * kPathLength + i;
            qor_editor::MapObject waypoint;
            waypoint.x = 150.0f + static_cast<float>(i) * 500.0f + static_cast<float>(path % 5) * 40.0f;
            waypoint.y = 150.0f + static_cast<float>(path) * 80.0f;
            waypoint.flags = 0x104;
            waypoint.templateName = "*Waypoints/Waypoint";
            waypoint.properties = {
                {"waypointID", id},
                {"waypointName", qor_editor::AsciiText{"Waypoint " + std::to_string(id)}},
                {"waypointPathLabel1", qor_editor::AsciiText{"Path" + std::to_string(path)}}};
            waypoints.push_back(waypoint);
            if (i + 1 < kPathLength) {
                spec.links.push_back({id, id + 1});
                spec.links.push_back({id + 1, id});
            }
            if (i + 2 < kPathLength) {
                spec.links.push_back({id, id + 2});
            }
        }
        if (path + 1 < kPaths) {
            const int32_t end = firstId + path * kPathLength + kPathLength - 1;
            spec.links.push_back({end, end + 1});
        }
    }
    std::vector<qor_editor::MapObject> objects;
    objects.reserve(spec.objects.size() + waypoints.size());
    const std::size_t others = spec.objects.size();
    std::size_t next = 0;
    for (std::size_t i = 0; i < others; ++i) {
        objects.push_back(std::move(spec.objects[i]));
        for (; next < waypoints.size() && next * others < (i + 1) * waypoints.size(); ++next) {
            objects.push_back(std::move(waypoints[next]));
        }
    }
    for (; next < waypoints.size(); ++next) {
        objects.push_back(std::move(waypoints[next]));
    }
    spec.objects = std::move(objects);
}

}  // namespace qor_bench
