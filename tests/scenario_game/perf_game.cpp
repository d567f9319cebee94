// The game the performance scenario runs on: the scenario game's Zero Hour
// folder again, in a folder of its own, with enough maps and objects that the
// map list and the object table scroll several screens. The other checks keep
// their short lists: nothing here is seen from the ZeroHour folder.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "scenario_game.h"

namespace qor_scenario {

namespace fs = std::filesystem;

namespace {

// Linked, not copied: the folder costs no disk, and files are only ever
// replaced by rename, which leaves the other name as it was.
void linkTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (entry.is_regular_file()) {
            std::error_code linked;
            fs::create_hard_link(entry.path(), target, linked);
            if (linked) {
                fs::copy_file(entry.path(), target);
            }
        }
    }
}

std::string numbered(const char* prefix, int number, int width) {
    std::string digits = std::to_string(number);
    return prefix + std::string(digits.size() < static_cast<std::size_t>(width) ? width - digits.size() : 0, '0') +
           digits;
}

std::string perfObjectsIni() {
    struct Kind {
        const char* side;
        const char* sorting;
        const char* kindOf;
    };
    static const Kind kinds[] = {{"America", "VEHICLE", "SELECTABLE VEHICLE CAN_ATTACK"},
                                 {"China", "INFANTRY", "SELECTABLE INFANTRY"},
                                 {"GLA", "STRUCTURE", "STRUCTURE SELECTABLE IMMOBILE"},
                                 {"Civilian", "SHRUBBERY", "IMMOBILE"}};
    qor_test::IniWriter objects;
    for (int i = 1; i <= kPerfObjectCount; ++i) {
        const Kind& kind = kinds[i % 4];
        objects.object({.name = numbered("PerfObject", i, 4),
                        .fields = {{"Side", kind.side},
                                   {"EditorSorting", kind.sorting},
                                   {"KindOf", kind.kindOf},
                                   {"BuildCost", std::to_string(100 + i % 40 * 25)}},
                        .model = "TANK",
                        .maxHealth = 100.0 + i % 7 * 50});
    }
    return objects.text();
}

}  // namespace

void writePerfGame(const ScenarioGame& game) {
    linkTree(game.zeroHour, game.perfZeroHour);
    const fs::path ini = game.perfZeroHour / "Data" / "INI" / "Object" / "PerfObjects.ini";
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out << perfObjectsIni();
    if (!out) {
        throw std::runtime_error("cannot write " + ini.string());
    }
    out.close();
    for (int i = 1; i <= kPerfMapCount; ++i) {
        const std::string name = numbered("PerfMap", i, 3);
        writeScenarioMap(game.perfZeroHour / "Maps" / name / (name + ".map"),
                         neutralMapSpec("Perf Map " + std::to_string(i), 24, static_cast<std::uint32_t>(i)));
    }
}

}  // namespace qor_scenario
