/*
 * Compares two copies member by member, the two counts first, so a difference there ends the
 * comparison before any list is walked.
 */
#include "core/terrain/terrain_tables.h"

namespace qor_editor {

bool TerrainTables::operator==(const TerrainTables& other) const {
    return bitmapTileCount == other.bitmapTileCount && edgeTileCount == other.edgeTileCount &&
           textureClasses == other.textureClasses && edgeClasses == other.edgeClasses &&
           blendTiles == other.blendTiles && cliffInfos == other.cliffInfos && repairs == other.repairs;
}

}  // namespace qor_editor
