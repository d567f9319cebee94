/*
 * Reads the editor's SQLite store through a read-only connection and turns rows into plain values.
 * The row methods share one path: a fixed query goes through rows() with a callback that picks
 * columns by position and fills the result. The static column helpers define how NULL, blobs and
 * numbers are converted. The reader owns its connection from open() to the destructor, and open()
 * first makes sure that the linked SQLite is the pinned build.
 */
#include "main/shell/store/store_reader.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/shell/store/store_text.h"

namespace qor_app {

namespace {

// Columns are read by position, here and in the other queries, so a change to a column list has to
// be matched in the method that reads it.
const char* const kStatusQuery =
    "SELECT state, message, game_dir, object_count, revision, map_list_revision, objects_revision,\n"
    "       texture_swatch_revision FROM status WHERE id = 1";

const char* const kObjectsQuery =
    "SELECT id, name, definition, parent, side, editor_sorting, buildable, model, kind_of, source_file, "
    "line,\n"
    "       muzzle_flashes, hidden_sub_objects, layer, display_name, display_text, command_set, build_cost,\n"
    "       build_time, scale, tint_r, tint_g, tint_b, max_health, armor, map_changed, changed_slots,\n"
    "       weapon_primary, weapon_secondary, weapon_tertiary, damage_primary, damage_secondary, "
    "damage_tertiary\n"
    "FROM objects ORDER BY name COLLATE NOCASE";

const char* const kModelHeaderQuery = "SELECT name, state, message, revision FROM model WHERE id = 1";

const char* const kPreviewModelQuery =
    "SELECT name, revision, bone_count, animation, frame_count, frame_rate, pose, visible,\n"
    "       min_x, min_y, min_z, max_x, max_y, max_z FROM model WHERE id = 1";

const char* const kModelPartsQuery =
    "SELECT mesh, texture, bone, skinned, hidden, blend, house_color, vertices, indices\n"
    "FROM model_parts ORDER BY id";

// Needs no order, since the rows go into a map keyed by name.
const char* const kModelTexturesQuery = "SELECT name, width, height, rgba FROM model_textures";
const char* const kAnimationsQuery = "SELECT name FROM model_animations ORDER BY name";
const char* const kWarningsQuery = "SELECT text FROM warnings ORDER BY id";
const char* const kMapsQuery = "SELECT id, path, name, source FROM maps ORDER BY name COLLATE NOCASE";
const char* const kRoadTypesQuery = "SELECT name, bridge FROM road_types ORDER BY id";
const char* const kFactionsQuery = "SELECT name, side FROM factions ORDER BY id";
// The id settles the order of colours that share an index.
const char* const kPlayerColorsQuery = "SELECT idx, name, rgb FROM player_colors ORDER BY idx, id";

// A negative damage means the slot has no weapon damage.
std::optional<double> damageAt(sqlite3_stmt* s, int column) {
    // SQLite reads a NULL as 0.0, so NULL gives a damage of 0; -1 gives none.
    const double value = StoreReader::real(s, column);
    if (value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::unique_ptr<StoreReader> StoreReader::open(const std::string& path) {
    // Ends the process on a mismatch, before any database is opened.
    checkPinnedSqlite();
    sqlite3* db = nullptr;
    // Read-only alone: a missing file is an error, never an empty new store.
    const int result = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (result != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed too;
        // closing null does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the reader owns the handle and closes it in its destructor.
    return std::unique_ptr<StoreReader>(new StoreReader(db));
}

StoreReader::~StoreReader() {
    // sqlite3_close refuses while statements are open; runRows finalizes its statement before
    // returning, so none is left behind.
    sqlite3_close(db_);
}

// Returns an empty string when the build matches, otherwise the message to print.
std::string StoreReader::pinnedSqliteMismatch() {
    const std::string linked = sqlite3_libversion();
    const std::string pinned = QOR_SQLITE_PINNED_VERSION;
    // Moving to another pinned build means changing this number together with the version macro;
    // if they disagree, the check fails.
    if (linked == pinned && sqlite3_libversion_number() == 3054001 &&
        sqlite3_compileoption_used("OMIT_LOAD_EXTENSION") == 1) {
        return {};
    }
    return "QOR Editor: SQLite " + linked + " is linked, the pinned build is " + pinned + " (" +
           QOR_SQLITE_PIN_FILE + ")";
}

// Uses C output and abort, so the message gets out without relying on a caller to handle an error.
void StoreReader::checkPinnedSqlite() {
    const std::string mismatch = pinnedSqliteMismatch();
    if (!mismatch.empty()) {
        std::fputs(mismatch.c_str(), stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
}

// The query loop behind the row methods, free of templates: action is the caller's callback object
// and call the function that invokes it. A false return stops the loop early.
void StoreReader::runRows(const char* sql, std::initializer_list<std::int64_t> binds, void* action,
                          bool (*call)(void*, sqlite3_stmt*)) const {
    sqlite3_stmt* statement = nullptr;
    // Counts attempts, including statements that fail to prepare.
    ++statements_;
    // No callback runs if the statement cannot be prepared, so callers return the result they
    // started with: an empty list, no value or the kept model.
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK || statement == nullptr) {
        sqlite3_finalize(statement);
        return;
    }
    // SQLite numbers parameters from 1, but columns from 0.
    int index = 1;
    for (const std::int64_t value : binds) {
        sqlite3_bind_int64(statement, index++, value);
    }
    // Column pointers stay valid just until the next step or the finalize, so a callback must not
    // keep them.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (!call(action, statement)) {
            break;
        }
    }
    sqlite3_finalize(statement);
}

std::string StoreReader::text(sqlite3_stmt* statement, int column) {
    // The text is fetched before its size: this call may convert the value, and the byte count has
    // to be that of the converted form. The explicit length keeps embedded zero bytes.
    const unsigned char* value = sqlite3_column_text(statement, column);
    if (value == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(value),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

Bytes StoreReader::blob(sqlite3_stmt* statement, int column) {
    const void* value = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become empty
    // Bytes.
    if (value == nullptr || size <= 0) {
        return {};
    }
    return Bytes(value, static_cast<std::size_t>(size));
}

int StoreReader::integer(sqlite3_stmt* statement, int column) {
    // Keeps the low 32 bits of a larger value; integer64 is for ids, revisions and other wide
    // numbers.
    return sqlite3_column_int(statement, column);
}

std::int64_t StoreReader::integer64(sqlite3_stmt* statement, int column) {
    return sqlite3_column_int64(statement, column);
}

double StoreReader::real(sqlite3_stmt* statement, int column) {
    return sqlite3_column_double(statement, column);
}

float StoreReader::real32(sqlite3_stmt* statement, int column) {
    return static_cast<float>(sqlite3_column_double(statement, column));
}

bool StoreReader::flag(sqlite3_stmt* statement, int column) {
    // Tests all 64 bits: 4294967296 has zero in its low 32 bits but still counts as true.
    return sqlite3_column_int64(statement, column) != 0;
}

std::optional<CoreStatus> StoreReader::status() const {
    std::optional<CoreStatus> result;
    rows(kStatusQuery, [&](sqlite3_stmt* s) {
        // Filled by position, so the query's column order has to follow the member order of
        // CoreStatus. Without a row the result stays absent.
        result = CoreStatus{text(s, 0),      text(s, 1),      text(s, 2),      integer64(s, 3),
                            integer64(s, 4), integer64(s, 5), integer64(s, 6), integer64(s, 7)};
    });
    return result;
}

std::vector<ObjectItem> StoreReader::objects() const {
    std::vector<ObjectItem> result;
    rows(kObjectsQuery, [&](sqlite3_stmt* s) {
        ObjectItem item;
        // Column 0 is the row id, which the item does not keep, so the fields start at 1.
        item.name = text(s, 1);
        item.definition = text(s, 2);
        item.parent = text(s, 3);
        item.side = text(s, 4);
        item.editorSorting = text(s, 5);
        item.buildable = text(s, 6);
        item.model = text(s, 7);
        item.kindOf = text(s, 8);
        item.sourceFile = text(s, 9);
        item.line = integer(s, 10);
        item.muzzleFlashes = text(s, 11);
        item.hiddenSubObjects = text(s, 12);
        item.layer = text(s, 13);
        item.displayName = text(s, 14);
        item.displayText = text(s, 15);
        item.commandSet = text(s, 16);
        item.buildCost = integer(s, 17);
        item.buildTime = real(s, 18);
        item.scale = real32(s, 19);
        item.tint = {real32(s, 20), real32(s, 21), real32(s, 22)};
        item.maxHealth = real(s, 23);
        item.armor = text(s, 24);
        // Stored as one text and split into a set, so repeated words fall together.
        item.mapChanged = spaceSeparatedWords(text(s, 25));
        item.changedSlots = spaceSeparatedIntegers(text(s, 26));
        item.weapons = {text(s, 27), text(s, 28), text(s, 29)};
        item.damages = {damageAt(s, 30), damageAt(s, 31), damageAt(s, 32)};
        result.push_back(std::move(item));
    });
    return result;
}

std::optional<StoreReader::ModelHeader> StoreReader::modelHeader() const {
    std::optional<ModelHeader> result;
    rows(kModelHeaderQuery, [&](sqlite3_stmt* s) {
        result = ModelHeader{text(s, 0), text(s, 1), text(s, 2), integer64(s, 3)};
    });
    return result;
}

PreviewModel StoreReader::previewModel(bool withGeometry, const PreviewModel& keepingGeometryOf) const {
    // Starts from the kept model, so whatever is not read below, geometry above all, carries over.
    PreviewModel model = keepingGeometryOf;
    rows(kPreviewModelQuery, [&](sqlite3_stmt* s) {
        model.name = text(s, 0);
        model.revision = integer64(s, 1);
        model.boneCount = integer64(s, 2);
        model.animation = text(s, 3);
        const std::int64_t frames = integer64(s, 4);
        // Guarantees at least one frame: 0 becomes 1, while 24 stays 24.
        model.frameCount = frames < 2 ? 1 : frames;
        model.frameRate = integer64(s, 5);
        model.pose = blob(s, 6);
        model.visible = blob(s, 7);
        model.boundsMin = {real32(s, 8), real32(s, 9), real32(s, 10)};
        model.boundsMax = {real32(s, 11), real32(s, 12), real32(s, 13)};
    });
    // The geometry key stays as it was too. A model read as "Tank#7" and now at revision 9 keeps
    // "Tank#7", telling the renderer that its geometry is the same.
    if (!withGeometry) {
        return model;
    }
    // Removes the parts copied from the kept model, which would otherwise be doubled by the rows
    // appended here.
    model.parts.clear();
    rows(kModelPartsQuery, [&](sqlite3_stmt* s) {
        model.parts.push_back(PreviewPart{text(s, 0), text(s, 1), integer64(s, 2), flag(s, 3), flag(s, 4),
                                          integer64(s, 5), integer64(s, 6), blob(s, 7), blob(s, 8)});
    });
    model.textures.clear();
    rows(kModelTexturesQuery, [&](sqlite3_stmt* s) {
        // If two rows share a name, the later one wins.
        model.textures.insert_or_assign(text(s, 0),
                                        PreviewTexture{integer64(s, 1), integer64(s, 2), blob(s, 3)});
    });
    // Built from the name and revision just read, so freshly read geometry gets the key of its own
    // revision.
    model.geometryKey = model.name + "#" + decimal(model.revision);
    return model;
}

std::vector<std::string> StoreReader::animationNames() const {
    std::vector<std::string> result;
    rows(kAnimationsQuery, [&](sqlite3_stmt* s) { result.push_back(text(s, 0)); });
    return result;
}

std::vector<std::string> StoreReader::warnings() const {
    std::vector<std::string> result;
    rows(kWarningsQuery, [&](sqlite3_stmt* s) { result.push_back(text(s, 0)); });
    return result;
}

std::vector<MapListItem> StoreReader::maps() const {
    std::vector<MapListItem> result;
    rows(kMapsQuery, [&](sqlite3_stmt* s) {
        result.push_back(MapListItem{integer64(s, 0), text(s, 1), text(s, 2), text(s, 3)});
    });
    return result;
}

std::vector<RoadTypeItem> StoreReader::roadTypes() const {
    std::vector<RoadTypeItem> result;
    rows(kRoadTypesQuery, [&](sqlite3_stmt* s) { result.push_back(RoadTypeItem{text(s, 0), flag(s, 1)}); });
    return result;
}

std::vector<FactionItem> StoreReader::factions() const {
    std::vector<FactionItem> result;
    rows(kFactionsQuery, [&](sqlite3_stmt* s) { result.push_back(FactionItem{text(s, 0), text(s, 1)}); });
    return result;
}

std::vector<PlayerColorItem> StoreReader::playerColors() const {
    std::vector<PlayerColorItem> result;
    rows(kPlayerColorsQuery, [&](sqlite3_stmt* s) {
        result.push_back(
            PlayerColorItem{integer(s, 0), text(s, 1), static_cast<std::uint32_t>(integer(s, 2))});
    });
    return result;
}

}  // namespace qor_app
