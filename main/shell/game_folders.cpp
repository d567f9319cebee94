/*
 * Finds the game's folders and the app's own by trying stored choices, the game's settings file
 * and fixed locations in turn. Each lookup returns the first candidate that passes its check, and
 * an empty optional when none does. File system errors met while probing count as "not there"
 * instead of being thrown, so a stale setting or an unreadable folder just leads to the next
 * candidate. File names, section names and keys are lowered before they are compared, which makes
 * those matches ignore case.
 */
#include "main/shell/game_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qor_app {

// Created on the first call and kept for the life of the process; callers share the pointer and
// must not delete it.
QSettings* userDefaults() {
    // One object for the process: QSettings is reentrant, and the model and the
    // window both run on the main thread.
    static QSettings* settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("QOR Editor"), QStringLiteral("QOR Editor"));
    return settings;
}

namespace game_folders {
namespace {

std::filesystem::path fromQt(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Returns a view into the caller's text, so that text must outlive the result. Text made only of
// blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The empty path is ruled out first, and the error_code overload turns a failed lookup into false.
// A plain file passes as well as a folder.
bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(std::filesystem::path(path), error);
}

// A stored path that no longer exists is treated like an unset key, but the setting itself is left
// as it is.
std::optional<std::string> storedFolder(const char* key) {
    QVariant value = userDefaults()->value(QString::fromLatin1(key));
    if (!value.isValid()) {
        return std::nullopt;
    }
    std::string path = value.toString().toStdString();
    if (!exists(path)) {
        return std::nullopt;
    }
    return path;
}

// Lists direct entries only, subfolders included by name. If listing fails partway, the names
// gathered so far are returned.
std::vector<std::string> loweredEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return names;
    }
    for (auto end = std::filesystem::directory_iterator(); it != end; it.increment(error)) {
        if (error) {
            break;
        }
        names.push_back(lowered(it->path().filename().string()));
    }
    return names;
}

bool endsWith(std::string_view text, std::string_view tail) {
    // The size test must come first: with a text shorter than the tail the subtraction would wrap
    // and substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The settings file is small; anything larger than this is not ours.
constexpr std::uintmax_t kSettingsFileCap = 1 << 20;

}  // namespace

std::filesystem::path homeFolder() {
    return fromQt(QDir::homePath());
}

std::filesystem::path storeFolder() {
    return fromQt(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "QOR Editor";
}

std::filesystem::path storeFile() {
    return storeFolder() / "editor.sqlite";
}

std::filesystem::path qorSettingsFile() {
    return fromQt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) / "QOR" /
           "Settings.ini";
}

std::filesystem::path fallbackGameDir() {
    return homeFolder() / "Varnix" / "GeneralsZH";
}

bool holdsBigFiles(const std::filesystem::path& folder) {
    auto names = loweredEntryNames(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return endsWith(name, ".big"); });
}

// Only lines under a [GameData] header count, and any other header switches the matching off
// again. The first non-empty value wins; an empty one is passed over and the scan goes on.
std::optional<std::string> zeroHourPath(std::string_view text) {
    bool inSection = false;
    while (true) {
        std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            inSection = lowered(trimmed(line.substr(1, line.size() - 2))) == "gamedata";
        } else if (inSection) {
            // Splits at the first equals sign, so "ZeroHourPath = /a=b" gives "/a=b".
            std::size_t equals = line.find('=');
            if (equals != std::string_view::npos &&
                lowered(trimmed(line.substr(0, equals))) == "zerohourpath") {
                std::string_view value = trimmed(line.substr(equals + 1));
                if (!value.empty()) {
                    return std::string(value);
                }
            }
        }
        // Tested after the line was handled, so a last line without a newline still counts.
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        text.remove_prefix(end + 1);
    }
}

std::optional<std::string> rememberedGameDir(const std::filesystem::path& settingsFile) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(settingsFile, error)) {
        return std::nullopt;
    }
    std::uintmax_t size = std::filesystem::file_size(settingsFile, error);
    // The cap is 1 << 20, or 1048576 bytes; a file of exactly that size is still read.
    if (error || size > kSettingsFileCap) {
        return std::nullopt;
    }
    std::ifstream in(settingsFile, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto path = zeroHourPath(text.str());
    // Stricter than a stored choice: the folder must hold a .big file, not merely exist.
    if (!path || !holdsBigFiles(std::filesystem::path(*path))) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> initialGameDir() {
    if (auto last = storedFolder(kLastGameDirKey)) {
        return last;
    }
    if (auto remembered = rememberedGameDir(qorSettingsFile())) {
        return remembered;
    }
    std::string fallback = fallbackGameDir().string();
    if (exists(fallback)) {
        return fallback;
    }
    return std::nullopt;
}

// The user's stored choice only has to exist, while the guessed folders must hold .big files. For
// "/games/ZH" the guesses are "/games/ZH/ZH_Generals", then "/games/Generals", then
// "/games/Command and Conquer Generals".
std::optional<std::string> baseGameDir(const std::string& zeroHourDir) {
    if (auto chosen = storedFolder(kBaseGameDirKey)) {
        return chosen;
    }
    std::filesystem::path zh(zeroHourDir);
    std::filesystem::path parent = zh.parent_path();
    for (const auto& candidate :
         {zh / "ZH_Generals", parent / "Generals", parent / "Command and Conquer Generals"}) {
        if (holdsBigFiles(candidate)) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

std::filesystem::path userMapsFolder(const std::string& gameDir) {
    auto names = loweredEntryNames(std::filesystem::path(gameDir));
    bool zeroHour =
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return endsWith(n, "zh.big"); });
    bool anyBig =
        std::any_of(names.begin(), names.end(), [](const std::string& n) { return endsWith(n, ".big"); });
    // A name such as "inizh.big" selects GeneralsZH, and a folder with only "ini.big" selects
    // Generals. A folder with no .big files, or one that cannot be listed, falls to GeneralsZH.
    const char* variant = (zeroHour || !anyBig) ? "GeneralsZH" : "Generals";
    return fromQt(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) / "Varnix" /
           variant / "Maps";
}

// Starts at 1 to skip the program name. Any argument beginning with two dashes is enough, a single
// dash is not, and the environment variable must be exactly "1".
bool isAutomated(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].rfind("--", 0) == 0) {
            return true;
        }
    }
    const char* agent = std::getenv("QOR_EDITOR_AGENT");
    return agent != nullptr && std::string_view(agent) == "1";
}

bool isAutomated() {
    std::vector<std::string> arguments;
    // Without an application object the list stays empty, and the environment variable alone
    // decides.
    if (QCoreApplication::instance() != nullptr) {
        for (const QString& argument : QCoreApplication::arguments()) {
            arguments.push_back(argument.toStdString());
        }
    }
    return isAutomated(arguments);
}

}  // namespace game_folders
}  // namespace qor_app
