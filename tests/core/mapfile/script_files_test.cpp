/*
 * Reads real script and map files plus built samples, and checks that the script model loses
 * nothing. A much simpler walk over the raw chunks counts the scripts, so the model is measured
 * against something that does not go through the script reader. Totals, line statuses and error
 * texts are gathered by walking the model from lists down to lines. For maps, the script list is
 * also cut out of its parent chunk and parsed alone, and both results must be equal. The tests on
 * real files skip when the data folder has none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/mapfile/map_file.h"
#include "core/mapfile/script_reader.h"
#include "core/mapfile/script_texts.h"
#include "fixtures/map_builder.h"
#include "fixtures/script_builder.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qor_editor::DataChunkReader;
using qor_editor::MapScripts;
using qor_editor::Script;
using qor_editor::ScriptGroup;
using qor_editor::ScriptLine;
using qor_editor::ScriptLineKind;

// 64 MiB, which is 67108864 bytes; a file of exactly this size is already left out.
constexpr std::uintmax_t maxRealFile = 64u << 20;

// A missing folder gives an empty list, which the callers turn into a skip. Zero-length files are
// left out because parsing throws on input without a chunk file header.
std::vector<fs::path> realFiles(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        return out;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        // The regular-file test comes first, since file_size() can throw on a directory.
        if (entry.is_regular_file() && entry.path().extension() == extension && entry.file_size() > 0 &&
            entry.file_size() < maxRealFile) {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Counts Script chunks with the chunk reader alone, without the script reader:
// PlayerScriptsList > ScriptList > (Script | ScriptGroup > Script).
std::size_t countStoredScripts(std::string_view file) {
    DataChunkReader reader(file);
    std::size_t count = 0;
    DataChunkReader::Chunk top;
    while (reader.openChunk(top)) {
        if (top.name == "PlayerScriptsList") {
            DataChunkReader::Chunk list;
            while (reader.openChunk(list)) {
                DataChunkReader::Chunk item;
                // The name test stands in the loop condition, so a child of another name is closed
                // without being looked into.
                while (list.name == "ScriptList" && reader.openChunk(item)) {
                    if (item.name == "Script") {
                        // The body is not read; closeChunk() below moves on to the next sibling.
                        ++count;
                    } else if (item.name == "ScriptGroup") {
                        // A group's own fields come before its children and must be read first:
                        // the name, one byte, and a second byte from version 2 on. Otherwise the
                        // next openChunk() would take field bytes for a header.
                        reader.readAsciiString();
                        reader.readByte();
                        if (item.version >= 2) {
                            reader.readByte();
                        }
                        DataChunkReader::Chunk member;
                        while (reader.openChunk(member)) {
                            count += member.name == "Script" ? 1 : 0;
                            reader.closeChunk();
                        }
                    }
                    reader.closeChunk();
                }
                reader.closeChunk();
            }
        }
        reader.closeChunk();
    }
    return count;
}

// Totals over one set of scripts. A status gets a key in the map once a line with it was seen, so
// count() of an unseen status is 0.
struct Summary {
    std::size_t scripts = 0;
    std::size_t lines = 0;
    std::map<qor_editor::ScriptLineStatus, std::size_t> statuses;
    std::vector<std::string> errors;
};

void summarizeLine(const ScriptLine& line, ScriptLineKind kind, Summary& summary) {
    ++summary.lines;
    ++summary.statuses[line.status];
    if (!line.readErrors.empty()) {
        summary.errors.push_back(line.readErrors);
    }
    // Lines that match no template must have a text too, so the status is not looked at here.
    EXPECT_FALSE(qor_editor::scriptLineText(line, kind).empty());
}

void summarizeScript(const Script& script, Summary& summary) {
    ++summary.scripts;
    if (!script.readErrors.empty()) {
        summary.errors.push_back(script.name + ": " + script.readErrors);
    }
    // Conditions sit one level deeper than actions, inside the clauses. Both action lists are
    // rendered as the same line kind.
    for (const auto& clause : script.orClauses) {
        for (const auto& line : clause.conditions) {
            summarizeLine(line, ScriptLineKind::condition, summary);
        }
    }
    for (const auto& line : script.actions) {
        summarizeLine(line, ScriptLineKind::action, summary);
    }
    for (const auto& line : script.falseActions) {
        summarizeLine(line, ScriptLineKind::action, summary);
    }
}

Summary summarize(const MapScripts& scripts) {
    Summary summary;
    summary.errors.insert(summary.errors.end(), scripts.notes.begin(), scripts.notes.end());
    for (const auto& list : scripts.lists) {
        if (!list.readErrors.empty()) {
            summary.errors.push_back(list.readErrors);
        }
        for (const auto& item : list.items) {
            // An item may also be an unknown chunk; that adds neither a script nor an error, which
            // matches countStoredScripts().
            if (const auto* script = std::get_if<Script>(&item)) {
                summarizeScript(*script, summary);
            } else if (const auto* group = std::get_if<ScriptGroup>(&item)) {
                if (!group->readErrors.empty()) {
                    summary.errors.push_back(group->readErrors);
                }
                for (const auto& member : group->scripts) {
                    summarizeScript(member, summary);
                }
            }
        }
    }
    return summary;
}

// Gives text such as "2 scripts, 9 lines:" followed by " name=count" for each status seen, in the
// order of the enum values.
std::string describe(const Summary& summary) {
    std::string out =
        std::to_string(summary.scripts) + " scripts, " + std::to_string(summary.lines) + " lines:";
    for (const auto& [status, count] : summary.statuses) {
        out += " " + std::string(qor_editor::scriptLineStatusName(status)) + "=" + std::to_string(count);
    }
    return out;
}

TEST(ScriptFiles, RealScriptFilesReadWithoutLosingScripts) {
    const fs::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game files";
    }
    const auto files = realFiles(root / "scb", ".scb");
    if (files.empty()) {
        GTEST_SKIP() << "no real script files";
    }
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = qor_test::readFile(path);
        const MapScripts scripts = qor_editor::parseScriptLists(bytes);
        ASSERT_TRUE(scripts.present);
        const Summary summary = summarize(scripts);
        EXPECT_EQ(summary.scripts, countStoredScripts(bytes));
        EXPECT_GT(summary.scripts, 0u);
        // The message is built only when the check fails, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
        // Official files use no line the tables lack.
        EXPECT_EQ(summary.statuses.count(qor_editor::ScriptLineStatus::unknown), 0u) << describe(summary);
        std::cout << path.filename().string() << ": " << describe(summary) << "\n";
    }
}

// The PlayerScriptsList of a map as a lone chunk file, found as the last child
// of the SidesList chunk.
std::string playerScriptsFile(const qor_editor::MapFile& map) {
    for (const auto& span : map.chunks) {
        if (span.name != "SidesList") {
            continue;
        }
        std::optional<uint32_t> id;
        for (const auto& [number, name] : map.names) {
            if (name == "PlayerScriptsList") {
                id = number;
            }
        }
        if (!id) {
            return {};
        }
        // The fields ahead of the child are not decoded; the scan tries one offset after another
        // instead. A chunk header takes 10 bytes: id 4, version 2, size 4. Starting at start + 10
        // skips the header of the SidesList itself.
        for (std::size_t at = span.start + 10; at + 10 <= span.end; ++at) {
            if (qor_editor::chunk_bytes::getU32(map.bytes, at) != *id) {
                continue;
            }
            const auto size = static_cast<int32_t>(qor_editor::chunk_bytes::getU32(map.bytes, at + 6));
            // An id match alone could be chance, so the size must also lead exactly to the
            // parent's end: a header at 100 in a chunk ending at 160 needs a size of 50. The sign
            // test comes first because a negative size would become huge when cast.
            if (size >= 0 && at + 10 + static_cast<std::size_t>(size) == span.end) {
                // Low byte first: 0x02 then 0x01 gives 0x0102. The casts to uint8_t stop a char
                // above 0x7F from being sign-extended.
                const uint16_t version = static_cast<uint16_t>(
                    static_cast<uint8_t>(map.bytes[at + 4]) | (static_cast<uint8_t>(map.bytes[at + 5]) << 8));
                // The body refers to names by id, so the map's own name table has to go with it.
                return qor_editor::SingleChunkFile().make(map.names, "PlayerScriptsList", version,
                                                          std::string_view(map.bytes).substr(at + 10, size));
            }
        }
    }
    // An empty result means no SidesList or no fitting header; the caller asserts that it got
    // bytes.
    return {};
}

TEST(ScriptFiles, RealMapsReadTheirScripts) {
    const fs::path root = qor_test::realDataDir();
    if (root.empty()) {
        GTEST_SKIP() << "no real game files";
    }
    const auto files = realFiles(root / "maps", ".map");
    if (files.empty()) {
        GTEST_SKIP() << "no real maps";
    }
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string bytes = qor_test::readFile(path);
        qor_editor::MapFile map;
        std::string error;
        ASSERT_TRUE(qor_editor::parseMap(bytes, map, error)) << error;
        if (!map.scripts.present) {
            continue;
        }
        const Summary summary = summarize(map.scripts);
        EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
        const std::string lone = playerScriptsFile(map);
        ASSERT_FALSE(lone.empty()) << "PlayerScriptsList not found as the SidesList's last child";
        EXPECT_EQ(summary.scripts, countStoredScripts(lone));
        // Read inside the map or alone, the scripts are the same.
        EXPECT_EQ(qor_editor::parseScriptLists(lone), map.scripts);
        EXPECT_EQ(map.scripts.lists.size(), map.sides.size());
        std::cout << path.filename().string() << ": " << describe(summary) << "\n";
    }
}

// Lines without repairs come back byte for byte: the model keeps everything
// the stored form holds.
TEST(ScriptFiles, UnrepairedScriptsRoundTripByteForByte) {
    qor_test::StoredScripts sample = qor_test::sampleStoredScripts();
    sample.lists.resize(1);  // the second player's lines are repaired on reading
    const std::string file = qor_test::scriptListsFile(sample);
    const MapScripts scripts = qor_editor::parseScriptLists(file);
    // Comparing files instead of models also catches a value the model dropped, which two equal
    // models would hide.
    EXPECT_EQ(qor_test::scriptListsFile(qor_test::storedFromModel(scripts)), file);
}

TEST(ScriptFiles, MapWithScriptsSavesUnchangedAndReadsTheSameScripts) {
    const qor_test::StoredScripts sample = qor_test::sampleStoredScripts();
    qor_test::MapSpec spec = qor_test::sampleMapSpec();
    // The lambda holds sample by reference, so sample must still be alive when buildMap() uses the
    // spec.
    spec.sidesChildren = [&](qor_editor::DataChunkWriter& writer) {
        qor_test::writePlayerScriptsList(writer, sample);
    };
    const std::string bytes = qor_test::buildMap(spec);

    qor_editor::MapFile map;
    std::string error;
    ASSERT_TRUE(qor_editor::parseMap(bytes, map, error)) << error;
    EXPECT_EQ(map.scripts, qor_editor::parseScriptLists(qor_test::scriptListsFile(sample)));

    // Nothing is edited here, so save() must give the input back, scripts included.
    const qor_test::EditedMap edited(bytes);
    EXPECT_EQ(edited.save(), bytes);
}

}  // namespace

namespace {

// 65535 is 2^16 - 1, the longest name a 16-bit length can state.
TEST(ScriptFiles, NamesAtTheStringLimit) {
    qor_test::StoredScripts scripts;
    qor_test::StoredScript script;
    script.name = std::string(65535, 'n');
    scripts.lists.push_back({{script}, {}});
    const MapScripts read = qor_editor::parseScriptLists(qor_test::scriptListsFile(scripts));
    EXPECT_EQ(std::get<Script>(read.lists.at(0).items.at(0)).name.size(), 65535u);

    // One byte more cannot be stored in the 16-bit length: refused, never cut.
    std::get<qor_test::StoredScript>(scripts.lists[0].items[0]).name.push_back('n');
    EXPECT_THROW(qor_test::scriptListsFile(scripts), std::length_error);
}

}  // namespace
