// Script files of any bytes imported into a small map: reading, translating
// and splicing must refuse bad input with a message and never fail otherwise.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/mapfile/data_chunk.h"
#include "core/mapfile/map_file.h"
#include "core/mapfile/map_writer.h"
#include "core/mapfile/script_import.h"

namespace {

using qor_editor::AsciiText;
using qor_editor::DictValue;

// Two players ("" and "PlyrUSA"), one team, a script list each.
std::string sidesListFile() {
    qor_editor::DataChunkWriter writer;
    writer.openChunk("SidesList", 3);
    // The count goes ahead of its records, so it must match the number of names in the loop below.
    writer.writeInt(2);
    for (const char* player : {"", "PlyrUSA"}) {
        writer.writeDict({{"playerName", AsciiText{player}}, {"playerIsHuman", false}});
        writer.writeInt(0);
    }
    writer.writeInt(1);
    writer.writeDict({{"teamName", AsciiText{"team"}}, {"teamOwner", AsciiText{""}}});
    // Opened while SidesList is still open, so this chunk nests inside it. Of the two closeChunk
    // calls at the end, the first closes this one and the second closes SidesList.
    writer.openChunk("PlayerScriptsList", 1);
    for (int i = 0; i < 2; ++i) {
        writer.openChunk("ScriptList", 1);
        writer.closeChunk();
    }
    writer.closeChunk();
    writer.closeChunk();
    return writer.file();
}

// Keeps one sides list in two forms, the raw body_ and the parsed map_, with names_ holding the
// ids the body uses. A change must update both forms, or sides() and teams() would disagree with
// sidesListBody().
class SmallMap : public qor_editor::ScriptsImportTarget {
public:
    SmallMap() {
        const std::string file = sidesListFile();
        qor_editor::DataChunkReader reader(file);
        qor_editor::DataChunkReader::Chunk chunk;
        reader.openChunk(chunk);
        // The body refers to names by id, so the table has to come from the same file as the body.
        names_ = qor_editor::MapNameTable(reader.names());
        body_ = file.substr(chunk.start, chunk.end - chunk.start);
        qor_editor::parseSidesList(file, map_);
    }

    uint16_t sidesListVersion() const override { return 3; }
    std::string_view sidesListBody() const override { return body_; }
    const std::map<uint32_t, std::string>& nameTable() const override { return names_.names(); }
    const std::vector<qor_editor::MapSide>& sides() const override { return map_.sides; }
    const std::vector<std::vector<DictValue>>& teams() const override { return map_.teams; }
    uint32_t sidesListNameId(const std::string& name) override { return names_.nameId(name); }
    std::string encodeSidesListDict(const std::vector<DictValue>& dict) override {
        // Asks for the id of each key before encoding, so the dict is encoded against a table that
        // has already been asked for all of them.
        for (const DictValue& entry : dict) {
            names_.nameId(entry.name);
        }
        return qor_editor::encodeMapDict(names_, dict);
    }
    void changeSidesList(std::string body) override {
        // The body is parsed before it is moved from, and if the parse throws, body_ keeps its old
        // bytes. The 3 matches sidesListVersion().
        qor_editor::parseSidesList(qor_editor::SingleChunkFile{}.make(names_.names(), "SidesList", 3, body),
                                   map_);
        body_ = std::move(body);
    }

private:
    qor_editor::MapNameTable names_;
    std::string body_;
    qor_editor::MapFile map_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qor_editor::ScriptsFile file;
    try {
        file = qor_editor::ScriptsFileReader{}.read(bytes);
    } catch (const qor_editor::ChunkError&) {
        return 0;
    }
    for (const char* player : {"", "PlyrUSA"}) {
        // A new map for each player, so the second import does not start from the result of the
        // first. Importing is outside the try, so an exception from it fails the run.
        SmallMap map;
        const qor_editor::ScriptsImportResult result =
            qor_editor::ScriptsImporter{}.importFile(file, player, map);
        if (result.changed) {
            // The spliced list must read again as the map's own.
            (void)qor_editor::ScriptsImporter{}.importFile(file, player, map);
        }
    }
    return 0;
}
