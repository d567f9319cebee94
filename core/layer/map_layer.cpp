/*
 * Holds the map's text files as a current and a saved unit and answers lookups by name. Loading,
 * restoring or changing the game ends in refresh, so the derived maps match the files again. Most
 * lookups try the map's own entries first and then fall back to the game's data, which may not be
 * set.
 */
#include "core/layer/map_layer.h"

#include <utility>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_text.h"

namespace qor_editor {

namespace {

// Builds a std::string key for the search and gives a pointer into the map itself, or null, so
// callers can chain a fallback without copying the record.
template <class Map>
const typename Map::mapped_type* entryOf(const Map& map, std::string_view name) {
    auto it = map.find(std::string(name));
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void MapLayer::setGame(Game access) {
    game = std::move(access);
    refresh();
}

void MapLayer::load(std::optional<std::string_view> iniText, std::optional<std::string_view> stringsText) {
    // Presence is kept apart from content: a file that was there but empty is still written back,
    // while an absent one is not.
    hasIni = iniText.has_value();
    hasStrings = stringsText.has_value();
    files.ini = ini::Document::parse(iniText.value_or(std::string_view()));
    files.strings = MapStrings::parse(stringsText.value_or(std::string_view()));
    // Triggers from the earlier map are dropped here, so loadTriggers has to run after load.
    files.triggers.clear();
    // Taken once all three texts are in place, so the current and saved units start out equal.
    savedFiles = files;
    refresh();
}

void MapLayer::loadTriggers(std::string_view text) {
    files.triggers.assign(text);
    savedFiles.triggers.assign(text);
}

void MapLayer::setTriggers(std::string_view text) {
    // Changes the current unit alone, so files and savedFiles can now differ.
    files.triggers.assign(text);
}

void MapLayer::clear() {
    load(std::nullopt, std::nullopt);
}

void MapLayer::restore(const LayerFiles& unit) {
    files = unit;
    refresh();
}

std::optional<std::string> MapLayer::iniText() const {
    // Lines added to a map that had no map.ini make the file appear. A file that was loaded is
    // still rendered after its last line is gone.
    if (hasIni || !files.ini.lines.empty()) {
        return files.ini.render();
    }
    return std::nullopt;
}

std::optional<std::string> MapLayer::stringsText() const {
    if (hasStrings || !files.strings.empty()) {
        return files.strings.render();
    }
    return std::nullopt;
}

bool MapLayer::empty() const {
    return files.ini.lines.empty() && files.strings.empty();
}

const LayerObject* MapLayer::find(std::string_view name) const {
    for (const LayerObject& object : objects) {
        if (object.name == name) {
            return &object;
        }
    }
    return nullptr;
}

const ObjectInfo* MapLayer::effective(std::string_view name) const {
    return entryOf(effectiveObjects, name);
}

const ObjectInfo* MapLayer::gameObject(std::string_view name) const {
    // Calling an empty std::function throws, so the finder is tested first.
    return game.findObject ? game.findObject(name) : nullptr;
}

const ObjectInfo* MapLayer::anyObject(std::string_view name) const {
    // The map's own name must match in exact case. A name in another case therefore goes on to the
    // game's finder, which ignores case.
    if (const ObjectInfo* own = effective(name)) {
        return own;
    }
    return gameObject(name);
}

bool MapLayer::isGameObject(std::string_view name) const {
    // This name is answered with false even when the game's finder knows it.
    if (name == "DefaultThingTemplate" || !game.findObject) {
        return false;
    }
    return game.findObject(name) != nullptr;
}

const ButtonInfo* MapLayer::button(std::string_view name) const {
    if (const ButtonInfo* own = entryOf(buttons, name)) {
        return own;
    }
    return game.catalog ? entryOf(game.catalog->buttons, name) : nullptr;
}

const WeaponInfo* MapLayer::weapon(std::string_view name) const {
    if (const WeaponInfo* own = entryOf(weapons, name)) {
        return own;
    }
    return game.catalog ? entryOf(game.catalog->weapons, name) : nullptr;
}

const CommandSetInfo* MapLayer::commandSet(std::string_view name) const {
    if (const CommandSetInfo* own = entryOf(commandSets, name)) {
        return own;
    }
    return game.catalog ? entryOf(game.catalog->commandSets, name) : nullptr;
}

const std::string* MapLayer::text(std::string_view label) const {
    if (label.empty()) {
        return nullptr;
    }
    if (const std::string* own = files.strings.find(label)) {
        return own;
    }
    return game.catalog ? game.catalog->strings.find(label) : nullptr;
}

void MapLayer::walk(std::size_t index, const std::function<void(const ini::LineView&)>& fn) const {
    const std::vector<ini::Document::Line>& lines = files.ini.lines;
    if (index >= lines.size()) {
        return;
    }
    std::size_t end = files.ini.blockEnd(index);
    std::size_t last = end < lines.size() && lines[end].kind == ini::kEndLine ? end + 1 : end;
    for (std::size_t i = index; i < last; ++i) {
        const ini::Document::Line& line = lines[i];
        ini::LineView view;
        view.line = static_cast<std::int32_t>(i + 1);
        view.kind = line.kind;
        view.depth = line.depth;
        view.text = line.text;
        view.lineEnd = line.lineEnd;
        view.recovered = line.recovered;
        // A blank line has nothing to split, so its key and value stay as the view was created.
        if (line.kind != ini::kBlankLine) {
            ini::splitLine(ini::trim(ini::stripComment(line.text)), view.key, view.value);
        }
        fn(view);
    }
}

}  // namespace qor_editor
