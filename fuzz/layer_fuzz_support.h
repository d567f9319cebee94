/*
 * Reports a failed check by printing it to stderr and aborting, which the fuzzer records as a
 * crash. A target hands its objects and catalogue to gameAccess, gives the result to a layer, and
 * calls checkDocument after an edit.
 */
#pragma once

// What the map layer's fuzz targets share: the game access over a small game
// built in code, and the check that an edited map.ini reads back as it is.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/game_catalogue.h"
#include "core/gamedata/ini_document.h"
#include "core/gamedata/ini_text.h"
#include "core/layer/map_layer.h"

namespace layer_fuzz {

[[noreturn]] inline void finding(const char* target, const char* what, std::string_view name,
                                 std::string_view text) {
    // The views need not end in a NUL, so their lengths are passed as precision.
    std::fprintf(stderr, "%s: %s (%.*s)\n%.*s\n", target, what, static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

// The result points at both arguments and copies neither, so they must outlive it and each layer
// using it.
inline qor_editor::MapLayer::Game gameAccess(const std::vector<qor_editor::ObjectInfo>& objects,
                                             const qor_editor::GameCatalog& catalog) {
    qor_editor::MapLayer::Game game;
    game.catalog = &catalog;
    game.gameObjects = &objects;
    game.findObject = [&objects](std::string_view name) -> const qor_editor::ObjectInfo* {
        for (const qor_editor::ObjectInfo& info : objects) {
            // The first match wins, ignoring case.
            if (qor_editor::ini::equalsNoCase(info.name, name)) {
                return &info;
            }
        }
        return nullptr;
    };
    return game;
}

inline void checkDocument(const char* target, const qor_editor::MapLayer& layer, const char* edit,
                          std::string_view name) {
    const qor_editor::ini::Document& doc = layer.files.ini;
    for (const qor_editor::ini::Document::Line& line : doc.lines) {
        if (line.text.find('\n') != std::string::npos) {
            finding(target, "a line holds a line feed", name, edit);
        }
    }
    const std::string text = doc.render();
    const qor_editor::ini::Document again = qor_editor::ini::Document::parse(text);
    // The line count is compared too, since equal text could still be divided into lines
    // differently.
    if (again.render() != text || again.lines.size() != doc.lines.size()) {
        finding(target, "the edited map.ini does not read back as it is", name, text);
    }
}

}  // namespace layer_fuzz
