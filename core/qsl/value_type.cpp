/*
 * Finds a type word's index in valueTypeNames and casts it, so that table must follow ValueType's
 * numbering.
 */
#include "core/qsl/value_type.h"

#include "core/qsl/name_tables.h"

namespace qsl {

std::optional<ValueType> valueTypeFromName(std::string_view word) {
    for (std::size_t i = 0; i < valueTypeNames.size(); ++i) {
        if (valueTypeNames[i] == word) {
            return static_cast<ValueType>(i);
        }
    }
    return std::nullopt;
}

}  // namespace qsl
