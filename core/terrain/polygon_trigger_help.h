#pragma once

#include <string>
#include <vector>

namespace qor_editor {

struct PolygonTriggerTerm {
    std::string term;  // the key the app looks the texts up by
    std::string title;
    std::string help;
    bool operator==(const PolygonTriggerTerm&) const = default;
};

// The help beside the polygon-trigger panel and the water tool, written
// into polygon_trigger_terms once at start-up, in this order.
struct PolygonTriggerHelp {
    static std::vector<PolygonTriggerTerm> terms();
};

}  // namespace qor_editor
