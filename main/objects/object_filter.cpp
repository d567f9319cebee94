#include "main/objects/object_filter.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <map>

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString composed(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

bool holds(const std::string& field, const QString& needle) {
    return composed(qs(field)).contains(needle, Qt::CaseInsensitive);
}

// Text order: the plain comparison of the characters, case-sensitive.
int textOrder(const std::string& a, const std::string& b) {
    int c = qs(a).compare(qs(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareBy(const QCollator& collator, const ObjectItem& a, const ObjectItem& b, ObjectColumn column) {
    switch (column) {
    case ObjectColumn::map:
        return textOrder(a.layer, b.layer);
    case ObjectColumn::name:
        return textOrder(a.name, b.name);
    case ObjectColumn::nameInGame:
        return collator.compare(qs(a.displayText), qs(b.displayText));
    case ObjectColumn::side:
        return collator.compare(qs(a.side), qs(b.side));
    case ObjectColumn::sorting:
        return collator.compare(qs(a.editorSorting), qs(b.editorSorting));
    case ObjectColumn::cost:
        return a.buildCost < b.buildCost ? -1 : (a.buildCost > b.buildCost ? 1 : 0);
    case ObjectColumn::model:
        return collator.compare(qs(a.model), qs(b.model));
    }
    return 0;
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
    std::stable_sort(sides.begin(), sides.end(), [](const SideCount& a, const SideCount& b) {
        if (a.count != b.count) {
            return a.count > b.count;
        }
        return textOrder(a.side, b.side) < 0;
    });
    return sides;
}

long long mapLayerCount(const std::vector<ObjectItem>& objects) {
    return std::count_if(objects.begin(), objects.end(),
                         [](const ObjectItem& item) { return !item.layer.empty(); });
}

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

bool passesSearch(const ObjectItem& item, const QString& search) {
    if (search.isEmpty()) {
        return true;
    }
    QString needle = composed(search);
    return holds(item.name, needle) || holds(item.model, needle) || holds(item.kindOf, needle);
}

std::vector<const ObjectItem*> shownObjects(const std::vector<ObjectItem>& objects,
                                            const std::optional<std::string>& side,
                                            const QString& search,
                                            const std::vector<ObjectSortKey>& sortOrder) {
    std::vector<const ObjectItem*> shown;
    for (const ObjectItem& item : objects) {
        if (passesSide(item, side) && passesSearch(item, search)) {
            shown.push_back(&item);
        }
    }
    QCollator collator;  // the user's locale
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown.begin(), shown.end(), [&](const ObjectItem* a, const ObjectItem* b) {
        for (const ObjectSortKey& key : sortOrder) {
            int c = compareBy(collator, *a, *b, key.column);
            if (c != 0) {
                return key.ascending ? c < 0 : c > 0;
            }
        }
        return false;
    });
    return shown;
}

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
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 10000000.0) {
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    } else {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    }
    return std::string(buffer, written.ptr);
}

std::string tintText(const Vec3& tint) {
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
    QString shown = qs(text).remove(QLatin1Char('&'));
    return shown.isEmpty() ? QStringLiteral("\u2014") : shown;
}

}  // namespace qor_app
