/*
 * Turns a picture name into a decoded image: it normalises the stem, looks for the candidates
 * through GameFiles, reads at most one byte past the size cap, then decodes into a local image
 * that is moved to `out` only on success. A failure returns false with `error` filled and `out`
 * untouched.
 */
#include "core/terrain/game_texture.h"

#include <charconv>

#include "core/model/dds_decoder.h"
#include "core/model/tga_decoder.h"

namespace qor_editor {

bool readGameTexture(const GameFiles& files, const std::string& folder, const std::string& name,
                     qor_model::Image& out, std::string& error) {
    std::string stem = name;
    for (char& c : stem) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Only the last dot cuts, so "wall.old.tga" becomes "wall.old".
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos) {
        stem.resize(dot);
    }
    for (const char* extension : {".dds", ".tga"}) {
        const std::string path = folder + stem + extension;
        if (!files.exists(path)) {
            continue;
        }
        std::string bytes;
        // One byte past the cap tells an oversized file from one that fits.
        if (!files.readPrefix(path, maxGameTextureBytes + 1, bytes)) {
            error = name + ": the file cannot be read";
            return false;
        }
        if (bytes.size() > maxGameTextureBytes) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, maxGameTextureBytes).ptr;
            error = name + ": the file is larger than " + std::string(digits, end) + " bytes";
            return false;
        }
        qor_model::Image image;
        std::string reason;
        // The letter after the dot tells ".dds" from ".tga"; a third extension would need its own
        // test here.
        const bool dds = extension[1] == 'd';
        if (!(dds ? qor_model::decodeDds(bytes, image, reason)
                  : qor_model::decodeTga(bytes, image, reason))) {
            error = name + ": " + reason;
            return false;
        }
        out = std::move(image);
        return true;
    }
    error = name + " not found";
    return false;
}

}  // namespace qor_editor
