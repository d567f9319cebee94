#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/data_chunk.h"

namespace qor_editor {

// Copies a Script or ScriptGroup chunk of a script file into the id space of
// another name table: chunk names and the name keys of script lines are
// rewritten, everything else is copied byte for byte. Throws ChunkError on
// bytes that do not fit the format; nothing is returned then.
class ScriptChunkTranslator {
public:
    using TargetId = std::function<uint32_t(const std::string&)>;

    // The source table is kept by reference and must outlive the translator.
    ScriptChunkTranslator(const std::map<uint32_t, std::string>& sourceNames, TargetId targetId);

    // One complete chunk, header included; nothing may follow it.
    std::string translate(std::string_view chunk) const;

    // The chunk at `position`, which must end by `limit`; appended to `out`.
    void translateChunk(std::string_view source, std::size_t limit, std::size_t& position,
                        std::string& out) const;

private:
    void translateChildren(std::string_view source, std::size_t end, std::size_t& position,
                           std::string& out) const;
    void translateNameKey(std::string_view source, std::size_t end, std::size_t& position,
                          std::string& out) const;
    void copyAsciiString(std::string_view source, std::size_t end, std::size_t& position,
                         std::string& out) const;
    void copy(std::string_view source, std::size_t end, std::size_t& position, std::size_t count,
              std::string& out) const;
    uint32_t readU32(std::string_view source, std::size_t end, std::size_t position) const;
    const std::string& sourceName(uint32_t id) const;
    uint32_t targetId(const std::string& name) const;

    const std::map<uint32_t, std::string>& sourceNames_;
    TargetId targetId_;
};

// Translated chunks for the ScriptList of one side (by its index in the
// SidesList).
struct SideScriptsInsertion {
    std::size_t player = 0;
    std::string scripts;
    std::string groups;
};

struct SidesListInsertion {
    std::string teams;
    int32_t teamCount = 0;
    std::vector<SideScriptsInsertion> sides;
};

// Inserts scripts, groups and team dictionaries into a SidesList body and
// patches the sizes and counts around them. New scripts go first in their
// list, new groups after the list's loose scripts, new teams after the last
// team. Throws ChunkError before producing anything when the body does not
// have the expected shape.
class SidesListSplicer {
public:
    // `names` is the table the body's ids refer to; it is only read.
    std::string insert(std::string_view body, uint16_t version, const std::map<uint32_t, std::string>& names,
                       const SidesListInsertion& insertion) const;
};

}  // namespace qor_editor
