#pragma once

// What the object browser's table and sidebar show: the side and search
// filter, the column sort and the cell texts. QtCore only, so it is tested
// without widgets.

#include <QCollatorSortKey>
#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "main/shell/store/object_item.h"
#include "main/shell/text_search.h"

namespace qor_app {

// Sidebar tags; the leading U+0001 keeps them apart from every side name.
inline const std::string kAllSides = std::string("\x01") + "all";
inline const std::string kMapLayer = std::string("\x01") + "map";

enum class ObjectColumn { map, name, nameInGame, side, sorting, cost, model };
inline constexpr int kObjectColumnCount = 7;

struct ObjectSortKey {
    ObjectColumn column = ObjectColumn::name;
    bool ascending = true;
    bool operator==(const ObjectSortKey&) const = default;
};

struct SideCount {
    std::string side;
    long long count = 0;
    bool operator==(const SideCount&) const = default;
};

QString columnTitle(ObjectColumn column);

// Every side of all templates with its count: most first, ties in text order.
std::vector<SideCount> objectSides(const std::vector<ObjectItem>& objects);
long long mapLayerCount(const std::vector<ObjectItem>& objects);

// No side (the user cleared the sidebar) lets nothing pass.
bool passesSide(const ObjectItem& item, const std::optional<std::string>& side);
// A case-insensitive substring of the name, else the model, else the KindOf,
// after canonical composition; the text is used as typed.
bool passesSearch(const ObjectItem& item, const QString& search);

// The table's templates prepared once per publication of the objects and
// once per sort order (search texts, collation keys, the sorted rows), so a
// keystroke is one pass over the sorted rows.
class ObjectTable {
public:
    ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    void setObjects(std::vector<ObjectItem> objects);
    void setSortOrder(std::vector<ObjectSortKey> order);

    const std::vector<ObjectItem>& objects() const { return objects_; }
    const ObjectItem& at(int row) const { return objects_[static_cast<std::size_t>(row)]; }

    // The rows (indices into objects()) that pass the side and the search,
    // sorted key by key; ties keep the store's order.
    std::vector<int> shown(const std::optional<std::string>& side, const QString& search) const;
    // The row of the first template of that name, or -1; a row's place in the sorted order.
    int rowOf(const std::string& name) const;
    int rank(int row) const { return rank_[static_cast<std::size_t>(row)]; }

private:
    struct Keys {
        SearchText name;
        SearchText model;
        SearchText kindOf;
    };
    void sort();
    int compare(int a, int b, ObjectColumn column) const;
    const std::vector<QCollatorSortKey>& collated(ObjectColumn column);

    std::vector<ObjectItem> objects_;
    std::vector<Keys> keys_;
    std::vector<QString> names_;
    std::vector<QString> layers_;
    // Collation keys of the columns in localized order, made when a sort first needs them.
    std::vector<std::optional<std::vector<QCollatorSortKey>>> collated_;
    std::vector<ObjectSortKey> order_{ObjectSortKey{}};
    std::vector<int> sorted_;
    std::vector<int> rank_;
    std::unordered_map<std::string, int> rowOfName_;
};

// The templates that pass, in the store's order, then sorted key by key.
std::vector<const ObjectItem*> shownObjects(const std::vector<ObjectItem>& objects,
                                            const std::optional<std::string>& side,
                                            const QString& search,
                                            const std::vector<ObjectSortKey>& sortOrder);

// A click on a column head: that column first (flipped when it already was),
// the earlier keys break its ties.
std::vector<ObjectSortKey> sortedBy(const std::vector<ObjectSortKey>& order, ObjectColumn column);

QString cellText(const ObjectItem& item, ObjectColumn column);

// The badge title of a layer word; empty for the game's own and any other word.
QString layerBadgeTitle(const std::string& layer);

// Whole numbers below 1e7 as integers, the rest with "%g".
std::string number(double value);
// "none" for (1, 1, 1), else "R %.2f  G %.2f  B %.2f".
std::string tintText(const Vec3& tint);
// The game's label text without its "&" marks; an em dash when empty.
QString gameText(const std::string& text);

}  // namespace qor_app
