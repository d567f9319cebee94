#include "core/store/storage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qor_editor {
namespace {

// The store holds the maps the user opens and the program a test play runs:
// it and its WAL files are the user's alone. Made 0600 before SQLite opens
// it, so SQLite gives its -wal and -shm files the same mode; one left more
// open by an earlier run is closed down. Another user's file is never touched.
void makeStorePrivate(const std::string& path, bool create) {
    if (path.empty() || path == ":memory:" || path.find('\0') != std::string::npos) {
        return;  // not a file; the connection refuses it
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        if (!create && errno == ENOENT) {
            return;  // SQLite gives its own refusal
        }
        throw sql::Error(SQLITE_CANTOPEN, "unable to open database file", "cannot open '" + path + "'",
                         errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 0777) != 0600) {
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = path + suffix;
        if (::lstat(companion.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 0777) != 0600) {
            ::chmod(companion.c_str(), 0600);
        }
    }
}

sql::Schema buildSchema() {
    sql::Schema schema;
    schema.indexes = {
        {"objects_name", "objects", {"name"}},
        {"map_object_properties_object", "map_object_properties", {"object_id"}},
        {"map_model_parts_model", "map_model_parts", {"model_id"}},
        {"map_terrain_revision", "map_terrain", {"revision"}},
        {"command_sets_set", "command_sets", {"set_name"}},
        {"command_buttons_name", "command_buttons", {"name"}},
        {"map_script_lines_script", "map_script_lines", {"script_id"}},
        {"map_script_parts_line", "map_script_parts", {"line_id"}},
        {"map_trigger_lines_trigger", "map_trigger_lines", {"trigger_id"}},
        {"map_trigger_parts_line", "map_trigger_parts", {"line_id"}},
    };
    using sql::tableFor;
    schema.tables = {
        &tableFor<StatusRow>(),
        &tableFor<ObjectRow>(),
        &tableFor<LayerRow>(),
        &tableFor<LayerWeaponRow>(),
        &tableFor<LayerNoteRow>(),
        &tableFor<CommandSetSlotRow>(),
        &tableFor<CommandButtonRow>(),
        &tableFor<ArmorRow>(),
        &tableFor<WarningRow>(),
        &tableFor<ModelRow>(),
        &tableFor<ModelPartRow>(),
        &tableFor<ModelBoneRow>(),
        &tableFor<ModelTextureRow>(),
        &tableFor<ModelAnimationRow>(),
        &tableFor<MapListRow>(),
        &tableFor<MapRow>(),
        &tableFor<MapPlayerRow>(),
        &tableFor<MapScriptPlayerRow>(),
        &tableFor<MapScriptRow>(),
        &tableFor<MapScriptLineRow>(),
        &tableFor<MapScriptPartRow>(),
        &tableFor<MapScriptHintRow>(),
        &tableFor<MapTriggerCategoryRow>(),
        &tableFor<MapTriggerRow>(),
        &tableFor<MapTriggerLineRow>(),
        &tableFor<MapTriggerPartRow>(),
        &tableFor<MapTriggerErrorRow>(),
        &tableFor<MapTriggerRunErrorRow>(),
        &tableFor<MapTriggerVariableRow>(),
        &tableFor<MapPredefinedVariableRow>(),
        &tableFor<TriggerFunctionRow>(),
        &tableFor<MapTriggerPresetRow>(),
        &tableFor<MapTriggerApplyRow>(),
        &tableFor<MapTextureRow>(),
        &tableFor<MapTerrainRow>(),
        &tableFor<MapTerrainDataRow>(),
        &tableFor<MapTerrainClassRow>(),
        &tableFor<MapTerrainBoundaryRow>(),
        &tableFor<MapTextureUsageRow>(),
        &tableFor<MapTextureRefusalRow>(),
        &tableFor<MapWaterRow>(),
        &tableFor<MapObjectRow>(),
        &tableFor<MapPropertyRow>(),
        &tableFor<MapModelRow>(),
        &tableFor<MapModelPartRow>(),
        &tableFor<MapModelTextureRow>(),
        &tableFor<MapWarningRow>(),
        &tableFor<MapEditorRow>(),
        &tableFor<MapSelectionRow>(),
        &tableFor<MapPolygonRow>(),
        &tableFor<MapPolygonPointRow>(),
        &tableFor<MapPolygonDraftRow>(),
        &tableFor<PolygonTriggerTermRow>(),
        &tableFor<MapPropertiesRow>(),
        &tableFor<MapWorldInfoRow>(),
        &tableFor<MapStringEntryRow>(),
        &tableFor<EditorTermRow>(),
        &tableFor<MapLinkRow>(),
        &tableFor<RoadTypeRow>(),
        &tableFor<FactionRow>(),
        &tableFor<TerrainTextureRow>(),
        &tableFor<NewMapRow>(),
        &tableFor<PlayerColorRow>(),
        &tableFor<PlayRow>(),
    };
    return schema;
}

}  // namespace

const sql::Schema& storeSchema() {
    static const sql::Schema schema = buildSchema();
    return schema;
}

Storage::Storage(Storage&&) noexcept = default;
Storage& Storage::operator=(Storage&& other) noexcept {
    if (this != &other) {
        finishLog();
        Database::operator=(std::move(other));
        checkpointer_ = std::move(other.checkpointer_);
    }
    return *this;
}

Storage::~Storage() {
    finishLog();
}

void Storage::finishLog() {
    if (!checkpointer_ || !isOpenForever()) {
        checkpointer_.reset();
        return;
    }
    Lease connection(*this);
    StoreCheckpointer::unwatch(connection->handle());
    checkpointer_.reset();
    // PASSIVE: a reader still reading keeps its pages in the log, and the
    // close never waits for it. A failure leaves the log whole for the next run.
    sqlite3_wal_checkpoint_v2(connection->handle(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

Storage makeStorage(std::string path, sql::ConnectionSettings settings) {
    return Storage(std::move(path), std::move(settings), storeSchema());
}

std::vector<sql::SyncEntry> openStore(Storage& storage) {
    try {
        const sql::OpenMode mode = storage.settings().mode;
        if (mode == sql::OpenMode::ReadWriteCreate || mode == sql::OpenMode::ReadWrite) {
            makeStorePrivate(storage.path(), mode == sql::OpenMode::ReadWriteCreate);
        }
        storage.openForever();
        // A new store's pages are 8 KiB: a big map's chunk meshes then take
        // half the pages, frames and system calls; larger pages made each
        // small commit (a command) dearer. An existing store keeps its size.
        storage.pragma("page_size", "8192");
        // With a pointer map SQLite frees a row's overflow chain without
        // reading each page of it: removing a 1024 x 1024 map's 260 MB of
        // chunk rows read all 32,000 pages back, 100-150 ms in one update.
        // Nothing is vacuumed; an existing store keeps its mode.
        storage.pragma("auto_vacuum", "INCREMENTAL");
        // Rows removed are not written over with zeros: removing a refused
        // map's rows would cost the log as many bytes as they held, room a
        // full disk has not, and the store's rows are nothing to hide.
        storage.pragma("secure_delete", "OFF");
        const std::string journal = storage.pragma("journal_mode", "WAL");
        storage.pragma("synchronous", "1");
        const bool writer = mode == sql::OpenMode::ReadWriteCreate || mode == sql::OpenMode::ReadWrite;
        if (writer && journal == "wal" && !storage.checkpointer_) {
            // The checkpointer's cut of the log holds the writer's lock for
            // a moment: a write waits for it rather than fail.
            storage.pragma("busy_timeout", "5000");
            storage.checkpointer_ = std::make_unique<StoreCheckpointer>(storage.path(), storage.settings());
            Storage::Lease connection(storage);
            storage.checkpointer_->watch(connection->handle());
        }
        // 16 MiB of pages: an edit of a big map writes its terrain rows over
        // in place, and the store compares them with the pages it holds
        // instead of reading each back from the file (2 MiB held too few).
        storage.pragma("cache_size", "-16384");
        // A transaction's changed pages stay in memory up to 64 MiB before
        // any goes to the log ahead of the commit: a big row made with room
        // for its blob and then filled in place (a campaign map's 17 MB
        // atlas) is not read back from the log page by page.
        storage.pragma("cache_spill", "-65536");
        return storage.syncSchema();
    } catch (const sql::Error& e) {
        if (!e.context().empty() && e.context().rfind("cannot open", 0) == 0) {
            throw;
        }
        throw sql::Error(e.extendedCode(), e.sqliteMessage(), "store '" + storage.path() + "'",
                         e.systemErrno());
    }
}

}  // namespace qor_editor
