/*
 * Turns the records of an object layer into JSON and back. Records with a fixed set of keys have
 * one field list each, which QOR_JSON_PAIR uses for both directions, so a key cannot differ
 * between writing and reading. LayerWeapon and Layer are written by hand because each holds an
 * optional member that leaves no key when it is unset, and the reader takes the missing key as the
 * sign of that.
 */
#include "core/agent/layer_records.h"
#include "core/agent/json_fields.h"

namespace qor_editor::agent {

// The reader of Layer takes object_count as the mark of a present summary, so that key has to stay
// in this list.
#define QOR_SUMMARY_FIELDS(F)                                                             \
    F("object_count", object_count)                                                       \
    F("errors", errors) F("warnings", warnings) F("edited", edited) F("message", message) \
        F("map_ini", map_ini) F("map_str", map_str)
#define QOR_BUTTON_FIELDS(F) F("slot", slot) F("button", button)
#define QOR_LAYER_OBJECT_FIELDS(F)                                                                    \
    F("name", name)                                                                                   \
    F("layer", layer) F("parent", parent) F("display_text", display_text) F("model", model)           \
        F("command_set", command_set) F("build_cost", build_cost) F("build_time", build_time)         \
            F("scale", scale) F("tint", tint) F("max_health", max_health) F("armor", armor)           \
                F("map_changed", map_changed) F("changed_slots", changed_slots) F("weapons", weapons) \
                    F("buttons", buttons)
#define QOR_NOTE_FIELDS(F) F("object", object) F("level", level) F("text", text)
#define QOR_CAMEO_FIELDS(F)                                                                   \
    F("image", image)                                                                         \
    F("width", width) F("height", height) F("model_pixels", model_pixels) F("models", models) \
        F("warnings", warnings) F("png_base64", png_base64)


QOR_JSON_PAIR(LayerSummary, QOR_SUMMARY_FIELDS)
QOR_JSON_PAIR(CommandSetButton, QOR_BUTTON_FIELDS)
QOR_JSON_PAIR(LayerObject, QOR_LAYER_OBJECT_FIELDS)
QOR_JSON_PAIR(LayerNote, QOR_NOTE_FIELDS)
QOR_JSON_PAIR(MapCameo, QOR_CAMEO_FIELDS)

void to_json(json& j, const LayerWeapon& v) {
    j = json::object();
    j["slot"] = v.slot;
    j["weapon"] = v.weapon;
    j["map_weapon"] = v.map_weapon;
    // An unset damage leaves no key at all. Writing null instead would make the reader's
    // get<double>() throw, since it looks only at whether the key exists.
    if (v.damage) {
        j["damage"] = *v.damage;
    }
}

void from_json(const json& j, LayerWeapon& v) {
    j.at("slot").get_to(v.slot);
    j.at("weapon").get_to(v.weapon);
    j.at("map_weapon").get_to(v.map_weapon);
    v.damage = j.contains("damage") ? std::optional<double>(j.at("damage").get<double>()) : std::nullopt;
}

void to_json(json& j, const Layer& v) {
    j = json::object();
    // Writes the summary's keys straight into the layer's own object, and does so before objects
    // and notes are set, so that nothing it does to j can drop them.
    if (v.summary) {
        to_json(j, *v.summary);
    }
    j["objects"] = v.objects;
    j["notes"] = v.notes;
}

void from_json(const json& j, Layer& v) {
    // The summary is read from the same flat object j, not from a nested one.
    v.summary =
        j.contains("object_count") ? std::optional<LayerSummary>(j.get<LayerSummary>()) : std::nullopt;
    j.at("objects").get_to(v.objects);
    j.at("notes").get_to(v.notes);
}

}  // namespace qor_editor::agent
