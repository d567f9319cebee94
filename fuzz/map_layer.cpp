// The map's own side files on any bytes. map.str: parse, render, parse again
// must give the same model and the input back. The layer: map.ini and map.str
// loaded without a game (split at the first NUL byte, else in half), then
// every lookup run over what came out. Nothing here throws for content.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/layer/map_layer.h"
#include "core/layer/map_strings.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "map_layer: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void checkStrings(std::string_view bytes) {
    using qor_editor::MapStrings;
    const MapStrings strings = MapStrings::parse(bytes);
    const std::string rendered = strings.render();
    if (rendered != bytes) {
        finding("map.str does not render back byte for byte", bytes);
    }
    const MapStrings again = MapStrings::parse(rendered);
    if (!(again == strings)) {
        finding("rendered map.str parses to a different model", bytes);
    }
    for (const MapStrings::Part& part : strings.parts) {
        if (part.label.empty()) {
            continue;
        }
        const std::string* text = strings.find(part.label);
        if (text == nullptr) {
            finding("a label read from map.str is not found", bytes);
        }
    }
}

void checkLayer(std::string_view iniText, std::string_view stringsText) {
    qor_editor::MapLayer layer;
    layer.load(iniText, stringsText);
    const std::optional<std::string> ini = layer.iniText();
    if (!ini || *ini != iniText) {
        finding("map.ini does not render back byte for byte", iniText);
    }
    const std::optional<std::string> strings = layer.stringsText();
    if (!strings || *strings != stringsText) {
        finding("map.str does not render back byte for byte", stringsText);
    }
    for (const qor_editor::LayerObject& object : layer.objects) {
        if (layer.find(object.name) == nullptr) {
            finding("a listed object is not found by its name", iniText);
        }
        layer.effective(object.name);
        layer.anyObject(object.name);
        layer.isGameObject(object.name);
        layer.text(object.info.displayName);
        for (const std::string& slot : object.slots) {
            layer.button(slot);
        }
        for (const qor_editor::LayerObject::Weapon& weapon : object.weapons) {
            layer.weapon(weapon.name);
        }
        layer.commandSet(object.info.commandSet);
        if (object.line > 0) {
            std::size_t lines = 0;
            layer.walk(static_cast<std::size_t>(object.line - 1), [&](const auto&) { ++lines; });
            if (lines == 0) {
                finding("an object's block walks no lines", iniText);
            }
        }
    }
    // Past the end walks nothing and must not read out of range.
    layer.walk(layer.files.ini.lines.size(), [&](const auto&) { finding("walk past the end", iniText); });
    layer.refresh();
    layer.clear();
    if (!layer.empty()) {
        finding("a cleared layer is not empty", iniText);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkStrings(input);

    const std::size_t nul = input.find('\0');
    const std::size_t split = nul == std::string_view::npos ? size / 2 : nul;
    const std::string_view iniText = input.substr(0, split);
    const std::string_view stringsText =
        input.substr(nul == std::string_view::npos ? split : split + 1);
    checkLayer(iniText, stringsText);
    return 0;
}
