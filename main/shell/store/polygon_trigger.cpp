/*
 * Gives a polygon trigger its title and the midpoint of its bounds: 0, 0, 10, 4 gives 5, 2.
 */
#include "main/shell/store/polygon_trigger.h"

namespace qor_app {

Vec2 MapPolygonTrigger::center() const {
    return {(bounds[0] + bounds[2]) * 0.5f, (bounds[1] + bounds[3]) * 0.5f};
}

std::string MapPolygonTrigger::kindTitle() const {
    if (kind == "water") {
        return "Water area";
    }
    if (kind == "river") {
        return "River";
    }
    return "Area";
}

}  // namespace qor_app
