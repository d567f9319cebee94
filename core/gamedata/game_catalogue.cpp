/*
 * Fills the catalogue from the game's INI files through a line scanner, then loads the string
 * table. read() clears old data and takes the files in a fixed order; where a kind has a default
 * file, that one comes first. Blocks with fields go through readDefinitions into maps, while
 * armor, special power and upgrade blocks only give their names through readNames. readBlockLines
 * uses the file and line kept in a Source to fetch the raw text of a block again.
 */
#include "core/gamedata/game_catalogue.h"

#include "core/gamedata/game_files.h"
#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/ini_text.h"

namespace qor_editor {

namespace {

constexpr std::string_view kCommandSetFile = "data/ini/commandset.ini";

// An empty file counts as absent. Clearing text first keeps the contents of the previous file from
// being parsed again.
bool readText(const GameCatalog::FileReader& readFile, std::string_view key, std::string& text) {
    text.clear();
    return readFile(key, text) && !text.empty();
}

// Feeds the lines of every top-level block whose keyword equals keyword
// exactly to its entry of the map: an entry of the same name is reset, so a
// later definition replaces an earlier one whole.
template <class Info, class ReadLine>
void readDefinitions(std::string_view text, std::string_view path, std::string_view keyword,
                     std::map<std::string, Info>& entries, ReadLine readLine) {
    ini::Scanner scanner;
    Info* current = nullptr;
    std::int32_t number = 0;
    ini::forEachTextLine(text, [&](std::string_view lineText, ini::LineEnd end) {
        ini::LineView view = scanner.classify(lineText, ++number, end);
        if (view.depth == 0 && view.kind == ini::kOpenerLine) {
            // A new top-level opener closes the block before it even when its End is missing, so
            // its lines cannot leak into the old entry.
            current = nullptr;
            // Case matters here, unlike for the field keys inside the block.
            if (view.key == keyword) {
                std::string name(ini::firstWord(view.value));
                // References into a std::map stay valid when other entries are added, so current
                // can point at this one while the block is read.
                Info& entry = entries[name];
                entry = Info{};
                entry.name = std::move(name);
                entry.source = Source{std::string(path), view.line};
                current = &entry;
            }
            return;
        }
        if (view.depth == 0 && view.kind == ini::kEndLine) {
            current = nullptr;
            return;
        }
        // Nested lines are passed on too; the line readers skip them by depth.
        if (current != nullptr) {
            readLine(*current, view);
        }
    });
}

// Names are appended in file order without removing duplicates, so one defined in both the default
// and the main file appears twice.
void readNames(std::string_view text, std::string_view keyword, std::vector<std::string>& names) {
    ini::Scanner scanner;
    std::int32_t number = 0;
    ini::forEachTextLine(text, [&](std::string_view lineText, ini::LineEnd end) {
        ini::LineView view = scanner.classify(lineText, ++number, end);
        if (view.depth == 0 && view.kind == ini::kOpenerLine && view.key == keyword) {
            names.emplace_back(ini::firstWord(view.value));
        }
    });
}

}  // namespace

void GameCatalog::clear() {
    buttons.clear();
    commandSets.clear();
    weapons.clear();
    armors.clear();
    specialPowers.clear();
    upgrades.clear();
    strings = StringTable();
}

bool GameCatalog::read(const GameFiles& files, std::vector<std::string>& warnings) {
    return read([&files](std::string_view key, std::string& out) { return files.read(key, out); },
                warnings);
}

bool GameCatalog::read(const FileReader& readFile, std::vector<std::string>& warnings) {
    clear();
    std::string text;
    // The order decides which definition wins: a button in both files ends up with only the fields
    // of the second, not a mix of the two.
    for (std::string_view path : {"data/ini/default/commandbutton.ini", "data/ini/commandbutton.ini"}) {
        if (readText(readFile, path, text)) {
            readDefinitions(text, path, "CommandButton", buttons, readButtonLine);
        }
    }
    text.clear();
    // Calls readFile directly, not readText, so that a file that is readable but empty gives no
    // warning.
    if (readFile(kCommandSetFile, text)) {
        readDefinitions(text, kCommandSetFile, "CommandSet", commandSets, readCommandSetLine);
    } else {
        warnings.push_back(std::string(kCommandSetFile) + ": cannot read");
    }
    for (std::string_view path : {"data/ini/default/weapon.ini", "data/ini/weapon.ini"}) {
        if (readText(readFile, path, text)) {
            readDefinitions(text, path, "Weapon", weapons, readWeaponLine);
        }
    }
    struct NameFile {
        std::string_view path;
        std::string_view keyword;
        std::vector<std::string>* names;
    };
    const NameFile nameFiles[] = {
        {"data/ini/default/armor.ini", "Armor", &armors},
        {"data/ini/armor.ini", "Armor", &armors},
        {"data/ini/default/specialpower.ini", "SpecialPower", &specialPowers},
        {"data/ini/specialpower.ini", "SpecialPower", &specialPowers},
        {"data/ini/default/upgrade.ini", "Upgrade", &upgrades},
        {"data/ini/upgrade.ini", "Upgrade", &upgrades},
    };
    for (const NameFile& file : nameFiles) {
        if (readText(readFile, file.path, text)) {
            readNames(text, file.keyword, *file.names);
        }
    }
    text.clear();
    // A false result concerns the string table only; the buttons, sets, weapons and names read
    // above stay in place.
    if (!readFile("data/english/generals.csf", text)) {
        return false;
    }
    return strings.read(text);
}

std::vector<std::string> readBlockLines(std::string_view text, std::int32_t line) {
    std::vector<std::string> lines;
    ini::Scanner scanner;
    bool collecting = false;
    bool done = false;
    // Raised before each line is classified, so the first line is 1, the same count that
    // readDefinitions stores in Source.
    std::int32_t number = 0;
    ini::forEachTextLine(text, [&](std::string_view lineText, ini::LineEnd end) {
        ini::LineView view = scanner.classify(lineText, ++number, end);
        // The walk goes on to the end of the text, so this flag keeps lines after the block out of
        // the result.
        if (done) {
            return;
        }
        bool topOpener = view.depth == 0 && view.kind == ini::kOpenerLine;
        if (!collecting) {
            // The opener must sit exactly on the requested line. If the text has changed and the
            // block has moved, the result is empty or the block that now opens there.
            if (view.line == line && topOpener) {
                collecting = true;
                lines.emplace_back(lineText);
            }
            return;
        }
        // Tested before the line is added, so the opener of the next block is left out, while a
        // top-level End below is kept.
        if (topOpener) {
            done = true;
            return;
        }
        lines.emplace_back(lineText);
        if (view.depth == 0 && view.kind == ini::kEndLine) {
            done = true;
        }
    });
    return lines;
}

std::vector<std::string> readBlockLines(const GameFiles& files, const Source& source) {
    // A default-made record has no source file, so there is nothing to look up.
    if (source.file.empty()) {
        return {};
    }
    std::string text;
    if (!files.read(source.file, text) || text.empty()) {
        return {};
    }
    return readBlockLines(text, source.line);
}

}  // namespace qor_editor
