#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/script_model.h"
#include "core/store/storage.h"

namespace qor_editor {

// The name tables the sentences and the players' roles read, filled when
// game data is opened and held by the core; the publishers only read them.
struct ScriptNameTables {
    const std::map<std::string, std::string>& conditionNames;
    const std::map<std::string, std::string>& actionNames;
    const std::map<std::string, std::string>& factionSides;
};

// A name that script values use for a player, team or object the game fills
// in at run time.
struct SpecialName {
    std::string_view name;
    std::string_view text;
    std::string_view source;
};

inline constexpr std::size_t specialNameCount = 7;
const std::array<SpecialName, specialNameCount>& specialNames();

// Index into specialNames() of the entry whose text a name stands for ("ThePlayer"
// and "teamThePlayer" share one), or none. Exact, case-sensitive match.
std::optional<std::size_t> specialNameEntry(std::string_view storedText);

// "known", "matched_by_name", "unknown", "parameter_count"; "unknown" for any other value.
std::string_view scriptLineStatusText(ScriptLineStatus status);

// The line's note: repair note, status note and read error, joined by single blanks.
std::string scriptLineNote(const ScriptLine& line, ScriptLineKind kind);

// The lowered form searches compare: only A to Z become a to z.
std::string lowerAscii(std::string_view text);

// Writes the line and part rows of one script. It lives for one script: the
// script's cost, search text and special names grow line by line, and
// finish() writes the lines together and then their parts.
class ScriptPhraseWriter {
public:
    ScriptPhraseWriter(Storage& storage, const ScriptNameTables& names, std::int64_t scriptId);
    ScriptPhraseWriter(const ScriptPhraseWriter&) = delete;
    ScriptPhraseWriter& operator=(const ScriptPhraseWriter&) = delete;

    // section is "if", "then" or "else".
    void writeLine(const ScriptLine& line, ScriptLineKind kind, std::string_view section, std::int32_t clause,
                   std::int32_t position);
    // The rows of the lines written; nothing is in the store before it.
    void finish();

    std::uint64_t cost() const { return cost_; }
    // Starts with what the caller seeds (the script's own name and comment).
    std::string& searchText() { return searchText_; }
    // Indexed like specialNames(): true where a value of this script used that entry.
    const std::array<bool, specialNameCount>& specialNamesMet() const { return specialMet_; }

private:
    MapScriptPartRow partRow(std::int64_t lineId, std::int32_t position, const std::string& text,
                             const ScriptParameter* parameter);

    Storage& storage_;
    const ScriptNameTables& names_;
    std::int64_t scriptId_;
    std::vector<MapScriptLineRow> lines_;
    std::vector<MapScriptPartRow> parts_;  // line_id: the index into lines_ until finish()
    std::uint64_t cost_ = 0;
    std::string searchText_;
    std::array<bool, specialNameCount> specialMet_{};
};

}  // namespace qor_editor
