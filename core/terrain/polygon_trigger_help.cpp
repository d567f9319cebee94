/*
 * Supplies the help texts for polygon triggers and water areas as a fixed list of key, title and
 * text, in display order. The whole list is one braced initializer of string literals, so it reads
 * no input, keeps no state and gives equal content on every call. It starts with the general term,
 * goes on to the kinds of area and their fields, then to the water tool with its fill and height,
 * and ends with the id. Later entries lean on words explained earlier, so a new one belongs after
 * the terms it uses.
 */
#include "core/terrain/polygon_trigger_help.h"

namespace qor_editor {

// Builds a new vector on every call and returns it by value, so the caller owns its copy and may
// change it freely. The first string of each entry is the lookup key: changing one cuts the app
// off from that text, while titles and help can be reworded without touching any lookup. The ten
// keys differ from each other, and a new one must too.
std::vector<PolygonTriggerTerm> PolygonTriggerHelp::terms() {
    // Each entry fills term, title and help by position; all three are strings, so swapped ones
    // would still compile. Neighbouring literals are joined with nothing between them, which is
    // why a piece that breaks between words ends in a space. Figures in the texts are plain words,
    // not taken from constants, so they must be kept in step by hand: the ground's top of 159.375
    // is 255 steps of 0.625, and 159 is the largest whole number under it.
    return {
        {"polygon_trigger", "Polygon trigger",
         "A named outline on the map: the engine's PolygonTrigger, saved in the map's PolygonTriggers chunk with an "
         "id, a name and its points (whole world units: x, y and a height). The game uses it three ways: scripts and "
         "QOR triggers ask whether objects are inside it (the scripts call it a trigger area, the triggers "
         "area(\"Name\")); with the water flag it is a water area; with the river flag too, a river. A point is "
         "inside when a line from it crosses the outline an odd number of times (PolygonTrigger::pointInTrigger), so "
         "it needs three points or more. The game finds one by its name and takes the first of that name "
         "(TerrainLogic::getTriggerAreaByName), so a name is used once: like VededEduziru, not by another polygon "
         "trigger or a waypoint."},
        {"area", "Area",
         "A polygon trigger without the water flag. Only scripts and triggers use it (\"is inside area\", "
         "area(\"Name\")); the game does not draw it."},
        {"water", "Water area",
         "A polygon trigger with the water flag (m_isWaterArea): the game draws water over it, flat at the height of "
         "its first point (W3DWater's renderWater). A point is in the water when the ground there is below that "
         "height (TerrainLogic::isUnderwater; where water areas overlap, the highest counts), so the coast is where "
         "the ground rises above the water, not the outline: one water area may cover a whole sea and its islands "
         "stay dry. The pathfinder makes a cell water when a corner of it is under water (CELL_WATER): a unit whose "
         "Locomotor has only GROUND surfaces cannot go there, one with WATER (a boat, a hovercraft) can. Scripts can "
         "still ask what is inside it. The Water tool makes them; its points can be moved and keep the water's "
         "height."},
        {"river", "River",
         "A water area with the river flag too (m_isRiver): the game draws it as a flowing river (W3DWater's "
         "drawRiverWater), its points being the two banks in VededEduziru's river layout, each at its own height, the "
         "water flowing from the river start. Shown, not changed here."},
        {"river_start", "River start",
         "m_riverStart: the point where a river's water starts (W3DWater's drawRiverWater counts the banks from it). "
         "Used only when the river flag is set."},
        {"layer", "Layer",
         "m_layerName (saved since Zero Hour): VededEduziru's layer, to show and hide groups of things there. The "
         "game does not use it. Kept as it is; new ones have none."},
        {"water_tool", "Water tool",
         "Makes water areas, like VededEduziru's water tool. Area: right-click the outline's points, then the first "
         "one again (or Close); every point gets the tool's height. Fill: right-click ground that is under the tool's "
         "height, and the outline is traced where the water meets the ground around it. With the tool the water "
         "areas are drawn and a click selects one; drag its points to change the outline."},
        {"water_fill", "Water fill",
         "VededEduziru's fill (WaterTool::fillTheArea): from the click it goes west to the first ground above the "
         "water, then follows the line where the water's height meets the terrain all around, cell by cell, along "
         "the map's edge where the water reaches it. The points are about 20 units apart (VededEduziru's spacing). "
         "It finds one connected body of water; a lake behind a ridge needs a fill of its own."},
        {"water_height", "Water height",
         "The height of a water area's surface in world units (0 to 159; the ground goes from 0 to 159.375 in steps "
         "of 0.625). The map file keeps a height on every point, whole numbers; the game uses the first point's "
         "(TerrainLogic::getWaterHeight), and VededEduziru gives them all the same, as the editor does. Raising it "
         "floods more of the ground around; lowering it brings the coast in."},
        {"id", "Id",
         "m_triggerID: a whole number of its own on the map; a saved game refers to the polygon triggers by it "
         "(GameLogic::xfer). A new one gets one past the largest."},
    };
}

}  // namespace qor_editor
