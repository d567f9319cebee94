#pragma once

// Which templates the "Choose an object…" picker lists for a search: names
// and sides prepared once per publication of the game's objects, so a
// keystroke is one pass of byte searches. QtCore only.

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

#include "main/shell/store/object_item.h"
#include "main/shell/text_search.h"

namespace qor_app {

class TemplateFilter {
public:
    void setTemplates(const std::vector<ObjectItem>& objects);

    int size() const { return static_cast<int>(rows_.size()); }
    const std::string& name(int row) const { return rows_[static_cast<std::size_t>(row)].name; }
    const std::string& side(int row) const { return rows_[static_cast<std::size_t>(row)].side; }

    // The rows, in store order, of every template for an empty search, else
    // of those whose name, or else whose side, holds the text, case ignored.
    // The text is used as typed, not trimmed.
    std::vector<int> shown(const QString& search) const;
    // The row of the first template of that name, or -1.
    int rowOf(const std::string& name) const;

private:
    struct Row {
        std::string name;
        std::string side;
        SearchText nameKey;
        SearchText sideKey;
    };
    std::vector<Row> rows_;
    std::unordered_map<std::string, int> rowOfName_;
};

}  // namespace qor_app
