#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace qor_editor {

// A copy of text with only A-Z lower-cased; labels are matched this way.
std::string lowerLabel(std::string_view text);

// The game's compiled string table (.csf): label -> the label's first string
// as UTF-8. Reading never throws; it stops at the first structure that does
// not fit the data and keeps what it has.
class StringTable {
public:
    // Replaces the whole table. False when the file is not a string table at
    // all, or a label's strings run out of the data before any entry was read.
    bool read(std::string_view bytes);

    // The text of a label, matched with lowerLabel; null when there is none.
    const std::string* find(std::string_view label) const;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::unordered_map<std::string, std::string> entries_;
};

}  // namespace qor_editor
