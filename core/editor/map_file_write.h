#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "core/editor/file_identity.h"
#include "core/layer/layer_types.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/qormap/map_content.h"
#include "core/mapfile/qormap/qor_map_writer.h"

namespace qor_editor {

// What writes a .qormap's content to its path: QorMapWriter::writeFile,
// unless a test holds or fails the write in its place.
using MapFileWriter =
    std::function<std::optional<qor_map::WriteError>(const qor_map::MapContent&, const std::filesystem::path&)>;
MapFileWriter defaultMapFileWriter();

// Everything a .qormap is made of, copied or built from the open map on the
// core's thread; the rest of the work reads nothing else, so it may run on
// any thread while the map changes or goes.
struct MapFileParts {
    int32_t game = 1;
    std::string mapBytes;
    std::optional<std::string> mapIni;
    std::optional<std::string> mapStr;
    MapSideFiles sideFiles;
    // What the preview picture reads of the map, and the tiles' colours.
    MapFile previewMap;
    std::vector<std::array<float, 3>> tileColors;
    std::string triggerText;
};

// Draws the preview, converts the parts into the file's content, adds the
// triggers and writes the file with `writer`: empty on success, else the
// message "error: ..." (the old file then stays as it was).
std::string writeMapFileParts(const MapFileParts& parts, const std::filesystem::path& path,
                              const MapFileWriter& writer);

// One save's writeMapFileParts on a thread of its own, looked at without
// waiting long whether it is done. Destroying it waits for the write, so a
// file being written is always finished, never torn off halfway.
class MapFileWrite {
public:
    MapFileWrite(MapFileParts parts, std::filesystem::path path, MapFileWriter writer);
    ~MapFileWrite();
    MapFileWrite(const MapFileWrite&) = delete;
    MapFileWrite& operator=(const MapFileWrite&) = delete;

    // Waits at most `limit` for the write to end: an update loop that looks
    // again and again then does not spin meanwhile.
    bool doneWithin(std::chrono::milliseconds limit) const;
    // Once done: the message of writeMapFileParts, and the written file as it
    // was right after the write (none when it failed or cannot be read).
    const std::string& message() const { return message_; }
    const std::optional<FileIdentity>& written() const { return written_; }

private:
    void run();

    const MapFileParts parts_;
    const std::filesystem::path path_;
    const MapFileWriter writer_;
    std::string message_;
    std::optional<FileIdentity> written_;
    // std::async's: none when the write ran at once, for want of a thread.
    std::future<void> finished_;
};

}  // namespace qor_editor
