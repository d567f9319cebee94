#include "core/editor/map_file_write.h"

#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/editor/map_preview.h"
#include "core/mapfile/map_folder_conversion.h"
#include "core/qsl/catalogue.h"
#include "core/triggers/map_triggers.h"

namespace qor_editor {

MapFileWriter defaultMapFileWriter() {
    return [](const qor_map::MapContent& content, const std::filesystem::path& path) {
        return qor_map::QorMapWriter().writeFile(content, path);
    };
}

std::string writeMapFileParts(const MapFileParts& parts, const std::filesystem::path& path,
                              const MapFileWriter& writer) {
    qor_map::MapContent content;
    try {
        const std::string preview =
            encodeTga(kMapPreviewSize, kMapPreviewSize, renderMapPreview(parts.previewMap, parts.tileColors));
        qor_map::EaMapSources sources;
        sources.game = parts.game;
        sources.map = parts.mapBytes;
        if (parts.mapIni) {
            sources.mapIni = *parts.mapIni;
        }
        if (parts.sideFiles.soloIni) {
            sources.soloIni = *parts.sideFiles.soloIni;
        }
        if (parts.mapStr) {
            sources.mapStr = *parts.mapStr;
        }
        sources.preview = preview;
        if (parts.sideFiles.readme) {
            sources.readme = *parts.sideFiles.readme;
        }
        if (parts.sideFiles.assetUsage) {
            sources.assetUsage = *parts.sideFiles.assetUsage;
        }
        content = qor_map::EaMapConverter().convert(sources);
    } catch (const std::runtime_error& failure) {
        // The map cannot be encoded; the old file stays and the user is told.
        return std::string("error: ") + failure.what();
    }

    // The set is rebuilt from the open map's canonical text (empty for a map
    // without triggers); a text that no longer reads would save the map
    // without its triggers, so it is not saved.
    MapTriggers triggers(qsl::builtInFunctionTable());
    if (!parts.triggerText.empty()) {
        const std::string triggerMessage = triggers.load(parts.triggerText);
        if (!triggerMessage.empty()) {
            return "error: the triggers cannot be saved: " + triggerMessage;
        }
    }
    triggers.writeContent(content);

    if (std::optional<qor_map::WriteError> failure = writer(content, path)) {
        return "error: " + failure->message;
    }
    return {};
}

MapFileWrite::MapFileWrite(MapFileParts parts, std::filesystem::path path, MapFileWriter writer)
    : parts_(std::move(parts)), path_(std::move(path)), writer_(std::move(writer)) {
    try {
        finished_ = std::async(std::launch::async, [this] { run(); });
    } catch (const std::system_error&) {
        run();  // no thread to be had: written here and now, as before
    }
}

MapFileWrite::~MapFileWrite() {
    if (finished_.valid()) {
        finished_.wait();
    }
}

void MapFileWrite::run() {
    try {
        message_ = writeMapFileParts(parts_, path_, writer_);
        if (message_.empty()) {
            written_ = fileIdentityOf(path_.string());
        }
    } catch (const std::exception& failure) {
        // Nothing may leave the thread; the save reports it like a refused write.
        message_ = std::string("error: ") + failure.what();
        written_.reset();
    }
}

bool MapFileWrite::doneWithin(std::chrono::milliseconds limit) const {
    return !finished_.valid() || finished_.wait_for(limit) == std::future_status::ready;
}

}  // namespace qor_editor
