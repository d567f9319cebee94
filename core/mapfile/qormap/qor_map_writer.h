#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "core/mapfile/qormap/map_content.h"
#include "core/store/sql/database.h"

namespace qor_map {

struct WriteError {
    std::string message;
};

// Writes a MapContent as a .qormap database image: built in memory,
// vacuumed, serialized in one piece.
class QorMapWriter {
public:
    // The file's bytes; touches no file.
    std::variant<std::string, WriteError> write(const MapContent& content) const;
    // Replaces the file at `path` only once the new bytes are on disk, so a
    // crash leaves the old file or the new one, never a torn one. A path
    // that is the user's link writes the file the link names (writeTargetOf).
    std::optional<WriteError> writeFile(const MapContent& content, const std::filesystem::path& path) const;
};

// A private in-memory database, its connection kept for its whole life,
// with the nine tables created.
qor_editor::sql::Database makeWritingStorage();

}  // namespace qor_map
