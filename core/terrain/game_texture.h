#pragma once

#include <string>

#include "core/gamedata/game_files.h"
#include "core/model/image.h"

namespace qor_editor {

// Reads a game picture by the name the INI files give it: the name is lower
// cased and its extension dropped, then folder + stem + ".dds" and ".tga"
// are tried in that order. The first file present decides; a file that does
// not decode is a failure, the other extension is not tried then. On failure
// `error` reads "<name> not found" or "<name>: <reason>", with the name as
// passed, and `out` must not be used.
bool readGameTexture(const GameFiles& files, const std::string& folder, const std::string& name,
                     qor_model::Image& out, std::string& error);

// Game pictures larger than this are refused unread rather than decoded.
inline constexpr std::uint32_t maxGameTextureBytes = 64u * 1024u * 1024u;

}  // namespace qor_editor
