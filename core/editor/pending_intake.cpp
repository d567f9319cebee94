#include "core/editor/editor_core.h"

// The new-map words parse in full; the job that carries them out arrives
// with the new-map job. Until then the core takes none of them: it refuses as
// their first checks do, and answers the rest as a word it does not know yet.

namespace qor_editor {

std::string EditorCore::accept(NewMap&&) {
    if (!gameOpen()) {
        return "error:no_game";
    }
    if (userMaps.empty()) {
        return refuse("error:no_user_maps",
                      "A new map is saved into the user Maps folder: there is none (maps.user)");
    }
    return "error:unknown_command";
}

}  // namespace qor_editor
