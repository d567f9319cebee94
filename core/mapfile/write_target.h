#pragma once

#include <filesystem>
#include <string>

namespace qor_map {

// Where a write that replaces `path` by renaming a new file over it must
// land. A rename over a symbolic link would put a plain file in the link's
// place and leave the file it names as it was, so the user's link is
// followed to that file and the new file goes beside it.
struct WriteTarget {
    // The entry the new file is renamed onto: `path`, or the file its links name.
    std::filesystem::path file;
    // How messages name the target: the path, and the linked file when a link was followed.
    std::string name;
    // Not empty when the write must not go ahead: a whole "cannot write ..." message.
    std::string refusal;
};

// A link is followed only when it is the user's (a link another user put in
// a folder the user writes to would otherwise aim the write anywhere), and
// only to a file the user owns and may write: the rename would otherwise
// replace another user's file, or one the user made read-only, with one of
// their own.
WriteTarget writeTargetOf(const std::filesystem::path& path);

}  // namespace qor_map
