/*
 * Rebuilds the rows that describe the map as a whole: its world info entries, its list name with
 * the number of start positions, and its strings with their users. The map name found in the world
 * info feeds both the list name and the search for string users, and the start count feeds the
 * list name, so they are worked out in that order. The revision is taken after the rows are
 * written, and everything is replaced on each call.
 */
#include "core/editor/publish/map_properties_publisher.h"

#include <tuple>

#include "core/document/map_display.h"
#include "core/editor/publish/map_list_namer.h"
#include "core/store/rows.h"

namespace qor_editor {
namespace {

// Folds only the letters A to Z; other bytes, such as those of accented letters, must match
// exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Builds one comma-separated text in a fixed order, for example "map name, DisplayName of Tank,
// trigger Intro". It is empty when nothing uses the label.
std::string usersOf(const std::string& label, const std::string& mapName, const MapLayer* layer,
                    const std::vector<TriggerText>& triggers) {
    std::string users;
    auto add = [&users](const std::string& item) { users += (users.empty() ? "" : ", ") + item; };
    if (equalsNoCase(label, mapName)) {
        add("map name");
    }
    if (layer != nullptr) {
        for (const LayerObject& object : layer->objects) {
            if (!object.info.displayName.empty() && equalsNoCase(object.info.displayName, label)) {
                add("DisplayName of " + object.name);
            }
        }
    }
    // Triggers are searched for this literal text, so unlike the two comparisons above, the case
    // of the label counts here.
    const std::string call = "label(\"" + label + "\")";
    for (const TriggerText& trigger : triggers) {
        if (trigger.text.find(call) != std::string::npos) {
            add("trigger " + trigger.name);
        }
    }
    return users;
}

}  // namespace

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void MapPropertiesPublisher::publish(const MapDocument* document, const MapPropertiesSources& sources) {
    Storage& store = state_.storage();
    // The tables are emptied before the null check, so publishing without a document leaves no
    // rows of the previous map. That path returns before the revision is stamped.
    store.removeAll<MapWorldInfoRow>();
    store.removeAll<MapStringEntryRow>();
    store.removeAll<MapPropertiesRow>();
    if (document == nullptr) {
        return;
    }

    std::string mapName;
    bool named = false;
    const std::vector<DictValue>& worldInfo = document->file.worldInfo;
    for (std::size_t i = 0; i < worldInfo.size(); ++i) {
        const DictValue& entry = worldInfo[i];
        store.insert(MapWorldInfoRow{0, static_cast<std::int32_t>(i), entry.name, dictTypeName(entry),
                                     entry.toString()});
        // The first mapName entry wins even if its text is empty, which is why a flag is kept
        // instead of testing mapName.
        if (entry.name == "mapName" && !named) {
            named = true;
            mapName = std::string(entry.text());
        }
    }

    std::string fileName;
    const auto paths = store.select<std::string, std::string>("map", {"saved_path", "path"},
                                                              sql::Query(sql::eq("id", 1)).limit(1));
    if (!paths.empty()) {
        const auto& [savedPath, path] = paths.front();
        // The saved path comes first; the other path serves only while there is none.
        fileName = fileNameOf(savedPath.empty() ? path : savedPath);
    }

    std::uint32_t present = 0;
    for (const MapDocument::Object& record : document->objects) {
        if (record.id == 0 || record.deleted) {
            continue;
        }
        if (const std::int32_t n = display::startPositionOf(record.object); n != 0) {
            // Position n sets bit n - 1, so two objects with the same position count once.
            present |= 1u << (n - 1);
        }
    }
    // Counts positions without a gap from 1, up to 8: with 1, 2 and 4 placed the mask is binary
    // 1011 and the result is 2.
    std::int32_t starts = 0;
    while (starts < 8 && (present & (1u << starts)) != 0) {
        ++starts;
    }

    // Static, so the references below can bind to an empty table when a source is absent.
    static const MapStrings noStrings;
    static const StringTable noTable;
    const MapStrings& strings = sources.layer != nullptr ? sources.layer->files.strings : noStrings;
    const StringTable& table = sources.strings != nullptr ? *sources.strings : noTable;
    const MapListName listName = MapListNamer::name(mapName, strings, table, fileName, starts);
    store.replace(MapPropertiesRow{1, mapName, listName.name, listName.source, starts, !mapName.empty()});

    std::int32_t position = 0;
    for (const MapStrings::Part& part : strings.parts) {
        // Parts without a label get no row and use up no position, so the positions stay
        // consecutive.
        if (part.label.empty()) {
            continue;
        }
        store.insert(MapStringEntryRow{0, position++, part.label, part.text,
                                       table.find(part.label) != nullptr,
                                       usersOf(part.label, mapName, sources.layer, sources.triggers)});
    }

    store.update<MapRow>({{"properties_revision", state_.takeRevision()}}, sql::eq("id", 1));
}

}  // namespace qor_editor
