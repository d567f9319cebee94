#include "object_screen_objects.h"

#include <fstream>
#include <stdexcept>

#include "fixtures/ini_builder.h"
#include "fixtures/w3d_builder.h"

namespace qor_scenario {

namespace {

void writeLoose(const ScenarioGame& game, const std::string& relative, const std::string& bytes) {
    std::filesystem::path path = game.zeroHour / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

void writeObjectScreenObjects(const ScenarioGame& game) {
    qor_test::IniWriter objects;
    objects.object({.name = kRangerName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "INFANTRY"}, {"KindOf", "SELECTABLE INFANTRY"}},
                    .model = kRangerModel,
                    .maxHealth = 180});
    objects.object({.name = kGunshipName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "VEHICLE"}, {"KindOf", "SELECTABLE AIRCRAFT"}},
                    .model = kGunshipModel,
                    .maxHealth = 900});
    objects.object({.name = kCannonName,
                    .fields = {{"Side", "America"}, {"EditorSorting", "SYSTEM"}, {"KindOf", "IMMOBILE"}},
                    .model = kCannonModel});
    writeLoose(game, "Data/INI/Object/ObjectScreenUnits.ini", objects.text());
    for (const qor_test::FixtureFile& file : qor_test::w3dGridFiles(kGunshipTriangles)) {
        writeLoose(game, file.path, file.bytes);
    }
}

}  // namespace qor_scenario
