// "map.save" and "map.save_as": the open map written as a .qormap, to a path
// or by name into the user Maps folder, with a fresh preview picture.

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/editor/editor_core.h"
#include "core/editor/folder_paths.h"
#include "core/editor/map_preview.h"
#include "core/editor/publish/start_position_publisher.h"
#include "core/terrain/tile_optimizer.h"

namespace qor_editor {

namespace {

// Anything at all at the path, a dangling link included.
bool somethingAt(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found &&
           status.type() != std::filesystem::file_type::none;
}

}  // namespace

// A save whose file is being written, with the layer as it was when the
// content was taken. The write goes first (joined) when this goes.
struct SaveInFlight {
    SaveInFlight(LayerFiles layerFiles, MapFileParts parts, const std::string& path, MapFileWriter writer)
        : layerFiles(std::move(layerFiles)), write(std::move(parts), path, std::move(writer)) {}

    LayerFiles layerFiles;
    MapFileWrite write;
    // For a write begun before its job's turn: its target, and the map it
    // was taken from as it was then, so the job can tell whether it still is.
    struct Ahead {
        std::string path;
        uint64_t document = 0;
        uint64_t revision = 0;
        std::string triggerText;
        // The folders the write makes for its file, innermost first.
        std::vector<std::filesystem::path> madeFolders;
    };
    std::optional<Ahead> ahead;
};

namespace {

// The folders that hold a file about to be written and do not exist yet,
// innermost first.
std::vector<std::filesystem::path> missingFoldersOf(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = file.parent_path(); !at.empty() && !somethingAt(at.string());
         at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path()) {
            break;
        }
    }
    return missing;
}

}  // namespace

std::string EditorCore::accept(commands::SaveMap&& command) {
    if (!hasMap()) {
        return "error:no_map";
    }
    // Told at once while nothing queued can change which file the map is
    // (the job checks again either way).
    if (!command.replace && !jobs.holds<commands::OpenMap, NewMap, SaveMapTo>() &&
        changedOnDisk(command.path)) {
        return refuse("error:file_changed", changedOnDiskMessage(command.path));
    }
    queueBeforeModelLoading(SaveMapTo{std::move(command.path), false, command.replace, {}, {}});
    return {};
}

std::string EditorCore::accept(commands::SaveMapAs&& command) {
    if (!hasMap()) {
        return refuse("error:no_map", "No map is open");
    }
    if (userMaps.empty()) {
        return refuse("error:no_user_maps", "No user Maps folder to save into (maps.user)");
    }
    queueBeforeModelLoading(SaveMapTo{userMapPath(command.name), true, command.replace, {}, {}});
    return {};
}

std::string EditorCore::userMapPath(const std::string& name) const {
    return (std::filesystem::path(userMaps) / name / (name + ".qormap")).string();
}

// The content is taken from the map in one update; its file is written on a
// thread of its own while the job waits at the front of the queue, looked at
// for a few ms per update, so the core never waits long for the disk and the
// jobs behind the save (an edit, another map) still run after it.
void EditorCore::runSaveMap(const SaveMapTo& job) {
    if (job.madeFor != 0 && !madeMapOpen(job.madeFor)) {
        // The new map's open did not end (the store refused it, or a later
        // open took its place): the map was not made, so no file of it
        // stays, and the map held instead is not saved under its name.
        const std::shared_ptr<SaveInFlight> writing = job.writing ? job.writing : takeSaveAhead(job.path);
        if (writing && !writing->write.doneWithin(std::chrono::milliseconds(5))) {
            SaveMapTo waiting = job;
            waiting.writing = writing;
            jobs.pushFront(std::move(waiting));
            return;
        }
        if (writing) {
            removeFileWrittenAhead(*writing);
        }
        return;
    }
    const std::shared_ptr<SaveInFlight> writing = job.writing ? job.writing : takeSaveAhead(job.path);
    if (writing) {
        if (!writing->write.doneWithin(std::chrono::milliseconds(5))) {
            SaveMapTo waiting = job;
            waiting.writing = writing;
            jobs.pushFront(std::move(waiting));
            return;
        }
        const std::optional<SaveInFlight::Ahead>& ahead = writing->ahead;
        // Begun ahead, it stands only for the map as it still is, in the file
        // as it was written.
        const bool written = writing->write.message().empty();
        const bool asTaken = !ahead || (document_ && ahead->document == documentSerial_ &&
                                        ahead->revision == document_->revision &&
                                        writing->layerFiles == layer.files && ahead->triggerText == mapTriggerText &&
                                        (!written || fileIdentityOf(job.path) == writing->write.written()));
        if (asTaken) {
            publishSave(job, writing->write.message(), writing.get());
            return;
        }
        // The map changed after its file was begun (an edit that ran before
        // this job), or another program wrote the file since: written again
        // below, with the checks of any save (the file is ours till then).
        if (written && writing->write.written() && ahead->document == documentSerial_) {
            savedFile_ = SavedFile{job.path, *writing->write.written()};
        }
    }
    if (!document_) {
        // The open it waited for failed; the save was taken, so only the
        // note can tell whoever waits for it that nothing was written.
        refuse("error:no_map", "No map is open");
        return;
    }
    const std::string& target = job.path;
    if (job.intoUserMaps && !job.replace && somethingAt(target) &&
        store.count("map", sql::eq("id", sql::Value(1)) && sql::eq("saved_path", sql::Value(target))) == 0) {
        refuseSave(target, "error: " + std::filesystem::path(target).parent_path().filename().string() +
                               " already exists in the Maps folder; save again to replace it");
        return;
    }
    if (!job.replace && changedOnDisk(target)) {
        refuseSave(target, changedOnDiskMessage(target));
        return;
    }

    std::string refused = gameFolderRefusal(target);
    if (refused.empty()) {
        try {
            MapFileParts parts = takeMapFileParts();
            document_->noteSavePoint();
            SaveMapTo started = job;
            started.writing = std::make_shared<SaveInFlight>(layer.files, std::move(parts), target, mapFileWriter);
            jobs.pushFront(std::move(started));
            return;
        } catch (const std::runtime_error& failure) {
            // The map cannot be encoded; the old file stays and the user is told.
            refused = std::string("error: ") + failure.what();
        }
    }
    publishSave(job, std::move(refused), nullptr);
}

// The checks a new map's save job makes at its turn, made now; when one
// refuses, the write waits for the job, which tells why.
void EditorCore::startSaveAhead(OpeningMap& open) {
    const std::string target = std::exchange(open.saveAheadTo, {});
    // A map written over waits for its job: should the open not end, the
    // file there before must still be there.
    if (somethingAt(target) || changedOnDisk(target) || !gameFolderRefusal(target).empty()) {
        return;
    }
    try {
        MapFileParts parts = takeMapFileParts();
        parts.tileColors = open.scene.tileColors;  // the open's last step keeps them
        document_->noteSavePoint();
        saveAhead_ = std::make_shared<SaveInFlight>(layer.files, std::move(parts), target, mapFileWriter);
        saveAhead_->ahead = SaveInFlight::Ahead{target, documentSerial_, document_->revision, mapTriggerText,
                                                missingFoldersOf(target)};
    } catch (const std::runtime_error&) {
        // The map cannot be encoded: the job's own turn says so.
    }
}

bool EditorCore::madeMapOpen(uint64_t serial) const {
    return document_ != nullptr && documentSerial_ == serial && openedSerial_ == serial;
}

void EditorCore::removeFileWrittenAhead(const SaveInFlight& writing) {
    if (!writing.ahead) {
        return;  // a save begun at its own turn writes only for a map made
    }
    const SaveInFlight::Ahead& ahead = *writing.ahead;
    std::error_code error;
    // Only the file this write made: another program may have put its own there since.
    if (writing.write.message().empty() && writing.write.written() &&
        fileIdentityOf(ahead.path) == writing.write.written()) {
        std::filesystem::remove(ahead.path, error);
    }
    // A folder that holds anything else stays (removing it fails).
    for (const std::filesystem::path& folder : ahead.madeFolders) {
        if (std::filesystem::symlink_status(folder, error).type() == std::filesystem::file_type::directory) {
            std::filesystem::remove(folder, error);
        }
    }
}

// The save job of the same file takes a save begun ahead out; another
// file's save leaves it waiting for its own job.
std::shared_ptr<SaveInFlight> EditorCore::takeSaveAhead(const std::string& path) {
    if (!saveAhead_ || saveAhead_->ahead->path != path) {
        return nullptr;
    }
    return std::exchange(saveAhead_, nullptr);
}

void EditorCore::publishSave(const SaveMapTo& job, std::string message, const SaveInFlight* written) {
    const std::string& target = job.path;
    const bool saved = message.empty() && written != nullptr;
    // The file is what it is whatever the store takes: the core's own
    // saved state follows it first.
    bool warned = false;
    if (saved) {
        markMapSaved();
        if (written->write.written()) {
            savedFile_ = SavedFile{target, *written->write.written()};
        }
        layer.savedFiles = written->layerFiles;
        message = job.label.empty() ? "Saved " + target : job.label + ", saved as " + target;
        const std::string warning = StartPositionPublisher::warning(document_.get());
        if (!warning.empty()) {
            message += ". " + warning;
            warned = true;
        }
    }
    if (message.rfind("error", 0) == 0) {
        if (job.madeFor != 0) {
            // The new map was made and stays open, only its file is missing:
            // the note says so, lest it read as a map not made.
            constexpr std::string_view prefix = "error: ";
            const std::string reason =
                message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
            message = "error: New map " + std::filesystem::path(target).stem().string() +
                      " is open but not saved: " + reason + ". Save As can keep it";
        }
        noteFailedWrite(message);
    } else {
        editor.setNote(message, warned ? "warning" : "info");
    }
    UnpublishedSave rows{saved ? target : std::string(), message, !userMaps.empty() && isInsideFolder(target, userMaps)};
    if (!saved) {
        writeSaveRows(rows);
        return;
    }
    PublishedMemory before = publishedMemory();
    try {
        writeSaveRows(rows);
    } catch (const StoreError& failure) {
        // A written file is not a failed save: the store shows it as soon
        // as it takes the rows again.
        restorePublishedMemory(std::move(before));
        noteStoreRefusal(failure);
        rows.messageSerial = document_->editMessage.serial;
        // An earlier save still unshown into the Maps folder still needs its list.
        rows.relist = rows.relist || (unpublishedSave_ && unpublishedSave_->relist);
        unpublishedSave_ = std::move(rows);
    }
}

void EditorCore::writeSaveRows(const UnpublishedSave& rows) {
    store.transaction([&] {
        if (rows.savedPath.empty()) {
            store.update<MapRow>({{"save_conflict", sql::Value(std::string())}}, sql::eq("id", sql::Value(1)));
        } else {
            store.update<MapRow>(
                {{"save_conflict", sql::Value(std::string())}, {"saved_path", sql::Value(rows.savedPath)}},
                sql::eq("id", sql::Value(1)));
        }
        if (!rows.messageSerial || *rows.messageSerial == document_->editMessage.serial) {
            updateMapEditState(rows.message);
        } else {
            rewriteMapEditState();
        }
        if (!rows.savedPath.empty()) {
            // The layer row's edited flag follows the save.
            publishLayer(rows.message);
        }
        publishEditor();
        return true;
    });
    store.transaction([&] {
        publishProperties();
        return true;
    });
    if (rows.relist) {
        relistMaps();
    }
}

void EditorCore::retryUnpublishedSave() {
    if (!unpublishedSave_ || !document_) {
        unpublishedSave_.reset();
        return;
    }
    PublishedMemory before = publishedMemory();
    try {
        writeSaveRows(*unpublishedSave_);
        unpublishedSave_.reset();
    } catch (const std::exception&) {
        restorePublishedMemory(std::move(before));
    }
}

bool EditorCore::changedOnDisk(const std::string& target) const {
    if (!savedFile_ || !samePath(target, savedFile_->path)) {
        return false;
    }
    // A file that is gone holds nothing of anyone's to lose.
    const std::optional<FileIdentity> now = fileIdentityOf(target);
    return now && *now != savedFile_->identity;
}

std::string EditorCore::changedOnDiskMessage(const std::string& target) const {
    return "error: not saved, " + target +
           " was changed by another program since this map was opened or saved; save again with replace to "
           "write over it";
}

// The map row names the refused target, so the app can ask about it.
void EditorCore::refuseSave(const std::string& target, const std::string& message) {
    store.transaction([&] {
        store.update<MapRow>({{"save_conflict", sql::Value(target)}}, sql::eq("id", sql::Value(1)));
        updateMapEditState(message);
        editor.setNote(message, "error");
        publishEditor();
        return true;
    });
}

std::string EditorCore::gameFolderRefusal(const std::string& path) const {
    for (const std::filesystem::path& folder : gameFolders) {
        if (isInsideFolder(path, folder)) {
            return "error: not saved, " + path + " is inside the game folder";
        }
    }
    return {};
}

std::string EditorCore::writeMapFiles(const std::string& path) {
    std::string refused = gameFolderRefusal(path);
    return refused.empty() ? writeQorMapFile(path) : refused;
}

// A test play's file, written while the core waits: the game starts from it next.
std::string EditorCore::writeQorMapFile(const std::string& path) {
    if (!document_) {
        return "error: no map is open";
    }
    MapFileParts parts;
    try {
        parts = takeMapFileParts();
    } catch (const std::runtime_error& failure) {
        return std::string("error: ") + failure.what();
    }
    return writeMapFileParts(parts, path, mapFileWriter);
}

MapFileParts EditorCore::takeMapFileParts() const {
    MapFileParts parts;
    parts.game = !userMaps.empty() && isBaseGameUserMaps(userMaps) ? 2 : 1;
    parts.mapBytes = savedMapBytes();
    parts.mapIni = layer.iniText();
    parts.mapStr = layer.stringsText();
    parts.sideFiles = sideFiles;
    parts.previewMap = mapPreviewSource(document_->file);
    parts.tileColors = tileColors;
    parts.triggerText = mapTriggerText;
    return parts;
}

std::string EditorCore::savedMapBytes() const {
    if (document_->texturesEdited()) {
        // A copy, so the open document keeps its tables as the user left them.
        MapTerrain optimized = document_->file.terrain;
        if (TileOptimizer::optimize(optimized, texturePalette().classes)) {
            return document_->save(optimized);
        }
    }
    return document_->save();
}

}  // namespace qor_editor
