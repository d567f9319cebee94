/*
 * Keeps one row of prepared search keys for each template and answers a search with row numbers,
 * which name() and side() turn back into text. Row numbers hold only until the next
 * setTemplates().
 */
#include "main/mapscreen/template_filter.h"

namespace qor_app {

void TemplateFilter::setTemplates(const std::vector<ObjectItem>& objects) {
    rows_.clear();
    rowOfName_.clear();
    rows_.reserve(objects.size());
    for (const ObjectItem& item : objects) {
        // The size before push_back is the number of the row about to be added. try_emplace leaves
        // an earlier entry alone, so a duplicate name keeps its first row.
        rowOfName_.try_emplace(item.name, static_cast<int>(rows_.size()));
        rows_.push_back({item.name, item.side, SearchText::of(item.name), SearchText::of(item.side)});
    }
}

int TemplateFilter::rowOf(const std::string& name) const {
    auto found = rowOfName_.find(name);
    return found == rowOfName_.end() ? -1 : found->second;
}

std::vector<int> TemplateFilter::shown(const QString& search) const {
    std::vector<int> rows;
    rows.reserve(rows_.size());
    const SearchText needle = SearchText::of(search);
    for (int row = 0; row < size(); ++row) {
        const Row& at = rows_[static_cast<std::size_t>(row)];
        if (at.nameKey.contains(needle) || at.sideKey.contains(needle)) {
            rows.push_back(row);
        }
    }
    return rows;
}

}  // namespace qor_app
