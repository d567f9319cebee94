#pragma once

// Where the app finds the game and keeps its own files on this platform:
//   store folder      <XDG data>/QOR Editor (holds editor.sqlite)
//   user defaults     QSettings "QOR Editor" (<XDG config>/QOR Editor/QOR Editor.conf)
//   game settings     <XDG config>/QOR/Settings.ini ([GameData] ZeroHourPath=...)
//   fallback game     ~/Varnix/GeneralsZH
//   user Maps folder  <XDG data>/Varnix/GeneralsZH/Maps or .../Generals/Maps
// Nothing here asks the user or talks to the core.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QSettings;

namespace qor_app {

// The user defaults of the app, in one place so the model and the window share them.
inline constexpr const char* kLastGameDirKey = "lastGameDir";
inline constexpr const char* kBaseGameDirKey = "baseGameDir";
QSettings* userDefaults();

namespace game_folders {

std::filesystem::path homeFolder();
std::filesystem::path storeFolder();
std::filesystem::path storeFile();
std::filesystem::path qorSettingsFile();
std::filesystem::path fallbackGameDir();

// Some entry directly inside the folder ends with ".big", case ignored; a
// folder that cannot be listed holds nothing.
bool holdsBigFiles(const std::filesystem::path& folder);

// The forgiving INI scan for [GameData] ZeroHourPath.
std::optional<std::string> zeroHourPath(std::string_view settingsText);
std::optional<std::string> rememberedGameDir(const std::filesystem::path& settingsFile);

// First hit: "lastGameDir" when it exists, the game's settings file, the
// fallback folder when it exists.
std::optional<std::string> initialGameDir();
std::optional<std::string> baseGameDir(const std::string& zeroHourDir);
std::filesystem::path userMapsFolder(const std::string& gameDir);

// A scripted run must never be interrupted by the folder prompt.
bool isAutomated(const std::vector<std::string>& arguments);
bool isAutomated();

}  // namespace game_folders
}  // namespace qor_app
