// "map.new": a flat map made from a few settings, opened as if read from a
// .qormap and saved into the user Maps folder; and the defaults and terrain
// textures the new-map form and the texture tools offer once a game is open.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "core/editor/editor_core.h"
#include "core/layer/map_strings.h"
#include "core/terrain/new_map_game_data.h"
#include "core/terrain/texture_help.h"

namespace qor_editor {

namespace {

// Terrain pictures are cut into square tiles of this many pixels a side, and at most
// kMostTilesPerSide of them a side are used, so a picture counts up to 640 x 640 pixels.
constexpr int32_t kTilePixels = 64;
constexpr int32_t kMostTilesPerSide = 10;
constexpr std::string_view kNoTerrainTypes = "no terrain types (Data/INI/Terrain.ini) in the game folder";

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = lowerAscii(c);
    }
    return out;
}

struct TargaSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Only the header is read: the terrain pictures are large and the size is
// all that is needed here.
std::optional<TargaSize> terrainTargaSize(const GameFiles& files, std::string_view texture) {
    std::string head;
    if (!files.readPrefix("art/terrain/" + lower(texture), 18, head) || head.size() < 18) {
        return std::nullopt;
    }
    // Goes through unsigned char, since a plain char may be signed and a byte such as 0x80 would
    // come out negative. A width of 640 is stored low byte first as 0x80 0x02: 128 | (2 << 8) =
    // 640.
    auto byte = [&](std::size_t at) { return static_cast<int32_t>(static_cast<unsigned char>(head[at])); };
    // Taken are pictures without a colour map, of type 2 (plain true colour) or 10 (the same,
    // run-length packed), with 24 to 32 bits a pixel; anything else counts as no picture.
    if (byte(1) != 0 || (byte(2) != 2 && byte(2) != 10) || byte(16) < 24 || byte(16) > 32) {
        return std::nullopt;
    }
    return TargaSize{byte(12) | (byte(13) << 8), byte(14) | (byte(15) << 8)};
}

// The map's name entry in map.str: letters and digits kept, each run of them
// starting in upper case.
std::string mapNameLabel(std::string_view name) {
    // "desert storm 2" becomes MAP:DesertStorm2. A digit starts a run too, so "2nd try" gives
    // MAP:2ndTry.
    std::string label = "MAP:";
    bool inRun = false;
    for (const char c : name) {
        if (!isAsciiLetterOrDigit(c)) {
            inRun = false;
            continue;
        }
        label.push_back(inRun ? c : upperAscii(c));
        inRun = true;
    }
    // Four characters are the bare prefix: a name without any ASCII letter or digit, such as one
    // in Cyrillic, gets a fixed label instead of an empty one.
    return label.size() == 4 ? std::string("MAP:NewMap") : label;
}

bool somethingAt(const std::string& path) {
    std::error_code error;
    // The link itself is looked at, not its target, so a link that leads nowhere still counts as
    // something in the way.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::none;
}

// A water height of the game's own file may be anything a float holds.
int32_t truncatedHeight(float height) {
    if (!std::isfinite(height)) {
        return 0;
    }
    // Converting a float outside the int32_t range is undefined, so the value is cut toward zero
    // and held to the limits first, in double, which holds both limits exactly: -7.9 gives -7 and
    // 1e12 gives 2147483647.
    const double value = std::trunc(static_cast<double>(height));
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

// Matches without regard to ASCII case and gives the first hit. The pointer leads into
// terrainTypes and goes stale as soon as readTerrainTypes fills that list again, so it must not be
// kept across jobs.
const TerrainType* EditorCore::findTerrainType(std::string_view name) const {
    for (const TerrainType& type : terrainTypes) {
        if (type.name.size() == name.size() && lower(type.name) == lower(name)) {
            return &type;
        }
    }
    return nullptr;
}

// Checks the request and queues it; runNewMap does the work later. An empty answer means the job
// was taken, not that the map was made.
std::string EditorCore::accept(NewMap&& command) {
    if (!gameOpen()) {
        return "error:no_game";
    }
    if (userMaps.empty()) {
        return refuse("error:no_user_maps",
                      "A new map is saved into the user Maps folder: there is none (maps.user)");
    }
    const TerrainType* type = findTerrainType(command.texture);
    if (type == nullptr) {
        return refuse("error:unknown_texture", "map.new: no " + command.texture + unknownTextureReason());
    }
    command.texture = type->name;
    const std::string path = userMapPath(command.name);
    if (!command.replace && somethingAt(path)) {
        return refuse("error:map_exists", "A map named " + command.name +
                                              " is in the Maps folder already; send it again with replace to "
                                              "write over it");
    }
    // Taken before setMapState writes the loading state, so the row remembered is the one from
    // before this request.
    std::optional<MapRow> held = heldMapRowNow();
    setMapState(path, "loading", "Making the new map");
    rememberHeldMapRow(std::move(held));
    failedOpen_.reset();
    forgetMapParse();  // an open waiting for its parse is dropped by this one
    command.path = path;
    jobs.append(std::move(command));
    return {};
}

void EditorCore::failNewMap(const std::string& path, const std::string& message) {
    store.transaction([&] {
        clearMap();
        setMapState(path, "error", message);
        noteFailedWrite(message);
        publishEditor();
        return true;
    });
}

void EditorCore::runNewMap(const NewMap& job) {
    requireGame();
    const int64_t began = clock.nanoseconds();
    const std::string& path = job.path;
    // Looked up anew, since the job has waited in the queue. No such type and no readable picture
    // both leave size empty and share the refusal below.
    const TerrainType* type = findTerrainType(job.texture);
    const std::optional<TargaSize> size =
        type != nullptr ? terrainTargaSize(gameFiles, type->texture) : std::nullopt;
    if (!size) {
        failNewMap(path, "map.new: the texture " + job.texture + " has no Targa image in Art/Terrain");
        return;
    }
    // The shorter side decides, as the tiles form a square: 640 x 320 pixels give min(10, 5) = 5
    // tiles a side and 25 in all, and 1024 x 1024 give 16, cut to 10 below.
    const int32_t tiles = std::min(size->width / kTilePixels, size->height / kTilePixels);
    if (tiles == 0) {
        failNewMap(path,
                   "map.new: the texture " + job.texture + " is smaller than one tile (64 x 64 pixels)");
        return;
    }
    const int32_t width = std::min(tiles, kMostTilesPerSide);

    // Filled alike on each pass, because buildsFor compares it with what the thread was started
    // with; a value that changed from pass to pass would start the build again and again.
    NewMapGameData gameData;
    gameData.defaults = newMapGameData;
    gameData.factions = factions;
    gameData.textureClass = MapTextureClass{0, width * width, width, 0, type->name};
    gameData.mapNameLabel = mapNameLabel(job.name);

    BuiltNewMap built;
    if (NewMapThread::worthAThread(job)) {
        // The job waits at the front, each update only looking, until its
        // thread has made the bytes.
        if (!newMapThread_.buildsFor(job, gameData)) {
            newMapThread_.start(job, gameData);
            jobs.pushFront(job);
            return;
        }
        if (!newMapThread_.ready()) {
            jobs.pushFront(job);
            return;
        }
        built = newMapThread_.take();
    } else {
        built = buildNewMap(job, gameData);
    }
    // A writer's limit is a refusal like any other, not a lost job.
    if (!built.error.empty()) {
        failNewMap(path, "map.new: " + built.error);
        return;
    }

    MapStrings strings = MapStrings::parse("");
    strings.set(gameData.mapNameLabel, job.name);

    MapSources sources;
    sources.path = path;
    sources.name = job.name;
    sources.isQorMap = true;
    sources.mapStr = strings.render();
    sources.saveAheadTo = path;
    if (!openParsedMap(std::move(sources), std::move(built.map), began)) {
        return;  // the map held before is no new map to save
    }
    // The file is not written here: the save is queued as a job with the serial of the document
    // just opened, and its note reads like "New map Dunes: 100 x 100 cells, border 30, 2 start
    // positions".
    if (document_) {
        queueBeforeModelLoading(SaveMapTo{path, false, false,
                                          "New map " + job.name + ": " + std::to_string(job.width) + " x " +
                                              std::to_string(job.height) + " cells, border " +
                                              std::to_string(job.border) + ", " +
                                              std::to_string(job.startPositions) + " start positions",
                                          {}, documentSerial_});
    }
}

void EditorCore::readTerrainTypes(std::vector<std::string>& warnings) {
    terrainTypes.clear();

    TerrainType base;
    base.terrainClass = "NONE";
    std::string defaults;
    if (gameFiles.read("data/ini/default/terrain.ini", defaults)) {
        // A copy, because the loop overwrites base while the types it walks were parsed from the
        // built-in values.
        const TerrainType builtIn = base;
        for (const TerrainType& type : parseTerrainTypeList(defaults, builtIn)) {
            if (type.name == "DefaultTerrain") {
                // DefaultTerrain's settings become the starting values for the types of
                // terrain.ini; its name is dropped so that it is not handed on with them.
                base = type;
                base.name.clear();
            }
        }
    }
    // The visible copy first, then each copy it hides: a name keeps its first definition.
    for (const std::string& text : readAllCopies("data/ini/terrain.ini")) {
        for (TerrainType& type : parseTerrainTypeList(text, base)) {
            // Searches the list while it grows, without regard to case, so a repeated name in the
            // same copy is dropped as well.
            if (findTerrainType(type.name) == nullptr) {
                terrainTypes.push_back(std::move(type));
            }
        }
    }
    if (terrainTypes.empty()) {
        // Every texture name is refused then, and nothing else would say why.
        warnings.push_back(std::string(kNoTerrainTypes) + ": no texture can be painted");
    }
}

std::string EditorCore::unknownTextureReason() const {
    if (terrainTypes.empty()) {
        return ": " + std::string(kNoTerrainTypes);
    }
    return " in Terrain.ini (GET /terrain/textures lists them)";
}

// Works from terrainTypes and factions, so both must be filled before the call.
void EditorCore::writeNewMapDefaults() {
    newMapGameData = GameDataReader::read(gameFiles);

    store.removeAll<TerrainTextureRow>();
    swatchList.clear();
    TexturePalette palette;
    palette.threeWayBlends = newMapGameData.use3WayTerrainBlends;
    std::string defaultTexture;
    for (const TerrainType& type : terrainTypes) {
        const std::optional<TargaSize> size = terrainTargaSize(gameFiles, type.texture);
        // A type without a usable picture still gets a row, with 0 tiles, but does not enter the
        // palette and cannot become the default.
        const bool available = size && size->width >= kTilePixels && size->height >= kTilePixels;
        const int32_t width =
            available ? std::min({size->width / kTilePixels, size->height / kTilePixels, kMostTilesPerSide})
                      : 0;

        TerrainTextureRow row;
        row.name = type.name;
        row.texture = type.texture;
        row.terrain_class = type.terrainClass;
        row.blend_edges = type.blendEdges;
        row.restrict_construction = type.restrictConstruction;
        row.available = available;
        row.tiles = width * width;
        row.tile_width = width;
        row.color = -1;
        row.help = TextureHelp::typeHelp(type, row.tiles, row.tile_width);
        const int64_t id = store.insert(row);

        if (available) {
            palette.classes.push_back(GlobalTextureClass{type.name, width * width, width, type.blendEdges});
            swatchList.emplace_back(id, type.texture);
            if (defaultTexture.empty()) {
                defaultTexture = type.name;
            }
        }
    }
    editor.setTexturePalette(std::move(palette), defaultTexture);
    // The job carries no list of its own, so one that is still waiting will do for the refilled
    // swatchList.
    if (!swatchList.empty() && !jobs.holds<ReadTextureSwatches>()) {
        jobs.append(ReadTextureSwatches{});
    }

    NewMapRow row;
    row.id = 1;
    row.width = 100;
    row.height = 100;
    row.border = 30;
    row.base_height = 10.0;
    row.texture = defaultTexture;
    row.start_positions = 2;
    row.water_height = truncatedHeight(newMapGameData.waterPositionZ);
    // Bounded while still a size_t, so that the narrowing and the addition cannot overflow; 12
    // factions give 14.
    row.sides = static_cast<int32_t>(std::min<std::size_t>(factions.size(), 1000000)) + 2;
    row.largest_side = NewMapSize::kLargestSide;
    row.size_presets = "100,150,200,250,300,400,500,600,800,1000";
    row.transfer_limit = 0x1000000;
    store.replace(row);
}

}  // namespace qor_editor
