/*
 * Supplies the help for map and trigger terms as literal rows, built anew on each call and owned
 * by the caller. Nothing is looked up in a map, the store or the game, so every call gives the
 * same rows. The texts describe behaviour that lives elsewhere, which means that a change to how
 * the editor or the game treats a term has to be carried into the wording by hand.
 */
#include "core/editor/editor_term_help.h"

namespace qor_editor {

// A row is 0, the word "map" or "triggers", a key, a title and the help text. The values are
// matched to the members by position, so swapping two neighbouring strings would still compile and
// show the wrong text.
std::vector<EditorTermRow> EditorTermHelp::terms() {
    // Some texts lean on names outside their own row. They mention commands such as
    // map.world_info.set and triggers.run_order, and the text of map_name sends the reader to the
    // title "Map strings (map.str)". Renaming any of these means editing the texts that mention it
    // too.
    return {
        EditorTermRow{0, "map", "world_info", "WorldInfo",
                      "The map's world dictionary: keys with a value each, kept in the map file's WorldInfo chunk (the engine reads it into MapObject::getWorldDict()). VededEduziru's Map Settings dialog edits it: mapName (the map's name in the map lists), compression, weather. The editor lists every key the map has and edits mapName here; any key can be set with map.world_info.set."},
        EditorTermRow{0, "map", "map_name", "Map name (mapName)",
                      "WorldInfo's mapName. It is not the name itself but the label of a string, like \"MAP:HormuzPlaytest\": the game's map list (MapCache::addMap) looks the label up like every text of the game, first in its own string table (generals.csf), then in the map's strings (map.str), and shows that string. A label found nowhere shows as MISSING: '<label>'. Without a mapName the list shows the map's file name. Give a map a label of its own with the MAP: prefix and its text under Map strings (map.str)."},
        EditorTermRow{0, "map", "list_name", "Name in the map list",
                      "What the game's map lists (Skirmish, Network, the map's preview) show for this map, worked out the way MapCache::addMap does: the string of mapName's label, else the file name (with its extension); on a map of two or more start positions (the waypoints Player_1_Start, Player_2_Start, ...) the number of them in brackets after it, \"Hormuz Playtest (2)\"."},
        EditorTermRow{0, "map", "map_str", "Map strings (map.str)",
                      "The map's own string file: for each entry a label, the text in quotes and END (GameText, parseMapStringFile). An QOR map holds it inside; an EA map has it as map.str next to the map file. The game reads it when it loads the map and looks a label up there only when its own string table (generals.csf) does not have it, so a map's label must be new: MAP:<something>. Labels are compared without case. What uses them: WorldInfo's mapName, an object's DisplayName = MAP:<object> in map.ini, and the triggers' label(\"MAP:...\") (message.all, oil.show_income). A text with letters beyond ASCII makes the file UTF-8: the editor writes the byte order mark, which tells the game so."},
        EditorTermRow{0, "triggers", "run_order", "Run order",
                      "The order in which the game runs the triggers: one list for the whole map, the order of the map file's trigger rows (QOR-TRIGGERS-DESIGN.md 9.6). Categories are only folders and do not change it. When an event happens, every trigger that is on and listens to it runs in this order, its conditions and then its actions, before the next trigger starts. In a frame the game runs the Map initialization triggers first (once, at the start), then the periodic ones that are due (time.every), each in run order; an engine event (object.did_die) runs its triggers at the moment the engine raises it, also in run order. So with Calm before Oil price, when both are due Calm lowers TensionPoints first and Oil price sees the lower value. A new trigger runs last; Earlier and Later (triggers.run_order) move it, also past triggers of other categories."},
    };
}

}  // namespace qor_editor
