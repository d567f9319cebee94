/*
 * Prepares what a check needs before it starts: user defaults chosen from a table by harness name,
 * leftovers cleared from the Maps folder, and the map from each switch to its prepare and start
 * functions. Most switches prepare with applyPresets alone, while --ui-check clears its save
 * folders first and then applies the presets. Folders are deleted through removeMapsChild, and the
 * public functions test the caller's name with isOnePathComponent before they reach it.
 */
#include "main/checks/check_switches.h"

#include <QSaveFile>
#include <QSettings>
#include <QString>
#include <system_error>

#include "main/checks/terrain_check.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"

namespace qor_app::checks {

namespace {

// The mode and pane each switch starts in; "" leaves the default alone.
struct StartScreen {
    std::string_view harness;
    std::string_view mode;
    std::string_view pane;
    bool clearsSelectedTrigger;
};

// Matched against the harness name of the request's check, not against the switch text. A harness
// without a row still gets the two folder presets.
constexpr StartScreen kStartScreens[] = {
    {"PerfHarness", "Maps", "", false},
    {"UICheck", "Maps", "Map", false},
    {"MapObjectsCheck", "Maps", "", false},
    {"ScriptsCheck", "Maps", "Map", false},
    {"TriggersCheck", "Maps", "Map", true},
    {"TriggerColorsCheck", "Maps", "Map", true},
    {"PolygonTriggersCheck", "Maps", "Map", false},
    {"WaterCheck", "Maps", "Map", false},
    {"HeightsCheck", "Maps", "Map", false},
    {"TexturesCheck", "Maps", "Map", false},
    {"PassabilityCheck", "Maps", "Map", false},
    {"NewMapCheck", "Objects", "Map", false},
    {"MapPropertiesCheck", "Maps", "Map", false},
};

// Removes a folder only when it lies directly in the Maps folder once links
// and dots are resolved.
void removeMapsChild(const std::filesystem::path& mapsFolder, const std::string& name) {
    std::error_code error;
    std::filesystem::path target = mapsFolder / name;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and is removed below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        return;
    }
    // Resolved as well, so that a Maps folder reached through a link still equals the parent of
    // its resolved child.
    std::filesystem::path resolvedMaps = std::filesystem::weakly_canonical(mapsFolder, error);
    if (error) {
        return;
    }
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        // A link is removed as a link; what it points at stays.
        std::filesystem::remove(target, error);
        return;
    }
    // Only a folder a run made goes; a file of that name is the user's.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(target, error))) {
        return;
    }
    // Comparing the resolved parent catches names that lead elsewhere: "a/.." resolves to the Maps
    // folder itself, whose parent is a different folder, so nothing is removed.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
    if (error || resolved.parent_path() != resolvedMaps) {
        return;
    }
    std::filesystem::remove_all(resolved, error);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> checkPresets(const CheckRequest& request) {
    std::vector<std::pair<std::string, std::string>> presets;
    // Both folders are read by position below, so a request with fewer than two values gets no
    // presets at all, not even the mode.
    if (!request.check || request.values.size() < 2) {
        return presets;
    }
    for (const StartScreen& screen : kStartScreens) {
        if (screen.harness != request.check->harness) {
            continue;
        }
        presets.emplace_back("editorMode", std::string(screen.mode));
        if (!screen.pane.empty()) {
            presets.emplace_back("mapPane", std::string(screen.pane));
        }
        if (screen.clearsSelectedTrigger) {
            presets.emplace_back("selectedTrigger", "");
        }
    }
    presets.emplace_back("baseGameDir", request.values[1]);
    presets.emplace_back("lastGameDir", request.values[0]);
    return presets;
}

void applyPresets(const CheckRequest& request) {
    for (const auto& [key, value] : checkPresets(request)) {
        userDefaults()->setValue(QString::fromStdString(key), QString::fromStdString(value));
    }
    userDefaults()->sync();
}

bool isOnePathComponent(std::string_view name) {
    // The empty test has to come first, because front() on an empty view is undefined.
    if (name.empty() || name == "." || name == ".." || name.front() == '.') {
        return false;
    }
    for (char c : name) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would count
        // as below 0x20 without this conversion.
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool removeMapsFolderEntry(const std::filesystem::path& mapsFolder, const std::string& name) {
    if (!isOnePathComponent(name)) {
        return false;
    }
    // removeMapsChild reports nothing back, so true means that the name was accepted, not that
    // something was removed.
    removeMapsChild(mapsFolder, name);
    return true;
}

bool isQorMapFilePath(const std::string& path) {
    std::filesystem::path file(path);
    // A bare ".qormap" is refused: std::filesystem sees a leading dot as part of the stem, so that
    // name has no extension.
    return file.is_absolute() && file.extension() == ".qormap" && isOnePathComponent(file.filename().string());
}

bool prepareSaveFolders(const std::filesystem::path& mapsFolder, const std::string& save) {
    if (!isOnePathComponent(save)) {
        return false;
    }
    removeMapsChild(mapsFolder, save);
    removeMapsChild(mapsFolder, save + "Taken");
    removeMapsChild(mapsFolder, "__EditorTest");
    std::error_code error;
    std::filesystem::path taken = mapsFolder / (save + "Taken");
    std::filesystem::create_directories(taken, error);
    if (error) {
        // The answer is about the name alone, so a folder that cannot be created still gives true.
        return true;
    }
    QSaveFile file(QString::fromStdString((taken / (save + "Taken.qormap")).string()));
    // QSaveFile puts nothing under the final name until commit, so a short write leaves no file
    // there.
    if (file.open(QIODevice::WriteOnly) && file.write("not a map", 9) == 9) {
        file.commit();
    }
    return true;
}

CheckRunners checkRunners() {
    CheckRunners runners;
    runners["--ui-check"] = CheckRunner{
        [](const CheckRequest& request) {
            // zh, base, map, template, save, app, out
            prepareSaveFolders(EditorModel::userMapsFolder(request.values[0]), request.values[4]);
            applyPresets(request);
        },
        startUiCheck};
    runners["--perf"] = CheckRunner{applyPresets, startPerf};
    runners["--ui-check-scripts"] = CheckRunner{applyPresets, startScriptsCheck};
    runners["--ui-check-mapobjects"] = CheckRunner{prepareMapObjectsCheck, startMapObjectsCheck};
    runners["--ui-check-new-map"] = CheckRunner{applyPresets, startNewMapCheck};
    runners["--ui-check-map-properties"] = CheckRunner{applyPresets, startMapPropertiesCheck};
    runners["--ui-check-heights"] = CheckRunner{applyPresets, startHeightsCheck};
    runners["--ui-check-polygons"] = CheckRunner{applyPresets, startPolygonsCheck};
    runners["--ui-check-trigger-colors"] = CheckRunner{applyPresets, startTriggerColorsCheck};
    runners["--ui-check-triggers"] = CheckRunner{applyPresets, startTriggersCheck};
    runners["--ui-check-passability"] = CheckRunner{applyPresets, startPassabilityCheck};
    runners["--ui-check-textures"] = CheckRunner{applyPresets, startTexturesCheck};
    runners["--ui-check-water"] = CheckRunner{applyPresets, startWaterCheck};
    return runners;
}

}  // namespace qor_app::checks
