/*
 * Turns a part's blend mode into shader switches and GL blend state; both functions read the same
 * mode numbers, so they must change together.
 */
#include "main/shell/model_shading.h"

#include <limits>

#include "main/shell/gl_api.h"

namespace qor_app {

ModelPartFlags modelPartFlags(std::int64_t blend, bool textured, std::int64_t houseColor) {
    ModelPartFlags flags;
    flags.textured = textured ? 1 : 0;
    flags.alphaTest = (blend == 1 || blend == 2) ? 1 : 0;
    flags.lit = blend < 3 ? 1 : 0;
    // Tested before the cast, which would wrap: 4294967297 would become 1 and mix in the house
    // colour.
    const bool fits = houseColor >= 0 && houseColor <= std::numeric_limits<std::uint32_t>::max();
    flags.houseColor = fits ? static_cast<std::uint32_t>(houseColor) : 0;
    return flags;
}

void setModelPartBlend(std::int64_t blend) {
    if (blend < 2 || blend > 4) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    switch (blend) {
        case 2:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            break;
        case 3:
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
            break;
        default:
            // The target is multiplied by the source colour, so white leaves it unchanged and
            // black blackens it.
            glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
            break;
    }
}

}  // namespace qor_app
