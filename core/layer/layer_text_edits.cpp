/*
 * Carries out the text edits on map.str and map.ini. Each runLayerEdit overload calls one MapLayer
 * method, which checks the request, changes the layer's files and calls refresh so the derived
 * objects and notes follow the new text. The method's returned text goes into the outcome as the
 * refusal, and the message is put together beside it whether or not the edit was made.
 */
#include "core/layer/layer_text_edits.h"

#include <charconv>

#include "core/gamedata/ini_text.h"

namespace qor_editor {

namespace {

// The largest 64-bit value has 20 digits, so 24 characters are enough. to_chars writes no
// terminator, so the string is cut at result.ptr.
std::string decimal(std::size_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Printable ASCII without the quote: what a map.str label line can carry so
// that it reads back as the same label. A label line starting with "//" reads
// back as a comment, so the entry would be lost.
bool isPlainLabel(std::string_view label) {
    if (label.substr(0, 2) == "//") {
        return false;
    }
    for (char c : label) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 33 || byte > 126 || c == '"') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string MapLayer::setString(std::string_view label, std::string_view text) {
    if (label.empty()) {
        return "A string needs a label, such as MAP:MyMapName";
    }
    if (!isPlainLabel(label)) {
        return "A label is plain ASCII letters without spaces or quotes, such as MAP:MyMapName";
    }
    // The map.str reader ends an entry at END in any letter case, so "end" is refused as well.
    if (ini::equalsNoCase(label, "END")) {
        return "END ends an entry in map.str; it cannot be a label";
    }
    // The lookup ignores case while the text must match exactly, so a label that differs only in
    // case still counts as the same entry.
    const std::string* existing = files.strings.find(label);
    if (existing != nullptr && *existing == text) {
        return "map.str has " + std::string(label) + " with this text already";
    }
    files.strings.set(label, text);
    refresh();
    return "";
}

std::string MapLayer::removeString(std::string_view label) {
    if (!files.strings.remove(label)) {
        return "map.str has no " + std::string(label);
    }
    refresh();
    return "";
}

std::string MapLayer::setIni(std::string_view text) {
    files.ini = ini::Document::parse(text);
    refresh();
    return "";
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const SetMapString& edit) {
    // This must be asked before setString, which adds the label and would make every successful
    // edit look like a change of an existing entry.
    bool existed = layer.files.strings.find(edit.label) != nullptr;
    LayerEditOutcome outcome;
    outcome.refusal = layer.setString(edit.label, edit.text);
    outcome.message = "map.str: " + edit.label + (existed ? " is \"" : " added: \"") + edit.text + "\"";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const DeleteMapString& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.removeString(edit.label);
    outcome.message = "map.str: " + edit.label + " deleted";
    return outcome;
}

LayerEditOutcome runLayerEdit(MapLayer& layer, const SetMapIni& edit) {
    LayerEditOutcome outcome;
    outcome.refusal = layer.setIni(edit.text);
    // Both counts are taken after setIni, so they describe the new text and the objects rebuilt
    // from it.
    outcome.message = "map.ini: " + decimal(layer.files.ini.lines.size()) + " lines, " +
                      decimal(layer.objects.size()) + " objects";
    return outcome;
}

}  // namespace qor_editor
