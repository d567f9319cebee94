#pragma once

#include <cstdint>
#include <vector>

#include "core/qsl/error.h"
#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;
class MapNames;

struct CheckOptions {
    // 0 Zero Hour, 1 the base game Generals: the bit of FunctionEntry::games
    // and PredefinedVariableEntry::games that must be set.
    uint8_t game = 0;
    // Not owned; null: every name exists.
    const MapNames* names = nullptr;
    // Not owned; null: the built-in catalogue. Must be the table the set was
    // parsed with.
    const FunctionTable* functions = nullptr;
};

// Types, names and constants of a parsed trigger set. Every problem is one
// Error, in the order found; the set is never changed. A call id that the
// table lacks throws the table's std::out_of_range (a set parsed against
// another table is a programming error, not bad text).
class Checker {
public:
    std::vector<Error> check(const TriggerMap& map, const CheckOptions& options = {}) const;
};

}  // namespace qsl
