#pragma once

// What a scenario switch sets up before the model and the window exist (the
// user defaults they read, the files a scenario relies on), and the runner
// table the program hands to the launch.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "main/shell/qor_editor_app.h"

namespace qor_app::checks {

// The user defaults of a switch, in the order they are set: (key, value).
std::vector<std::pair<std::string, std::string>> checkPresets(const CheckRequest& request);
void applyPresets(const CheckRequest& request);

// A name that may become one file or folder: one non-empty path component,
// no separators, colons or control characters, not "." or "..", no leading dot.
bool isOnePathComponent(std::string_view name);

// The save step of the main scenario finds a taken name: in the Maps folder,
// the folders <save>, <save>Taken and "__EditorTest" of an earlier run go, and
// <save>Taken/<save>Taken.qormap holds a file that is not a map. Only folders
// directly inside the Maps folder are touched, and only for a save name that
// is one path component; answers false (and touches nothing) otherwise.
bool prepareSaveFolders(const std::filesystem::path& mapsFolder, const std::string& save);

// Removes the folder <name> of the Maps folder with what it holds, only for a
// name that is one path component and a folder that resolves to a direct
// child of the Maps folder (a link is removed as a link). False when refused.
bool removeMapsFolderEntry(const std::filesystem::path& mapsFolder, const std::string& name);

// A path a check may remove and save over: absolute, naming a .qormap file
// whose name is one path component.
bool isQorMapFilePath(const std::string& path);

// The scenarios built so far, by switch.
CheckRunners checkRunners();

// Entry points of the scenarios, one file each.
void startUiCheck(const CheckRequest& request, EditorModel& model);
void startPerf(const CheckRequest& request, EditorModel& model);
void startScriptsCheck(const CheckRequest& request, EditorModel& model);
void prepareMapObjectsCheck(const CheckRequest& request);
void startMapObjectsCheck(const CheckRequest& request, EditorModel& model);
void startPolygonsCheck(const CheckRequest& request, EditorModel& model);
void startTriggerColorsCheck(const CheckRequest& request, EditorModel& model);
void startTriggersCheck(const CheckRequest& request, EditorModel& model);
void startNewMapCheck(const CheckRequest& request, EditorModel& model);
void startMapPropertiesCheck(const CheckRequest& request, EditorModel& model);

}  // namespace qor_app::checks
