/*
 * Places labels greedily: each one tests its candidate places against the boxes already settled,
 * and a settled box is not moved again, so input order decides which label yields.
 */
#include "main/mapview/label_placement.h"

namespace qor_app {

bool overlaps(const LabelBox& a, const LabelBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<std::optional<LabelBox>> placeLabels(const std::vector<LabelBox>& wanted, double gap, int steps) {
    // Entries start empty, and a label that finds no free place leaves its entry so.
    std::vector<std::optional<LabelBox>> placed(wanted.size());
    std::vector<LabelBox> taken;
    taken.reserve(wanted.size());
    auto free = [&taken](const LabelBox& box) {
        for (const LabelBox& other : taken) {
            if (overlaps(box, other)) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const LabelBox& box = wanted[i];
        // In place first, then one step down, one up, two down, two up...
        for (int step = 0; step <= 2 * steps; ++step) {
            const int distance = (step + 1) / 2;
            const double direction = step % 2 == 1 ? 1.0 : -1.0;
            LabelBox moved = box;
            // With height 10, gap 2 and two steps, the offsets tried are 0, +12, -12, +24 and -24.
            moved.y += direction * distance * (box.height + gap);
            if (free(moved)) {
                placed[i] = moved;
                taken.push_back(moved);
                break;
            }
        }
    }
    return placed;
}

}  // namespace qor_app
