/*
 * Supplies the fixed help rows of the passability tool, under the group "terrain": the brush, its
 * mode and the overlay.
 */
#include "core/terrain/passability_help.h"

namespace qor_editor {

// The texts repeat rules held elsewhere and are not derived from them, so they need a matching
// edit when those change. The mode row, for instance, says that impassable comes first, which is
// the initial mode of SetPassabilityMode, and that "auto" belongs to the command and not to the
// buttons, which is how the command parser treats it.
std::vector<EditorTermRow> PassabilityHelp::terms() {
    return {
        {0, "terrain", "passability_brush", "Passability brush",
         "VededEduziru's Tile and Big Tile tools with \"Painting pathing info\" on: every cell under the "
         "brush (round or square, its width in cells) gets its passability bit set (impassable) or cleared "
         "(passable), whatever its slope. The game's pathfinder reads the stored bit, so an impassable line "
         "on flat ground is a wall no ground unit crosses, and a passable steep slope can be climbed. A "
         "later height edit over those cells sets their bits by the engine's rule again, as VededEduziru's "
         "does. The whole stroke is one undo step."},
        {0, "terrain", "passability_mode", "Passable / Impassable",
         "What the Passability brush paints: Impassable sets the bit (the cell becomes a cliff for the "
         "pathfinder, CELL_CLIFF: no ground unit enters it and nothing is built on it), Passable clears it. "
         "VededEduziru's two buttons; Impassable at first, as there. The terrain.passability command also "
         "takes auto: the engine's rule from the heights."},
        {0, "terrain", "passability_overlay", "Passability overlay",
         "Draws every cell whose stored bit is set (impassable) in red: what the game uses, painted or made "
         "by the heights. VededEduziru's View > Show Impassable Areas (which colors by slope as well). It "
         "is shown while the Passability brush is the tool, and with this switch for the other tools."},
    };
}

}  // namespace qor_editor
