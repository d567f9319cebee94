#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/file_reader.h"

namespace qor_editor {

// The one key form under which game files are registered and found: ASCII
// A-Z lower-cased and "\" turned into "/"; every other byte is kept, and the
// length never changes.
std::string normalizeArchivePath(std::string_view path);

struct BigEntry {
    std::string key;   // normalized name
    std::string name;  // as stored, usually with backslashes
    uint32_t offset = 0;
    uint32_t size = 0;
};

// One .big archive: the index is read and checked once, the file stays open
// for the archive's life, and entries are read on request. Reads share the
// one open file and must not run on two threads at once.
class BigArchive {
public:
    // Never throws for a bad file: returns nothing and sets error to one of
    // "cannot open", "too short", "not a BIG archive", "bad index size",
    // "cannot read index", "index ends early", "unterminated file name",
    // "entry outside the archive: <key>".
    static std::optional<BigArchive> open(const std::filesystem::path& path, std::string& error);

    BigArchive(BigArchive&&) noexcept = default;
    BigArchive& operator=(BigArchive&&) noexcept = default;
    BigArchive(const BigArchive&) = delete;
    BigArchive& operator=(const BigArchive&) = delete;

    // The first min(n, entry.size) bytes; on false out is not to be used.
    bool readPrefix(const BigEntry& entry, uint32_t n, std::string& out) const;
    bool read(const BigEntry& entry, std::string& out) const;

    std::filesystem::path path;
    std::vector<BigEntry> entries;
    FileReader stream;

private:
    BigArchive() = default;
};

}  // namespace qor_editor
