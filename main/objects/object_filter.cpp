/*
 * Filters, sorts and formats object templates for a table and its sidebar. ObjectTable holds the
 * templates with several vectors indexed by the same row number: search texts, names, layers and
 * collation keys. New templates or a new sort order rebuild the sorted row list and its inverse,
 * and a query then only walks that list and keeps the rows that pass. The free functions offer the
 * same filter without a prepared table, and turn values into display text.
 */
#include "main/objects/object_filter.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <map>

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Text order: the plain comparison of the characters, case-sensitive.
int textOrder(const std::string& a, const std::string& b) {
    // Compares UTF-16 units through QString, an order that can differ from the byte order of the
    // strings for characters outside the basic plane.
    int c = qs(a).compare(qs(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// The user's locale: natural order of numbers, case ignored.
QCollator localizedOrder() {
    QCollator collator;
    // Digits compare as numbers, so "Tank 2" comes before "Tank 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The default branch stands for the model column alone: sort() never asks for collation keys of
// the map, name or cost columns, which compare() handles directly.
const std::string& collatedText(const ObjectItem& item, ObjectColumn column) {
    switch (column) {
    case ObjectColumn::nameInGame: return item.displayText;
    case ObjectColumn::side: return item.side;
    case ObjectColumn::sorting: return item.editorSorting;
    default: return item.model;
    }
}

}  // namespace

QString columnTitle(ObjectColumn column) {
    switch (column) {
    case ObjectColumn::map: return QStringLiteral("Map");
    case ObjectColumn::name: return QStringLiteral("Name");
    case ObjectColumn::nameInGame: return QStringLiteral("Name in game");
    case ObjectColumn::side: return QStringLiteral("Side");
    case ObjectColumn::sorting: return QStringLiteral("Sorting");
    case ObjectColumn::cost: return QStringLiteral("Cost");
    case ObjectColumn::model: return QStringLiteral("Model");
    }
    return {};
}

std::vector<SideCount> objectSides(const std::vector<ObjectItem>& objects) {
    std::map<std::string, long long> counts;
    for (const ObjectItem& item : objects) {
        ++counts[item.side];
    }
    std::vector<SideCount> sides;
    sides.reserve(counts.size());
    for (const auto& [side, count] : counts) {
        sides.push_back({side, count});
    }
    // With sides A, B, B, C the result is B 2, A 1, C 1. Templates without a side are counted
    // under an empty name.
    std::stable_sort(sides.begin(), sides.end(), [](const SideCount& a, const SideCount& b) {
        if (a.count != b.count) {
            return a.count > b.count;
        }
        return textOrder(a.side, b.side) < 0;
    });
    return sides;
}

long long mapLayerCount(const std::vector<ObjectItem>& objects) {
    // The same test as the kMapLayer branch of passesSide(), so the count equals the rows that
    // filter lets through.
    return std::count_if(objects.begin(), objects.end(),
                         [](const ObjectItem& item) { return !item.layer.empty(); });
}

// An absent side and an empty one differ: the first passes nothing, the second passes the
// templates whose own side is empty.
bool passesSide(const ObjectItem& item, const std::optional<std::string>& side) {
    if (!side) {
        return false;
    }
    if (*side == kAllSides) {
        return true;
    }
    if (*side == kMapLayer) {
        return !item.layer.empty();
    }
    return item.side == *side;
}

// Prepares all the texts on each call. ObjectTable::shown() makes the same test on stored keys, so
// a field added to the search has to be added in both places.
bool passesSearch(const ObjectItem& item, const QString& search) {
    const SearchText needle = SearchText::of(search, true);
    return SearchText::of(item.name, true).contains(needle) || SearchText::of(item.model, true).contains(needle) ||
           SearchText::of(item.kindOf, true).contains(needle);
}

// Sized here because setSortOrder() may run before setObjects(), and collated() indexes this
// vector by column.
ObjectTable::ObjectTable() : collated_(kObjectColumnCount) {}

void ObjectTable::setObjects(std::vector<ObjectItem> objects) {
    objects_ = std::move(objects);
    keys_.clear();
    names_.clear();
    layers_.clear();
    rowOfName_.clear();
    keys_.reserve(objects_.size());
    names_.reserve(objects_.size());
    layers_.reserve(objects_.size());
    for (const ObjectItem& item : objects_) {
        // keys_.size() is this item's row only until the push_back below, so the order matters.
        // try_emplace leaves an existing entry alone, which makes the first of several equal names
        // win.
        rowOfName_.try_emplace(item.name, static_cast<int>(keys_.size()));
        keys_.push_back({SearchText::of(item.name, true), SearchText::of(item.model, true),
                         SearchText::of(item.kindOf, true)});
        names_.push_back(qs(item.name));
        layers_.push_back(qs(item.layer));
    }
    // Drops keys of the former templates, including the empty lists left by a sort that ran before
    // any templates were set.
    collated_.assign(kObjectColumnCount, std::nullopt);
    sort();
}

void ObjectTable::setSortOrder(std::vector<ObjectSortKey> order) {
    if (order == order_) {
        return;
    }
    order_ = std::move(order);
    sort();
}

// Builds a column's keys at its first use and keeps them until the next setObjects(), so switching
// back to an earlier sort column costs no new collation.
const std::vector<QCollatorSortKey>& ObjectTable::collated(ObjectColumn column) {
    auto& keys = collated_[static_cast<std::size_t>(column)];
    if (!keys) {
        const QCollator collator = localizedOrder();
        keys.emplace();
        keys->reserve(objects_.size());
        for (const ObjectItem& item : objects_) {
            keys->push_back(collator.sortKey(qs(collatedText(item, column))));
        }
    }
    return *keys;
}

// Reads collated_ without filling it, so sort() must have called collated() for each localized
// column first. The map column orders by the raw layer word, not the badge title: empty, "copy",
// "map", "override".
int ObjectTable::compare(int a, int b, ObjectColumn column) const {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    switch (column) {
    case ObjectColumn::map:
        return sign(layers_[ua].compare(layers_[ub]));
    case ObjectColumn::name:
        return sign(names_[ua].compare(names_[ub]));
    case ObjectColumn::cost:
        return objects_[ua].buildCost < objects_[ub].buildCost ? -1
               : objects_[ua].buildCost > objects_[ub].buildCost ? 1 : 0;
    default: {
        const auto& keys = *collated_[static_cast<std::size_t>(column)];
        return sign(keys[ua].compare(keys[ub]));
    }
    }
}

void ObjectTable::sort() {
    for (const ObjectSortKey& key : order_) {
        if (key.column != ObjectColumn::map && key.column != ObjectColumn::name && key.column != ObjectColumn::cost) {
            collated(key.column);
        }
    }
    // Starts again from row order instead of the previous result; otherwise the stable sort would
    // keep ties in the order of an earlier sort.
    sorted_.resize(objects_.size());
    for (std::size_t row = 0; row < sorted_.size(); ++row) {
        sorted_[row] = static_cast<int>(row);
    }
    std::stable_sort(sorted_.begin(), sorted_.end(), [this](int a, int b) {
        for (const ObjectSortKey& key : order_) {
            const int c = compare(a, b, key.column);
            if (c != 0) {
                // Descending turns the comparison round rather than reversing the finished list,
                // so equal rows stay in store order both ways.
                return key.ascending ? c < 0 : c > 0;
            }
        }
        return false;
    });
    // The inverse of sorted_: for sorted_ = {2, 0, 1}, row 2 has rank 0, row 0 rank 1 and row 1
    // rank 2.
    rank_.resize(sorted_.size());
    for (std::size_t at = 0; at < sorted_.size(); ++at) {
        rank_[static_cast<std::size_t>(sorted_[at])] = static_cast<int>(at);
    }
}

int ObjectTable::rowOf(const std::string& name) const {
    auto found = rowOfName_.find(name);
    return found == rowOfName_.end() ? -1 : found->second;
}

std::vector<int> ObjectTable::shown(const std::optional<std::string>& side, const QString& search) const {
    std::vector<int> rows;
    rows.reserve(sorted_.size());
    const SearchText needle = SearchText::of(search, true);
    for (int row : sorted_) {
        const ObjectItem& item = objects_[static_cast<std::size_t>(row)];
        const Keys& keys = keys_[static_cast<std::size_t>(row)];
        if (passesSide(item, side) &&
            (keys.name.contains(needle) || keys.model.contains(needle) || keys.kindOf.contains(needle))) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<const ObjectItem*> shownObjects(const std::vector<ObjectItem>& objects,
                                            const std::optional<std::string>& side,
                                            const QString& search,
                                            const std::vector<ObjectSortKey>& sortOrder) {
    // The table works on its own copy and dies on return, so the pointers are taken from the
    // caller's vector, where the row numbers are the same. They hold only as long as that vector
    // is alive and unchanged.
    ObjectTable table;
    table.setSortOrder(sortOrder);
    table.setObjects(objects);
    std::vector<const ObjectItem*> shown;
    for (int row : table.shown(side, search)) {
        shown.push_back(&objects[static_cast<std::size_t>(row)]);
    }
    return shown;
}

// From name, cost (both ascending), a click on cost gives cost ascending, then name; a second
// click gives cost descending, then name. A column that was not in front starts ascending whatever
// its earlier direction.
std::vector<ObjectSortKey> sortedBy(const std::vector<ObjectSortKey>& order, ObjectColumn column) {
    ObjectSortKey first{column, true};
    if (!order.empty() && order.front().column == column) {
        first.ascending = !order.front().ascending;
    }
    std::vector<ObjectSortKey> result{first};
    for (const ObjectSortKey& key : order) {
        if (key.column != column) {
            result.push_back(key);
        }
    }
    return result;
}

QString cellText(const ObjectItem& item, ObjectColumn column) {
    switch (column) {
    case ObjectColumn::map: return layerBadgeTitle(item.layer);
    case ObjectColumn::name: return qs(item.name);
    case ObjectColumn::nameInGame: return qs(item.displayText);
    case ObjectColumn::side: return qs(item.side);
    case ObjectColumn::sorting: return qs(item.editorSorting);
    // A zero cost leaves the cell blank, unlike the game values box, which prints 0.
    case ObjectColumn::cost: return item.buildCost == 0 ? QString() : QString::number(item.buildCost);
    case ObjectColumn::model: return qs(item.model);
    }
    return {};
}

QString layerBadgeTitle(const std::string& layer) {
    if (layer == "copy") return QStringLiteral("Map copy");
    if (layer == "override") return QStringLiteral("Map edit");
    if (layer == "map") return QStringLiteral("Map");
    return {};
}

// Locale-free: a decimal comma must never show up in a game value.
std::string number(double value) {
    char buffer[64];
    std::to_chars_result written{};
    // The finite and size tests also keep the cast to long long in range. 1234567 prints in full,
    // 10000000 as "1e+07" and 1.0 / 3 as "0.333333".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 10000000.0) {
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    }
    return std::string(buffer, written.ptr);
}

std::string tintText(const Vec3& tint) {
    // An exact comparison: a tint of 0.999 in each channel is not "none" but prints as "R 1.00  G
    // 1.00  B 1.00".
    if (tint == Vec3{1, 1, 1}) {
        return "none";
    }
    std::string text;
    const char* labels[] = {"R ", "  G ", "  B "};
    for (int i = 0; i < 3; ++i) {
        char buffer[64];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(tint[i]),
                                     std::chars_format::fixed, 2);
        text += labels[i];
        text.append(buffer, written.ptr);
    }
    return text;
}

QString gameText(const std::string& text) {
    // The marks go before the emptiness test, so a text of only "&" also shows the dash.
    QString shown = qs(text).remove(QLatin1Char('&'));
    return shown.isEmpty() ? QStringLiteral("\u2014") : shown;
}

}  // namespace qor_app
