/*
 * Answers what triggers need to know about the open map: the start value of a predefined variable,
 * and whether an area, object type or label exists. Both classes look through the pointers and
 * callbacks they were given. One that is null or empty counts as finding nothing, so the checker
 * can run without a map.
 */
#include "core/editor/trigger_names.h"

#include <variant>

#include "core/gamedata/string_table.h"
#include "core/layer/map_strings.h"
#include "core/mapfile/map_file.h"
#include "core/qsl/catalogue.h"

namespace qor_editor {

// Gives a value only when the single key is an object_type call on one text literal, because only
// then is the object's name readable from the reference itself. Any other key, or an object the
// lookup does not find, gives nullopt.
std::optional<int32_t> MapPredefinedDefaults::defaultValue(const qsl::VariableReference& reference) const {
    if (reference.name != "DepositAmount" || reference.keys.size() != 1 || !objectLookup_) {
        return std::nullopt;
    }
    const auto* call = std::get_if<qsl::Call>(&reference.keys.front().node);
    const std::optional<uint16_t> objectType = table_.findFunction("object_type");
    if (call == nullptr || !objectType || call->function != *objectType || call->arguments.size() != 1) {
        return std::nullopt;
    }
    const auto* text = std::get_if<qsl::TextLiteral>(&call->arguments.front().node);
    if (text == nullptr) {
        return std::nullopt;
    }
    const ObjectInfo* object = objectLookup_(text->text);
    if (object == nullptr) {
        return std::nullopt;
    }
    return object->depositAmount;
}

bool EditorMapNames::hasArea(std::string_view name) const {
    if (mapFile_ == nullptr) {
        return false;
    }
    for (const MapPolygon& polygon : mapFile_->polygons) {
        if (polygon.name == name) {
            return true;
        }
    }
    return false;
}

bool EditorMapNames::hasObjectType(std::string_view name) const { return objectTypeTest_ && objectTypeTest_(name); }

bool EditorMapNames::hasLabel(std::string_view name) const {
    if (mapStrings_ != nullptr && mapStrings_->find(name) != nullptr) {
        return true;
    }
    return stringTable_ != nullptr && stringTable_->find(name) != nullptr;
}

}  // namespace qor_editor
