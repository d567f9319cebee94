// The "game.open" job: mounts the game folders, scans the objects and
// publishes the game's catalogue in one store transaction.

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/editor/editor_core.h"
#include "core/editor/job_refused.h"
#include "core/editor/publish/layer_publisher.h"
#include "core/gamedata/big_archive.h"
#include "core/gamedata/game_data_scan.h"
#include "core/triggers/trigger_publisher.h"

namespace qor_editor {

namespace {

// Folds only A to Z and ignores the locale, so bytes beyond ASCII are compared as they are.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string countText(uint64_t n) {
    return std::to_string(n);
}

}  // namespace

// Orders names without regard to ASCII case. "Tank" and "tank" are the same key, as neither is
// less than the other, while "tank" comes before "TankHunter" because it is the shorter one.
bool EditorCore::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = lowerAscii(a[i]);
        char y = lowerAscii(b[i]);
        if (x != y) {
            // Compared as unsigned, so bytes from 128 up sort after ASCII whether or not char is
            // signed on the platform.
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    return a.size() < b.size();
}

// The index stores positions in objects, so the two must be rebuilt together. The pointer is good
// only until the next game open replaces the list; null means that the game has no such object.
const ObjectInfo* EditorCore::findGameObject(std::string_view name) const {
    auto found = objectIndex.find(name);
    return found == objectIndex.end() ? nullptr : &objects[found->second];
}

ObjectRow EditorCore::objectRow(const ObjectInfo& info, std::string_view layer,
                                std::string_view displayText) const {
    // The map's own changes are worked out with the map layer; a game object has none.
    return LayerPublisher::baseRow(info, layer, displayText,
                                   [&](const std::string& name) -> const WeaponInfo* {
                                       auto weapon = catalog.weapons.find(name);
                                       return weapon == catalog.weapons.end() ? nullptr : &weapon->second;
                                   });
}

// The copy that normal reads see comes first, then the ones it hides. Callers rely on this order
// to decide which duplicate wins. A copy that cannot be read is left out without a warning.
std::vector<std::string> EditorCore::readAllCopies(std::string_view key) const {
    std::vector<std::string> texts;
    std::string text;
    if (gameFiles.read(key, text)) {
        texts.push_back(std::move(text));
    }
    auto [first, last] = gameFiles.shadowed.equal_range(key);
    for (auto it = first; it != last; ++it) {
        std::string copy;
        if (gameFiles.readSource(it->second, 0xFFFFFFFFu, copy)) {
            texts.push_back(std::move(copy));
        }
    }
    return texts;
}

void EditorCore::requireGame() const {
    // The command found game data; only a game open run since can have taken it.
    if (!gameOpen()) {
        throw JobRefused("error:no_game", "no game data: the game open before it failed");
    }
}

void EditorCore::runOpenGame(const commands::OpenGame& job) {
    gameFolders.clear();
    gameFolders.emplace_back(job.gameFolder);
    if (job.baseFolder) {
        gameFolders.emplace_back(*job.baseFolder);
    }
    // The loader was made from gameFiles, which the scan below fills anew, so it has to go first.
    modelLoader.reset();
    previewModel = {};

    GameDataScan scan = scanGameData(gameFolders, gameFiles);
    if (scan.error.empty()) {
        // Runs before the catalogue is published because it adds to scan.warnings, which
        // publishCatalogue turns into rows.
        readTerrainTypes(scan.warnings);
    }
    store.transaction([&] {
        publishCatalogue(job, scan);
        return true;
    });
    // The catalogue cleared the map rows and wrote the map row anew.
    failedOpen_.reset();
    if (!scan.error.empty()) {
        // A folder without readable game data: the open failed, in the words
        // of its status row.
        noteWorkFailure(std::runtime_error(scan.error), scan.error);
    }

    // Replaced only now: publishCatalogue reads scan.objects, so they cannot be moved out earlier.
    // After a failed scan both containers stay empty and findGameObject finds nothing.
    objects.clear();
    objectIndex.clear();
    if (scan.error.empty()) {
        modelLoader = std::make_unique<qor_model::ModelLoader>(gameFiles);
        objects = std::move(scan.objects);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            objectIndex.emplace(objects[i].name, i);
        }
    }
}

void EditorCore::publishCatalogue(const commands::OpenGame& job, const GameDataScan& scan) {
    // The map goes first: clearing its layer writes the objects it overrode
    // back as the old game had them, and only emptying the table afterwards
    // keeps them from standing beside the new game's rows. The window is
    // told of the edits the game drops, whoever sent it.
    const std::optional<std::string> dropped = mapWithEditsToDrop();
    // The edits about to be lost were asked for just above, while the map was still open; after
    // this call there is no map left to ask about.
    clearMap();
    if (dropped) {
        editor.setNote(discardedEditsNote(*dropped), "warning", MapEditor::NoteWord::editsDiscarded);
        publishEditor();
    }
    store.removeAll<ObjectRow>();
    store.removeAll<WarningRow>();
    store.removeAll<ModelPartRow>();
    store.removeAll<ModelBoneRow>();
    store.removeAll<ModelTextureRow>();
    store.removeAll<ModelAnimationRow>();
    setModelState("", "idle", "");
    // Written before the error return below, so a failed scan still shows the warnings it
    // collected.
    for (const std::string& warning : scan.warnings) {
        store.insert(WarningRow{0, warning});
    }
    store.removeAll<MapListRow>();
    store.removeAll<RoadTypeRow>();
    roadTypes.clear();
    setMapState("", "idle", "");
    if (!scan.error.empty()) {
        // A failed scan ends here with a count of 0, after the old objects, models, maps and roads
        // have been removed.
        setStatus("error", scan.error, job.gameFolder, 0);
        return;
    }

    catalog.clear();
    std::vector<std::string> catalogueProblems;
    // Has to come before the object rows, which look up weapons and display texts in this
    // catalogue.
    catalog.read(gameFiles, catalogueProblems);
    for (const std::string& problem : catalogueProblems) {
        store.insert(WarningRow{0, problem});
    }

    std::vector<ObjectRow> objectRows;
    objectRows.reserve(scan.objects.size());
    for (const ObjectInfo& info : scan.objects) {
        const std::string* text = catalog.strings.find(info.displayName);
        // A label without a string gives an empty display text; the object still gets its row.
        objectRows.push_back(objectRow(info, "", text ? std::string_view(*text) : std::string_view()));
    }
    store.insertAll(objectRows);

    store.removeAll<CommandSetSlotRow>();
    std::vector<CommandSetSlotRow> slotRows;
    for (const auto& [name, set] : catalog.commandSets) {
        for (std::size_t slot = 0; slot < set.slots.size(); ++slot) {
            if (!set.slots[slot].empty()) {
                // Slots are numbered from 1 and empty ones are skipped without closing the gap:
                // slots "A", empty, "B" give rows 1 and 3.
                slotRows.push_back(
                    CommandSetSlotRow{0, name, static_cast<int32_t>(slot + 1), set.slots[slot], "game"});
            }
        }
    }
    store.insertAll(slotRows);
    store.removeAll<CommandButtonRow>();
    std::vector<CommandButtonRow> buttonRows;
    buttonRows.reserve(catalog.buttons.size());
    for (const auto& [name, button] : catalog.buttons) {
        const std::string* text = catalog.strings.find(button.textLabel);
        // The label is kept next to its text, so a button whose label has no string can still be
        // told by the label.
        buttonRows.push_back(CommandButtonRow{0, name, button.command, button.object, button.weaponSlot,
                                              button.specialPower, button.textLabel,
                                              text ? *text : std::string(), button.buttonImage, "game"});
    }
    store.insertAll(buttonRows);
    store.removeAll<ArmorRow>();
    for (const std::string& armor : catalog.armors) {
        store.insert(ArmorRow{0, armor});
    }

    listMaps();

    roadTypes.clear();
    for (const std::string& text : readAllCopies("data/ini/roads.ini")) {
        for (RoadType& type : parseRoadTypes(text)) {
            // The first road type of a name wins. As the visible copy is read first, hidden copies
            // only add names it lacks. The comparison is exact, so names that differ in case count
            // as two.
            bool listed = std::any_of(roadTypes.begin(), roadTypes.end(),
                                      [&](const RoadType& r) { return r.name == type.name; });
            if (!listed) {
                roadTypes.push_back(std::move(type));
            }
        }
    }
    for (const RoadType& type : roadTypes) {
        store.insert(RoadTypeRow{0, type.name, type.bridge});
    }

    store.removeAll<FactionRow>();
    factionNames.clear();
    std::vector<Faction> newFactions;
    for (const std::string& text : readAllCopies("data/ini/playertemplate.ini")) {
        for (Faction& faction : parsePlayableFactions(text)) {
            // Same rule as for the roads, with factionNames as the list of names already taken.
            // The faction is moved away only after its name and side have been written.
            if (std::find(factionNames.begin(), factionNames.end(), faction.name) != factionNames.end()) {
                continue;
            }
            factionNames.push_back(faction.name);
            store.insert(FactionRow{0, faction.name, faction.side});
            newFactions.push_back(std::move(faction));
        }
    }
    // Must run before the move on the next line, which leaves newFactions without usable content.
    loadScriptNames(newFactions);
    factions = std::move(newFactions);
    writeNewMapDefaults();

    store.removeAll<PlayerColorRow>();
    playerColorNames.clear();
    for (const char* key : {"data/ini/default/multiplayer.ini", "data/ini/multiplayer.ini"}) {
        std::string text;
        if (!gameFiles.read(key, text)) {
            continue;
        }
        for (const PlayerColor& color : parsePlayerColors(text)) {
            // The number is the colour's position in playerColorNames, so it is taken before the
            // name is added. It runs on across both files: if the first gives 8 colours, the
            // second starts at 8. Repeated names are kept.
            store.insert(PlayerColorRow{0, static_cast<int32_t>(playerColorNames.size()), color.name,
                                        static_cast<int32_t>(color.rgb)});
            playerColorNames.push_back(color.name);
        }
    }

    writePlay();

    // Builds a line such as "1200 objects from 300 INI files in 12 archives, 4 warnings".
    uint64_t n = scan.objects.size();
    std::string message = countText(n) + " objects from " + countText(scan.iniFileCount) + " INI files in " +
                          countText(scan.archiveCount) + " archives, " + countText(scan.warnings.size()) +
                          " warnings";
    // Set last, so "ready" is written only when every step before it has gone through without
    // throwing.
    setStatus("ready", message, job.gameFolder, static_cast<int64_t>(n));
}

// Takes the faction list as a parameter because the factions member still holds the old game's
// list when this runs.
void EditorCore::loadScriptNames(const std::vector<Faction>& newFactions) {
    conditionNames.clear();
    actionNames.clear();
    factionSides.clear();
    for (const Faction& faction : newFactions) {
        factionSides.emplace(faction.name, faction.side);
    }
    // Later copies win: the visible copy first, then each copy it hides.
    for (const std::string& text : readAllCopies("data/scripts/scripts.ini")) {
        for (const ScriptName& entry : parseScriptNames(text)) {
            auto& names = entry.action ? actionNames : conditionNames;
            // Plain assignment overwrites, so here the last copy wins, the opposite of roads and
            // factions. If the visible file and a hidden one both name an action, the hidden one's
            // uiName is kept. Conditions and actions have separate maps, so the same internal name
            // can appear in both.
            names[entry.internalName] = entry.uiName;
        }
    }
}

}  // namespace qor_editor
