/*
 * Turns a map's sources into a parsed map, on the caller's thread through readMapSources or on
 * another through MapParseThread. A .qormap is first unpacked into the parts other maps arrive
 * with, so one parse of mapBytes serves both kinds. A failed unpack or parse comes back as a
 * message beside parsed = false. With the thread, start comes first, readyWithin tells when the
 * read is done, and take collects it once.
 */
#include "core/editor/map_parse_thread.h"

#include <utility>
#include <variant>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/qormap/map_string_file.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/qsl/catalogue.h"
#include "core/triggers/map_triggers.h"

namespace qor_editor {

namespace {

// The .qormap's rows into the sources' parts; the reason it cannot, or "".
std::string unpackQorMap(MapSources& sources) {
    // The exchange leaves mapBytes empty, so a failed unpack hands back sources without the packed
    // bytes.
    std::variant<qor_map::MapContent, qor_map::ReadError> read =
        qor_map::QorMapReader().read(std::exchange(sources.mapBytes, {}), qor_map::ReadLimits{});
    if (auto* error = std::get_if<qor_map::ReadError>(&read)) {
        return "not an QOR map this editor reads: " + error->message;
    }
    qor_map::MapContent& content = std::get<qor_map::MapContent>(read);

    // The rows pass the trigger set's own gate (printed, read back, compared):
    // a set with no text form would open with no triggers, and every trigger
    // edit and the save would then fail.
    MapTriggers triggers(qsl::builtInFunctionTable());
    if (std::string message = triggers.readContent(content); !message.empty()) {
        return "the triggers of this QOR map cannot be read: " + message;
    }
    sources.triggerText = triggers.text();

    sources.mapBytes.assign(content.chunks.bytes.begin(), content.chunks.bytes.end());
    // Rows with other names are passed over, and where a name repeats the last row wins.
    for (const qor_map::MapIniRow& row : content.mapIni) {
        std::string rowText(row.text.begin(), row.text.end());
        if (row.name == "map.ini") {
            sources.mapIni = std::move(rowText);
        } else if (row.name == "solo.ini") {
            sources.sideFiles.soloIni = std::move(rowText);
        }
    }
    if (!content.mapStrings.empty()) {
        try {
            sources.mapStr = qor_map::MapStringFile().render(content.mapStrings);
        } catch (const qor_map::MapStringError& failure) {
            return std::string("the map strings of this QOR map cannot be read: ") + failure.what();
        }
    }
    for (const qor_map::MapFileRow& row : content.mapFiles) {
        if (row.name == "readme.txt") {
            sources.sideFiles.readme = std::string(row.bytes.begin(), row.bytes.end());
        } else if (row.name == "assetusage.txt") {
            sources.sideFiles.assetUsage = std::string(row.bytes.begin(), row.bytes.end());
        }
    }
    return {};
}

}  // namespace

ParsedMap parseMapBytes(const std::string& bytes) {
    ParsedMap result;
    try {
        result.parsed = parseMap(bytes, result.map, result.message);
    } catch (const ChunkError& failure) {
        result.parsed = false;
        result.message = failure.what();
    }
    return result;
}

ReadMap readMapSources(MapSources sources) {
    ReadMap read;
    if (sources.isQorMap) {
        if (std::string message = unpackQorMap(sources); !message.empty()) {
            read.parsed.message = std::move(message);
            read.sources = std::move(sources);
            return read;
        }
    }
    read.parsed = parseMapBytes(sources.mapBytes);
    // clear alone would keep the capacity, so shrink_to_fit asks for the memory back before
    // sources moves on.
    sources.mapBytes.clear();
    sources.mapBytes.shrink_to_fit();
    read.sources = std::move(sources);
    return read;
}

void MapParseThread::start(MapSources sources) {
    // Assigning over an unfinished std::async future would block until its thread ends, so an
    // earlier read is moved aside first.
    forget();
    path_ = sources.path;
    // launch::async rules out a deferred call, for which wait_for would never report ready.
    result_ = std::async(std::launch::async,
                         [sources = std::move(sources)]() mutable { return readMapSources(std::move(sources)); });
}

// Before a start, and after take or forget, the future is not valid and the answer is false at
// once; wait_for on such a future is undefined.
bool MapParseThread::readyWithin(std::chrono::milliseconds limit) const {
    return result_.valid() && result_.wait_for(limit) == std::future_status::ready;
}

void MapParseThread::forget() {
    if (result_.valid()) {
        dropped_ = std::move(result_);  // an older dropped read is waited for here: rare, and short
    }
}

}  // namespace qor_editor
