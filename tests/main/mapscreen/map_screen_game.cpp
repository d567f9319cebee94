/*
 * Fills the given folder with the sample INI, then adds loose map and texture files through one
 * builder.
 */
#include "map_screen_game.h"

#include <string>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/texture_builder.h"

namespace qor_app_test {

void writeMapScreenGame(const std::filesystem::path& gameDir) {
    qor_test::writeSampleGameIni(gameDir);
    std::string map = qor_test::buildMap(qor_test::sampleMapSpec());
    qor_test::GameFolderBuilder game(gameDir);
    // Both maps hold the same bytes, so tests tell them apart by these names alone.
    game.loose("Maps/Alpine Assault/Alpine Assault.map", map);
    game.loose("Maps/Tournament Desert/Tournament Desert.map", map);
    game.loose("Art/Terrain/SampleGrass.tga", qor_test::tgaFile(qor_test::makeImage(64, 64, {0x3c8c3cff})));
    // Tests paint SampleRock as a texture the open map lacks.
    game.loose("Art/Terrain/SampleRock.tga", qor_test::tgaFile(qor_test::makeImage(64, 64, {0x808080ff})));
}

}  // namespace qor_app_test
