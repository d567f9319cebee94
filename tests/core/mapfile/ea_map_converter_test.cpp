/*
 * Checks how a game map folder becomes a MapContent and whether that content survives being
 * written as a .qormap and read back. EaMapFolder finds and loads the files of a folder, its
 * sources() feed EaMapConverter, and the result goes through QorMapWriter and QorMapReader in
 * roundTrip. The converter is first tested on sources held in memory, then on folders written to a
 * temporary directory. Folders that cannot be read must fail with a message naming the path. A
 * last test does the same with real maps and is skipped where there are none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/mapfile/map_file.h"
#include "core/mapfile/map_folder_conversion.h"
#include "core/mapfile/qormap/map_content.h"
#include "core/mapfile/qormap/map_string_file.h"
#include "core/mapfile/qormap/qor_map_reader.h"
#include "core/mapfile/qormap/qor_map_writer.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qor_map::Bytes;
using qor_map::EaMapConverter;
using qor_map::EaMapFolder;
using qor_map::EaMapSources;
using qor_map::MapContent;
using qor_map::MapFileRow;
using qor_map::MapIniRow;
using qor_map::MapStringRow;

// Copies every byte of the view, zeros included. A plain literal passed in ends at its first zero,
// so binary data has to come as a std::string.
Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Written and read back as a .qormap.
MapContent roundTrip(const MapContent& content) {
    auto written = qor_map::QorMapWriter{}.write(content);
    // The writer returns either the file's bytes or an error. ASSERT macros need a function
    // returning void, so a failure is recorded here and empty content is returned for the caller
    // to compare.
    if (const auto* error = std::get_if<qor_map::WriteError>(&written)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    auto read =
        qor_map::QorMapReader{}.read(std::get<std::string>(std::move(written)), qor_map::ReadLimits{});
    if (const auto* error = std::get_if<qor_map::ReadError>(&read)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<MapContent>(std::move(read));
}

// Bytes that are no text at all, so nothing may interpret them.
constexpr char kOpaqueBytes[] = "\0\xff\xfe zero \x80\x01 bytes";
// The length is passed explicitly because the data starts with a zero byte, which would otherwise
// end the string at once. The minus one leaves out the literal's closing zero.
const std::string kOpaque(kOpaqueBytes, sizeof kOpaqueBytes - 1);
// Covers a comment line, an indented value and both escapes used here, the quote and the newline.
// The result must be two entries.
const std::string kMapStr =
    "// a comment\n"
    "MAP:Title\n\"The \\\"Lagoon\\\"\"\nEND\n\n"
    "Second\n  \"two\\nlines\"\nEND\n";

TEST(EaMapConverter, RowsFromTheFilesGiven) {
    // The part after the magic is arbitrary, because the converter takes the map's bytes over as
    // they are.
    const std::string map = "CkMp\x01\x00\x00\x00" + kOpaque;
    struct Row {
        const char* name;
        EaMapSources sources;
        std::vector<MapIniRow> ini;
        std::size_t strings;
        std::vector<std::string> files;
    };
    // Sources left out of a row produce no rows in the content, and an empty map.str gives none
    // either. The ini rows are numbered without gaps, so solo.ini is 0 when alone and 1 after
    // map.ini. Side files come out sorted by name: assetusage.txt is first although assetUsage is
    // the last one given.
    const Row rows[] = {
        {"only the map", {.game = 1, .map = map}, {}, 0, {}},
        {"solo.ini without map.ini",
         {.game = 2, .map = map, .soloIni = kOpaque},
         {{0, "solo.ini", bytes(kOpaque)}},
         0,
         {}},
        {"map.ini and solo.ini",
         {.game = 1, .map = map, .mapIni = "; ini", .soloIni = kOpaque},
         {{0, "map.ini", bytes("; ini")}, {1, "solo.ini", bytes(kOpaque)}},
         0,
         {}},
        {"an empty map.str", {.game = 1, .map = map, .mapStr = ""}, {}, 0, {}},
        {"a map.str with two entries", {.game = 1, .map = map, .mapStr = kMapStr}, {}, 2, {}},
        {"all side files",
         {.game = 1, .map = map, .preview = kOpaque, .readme = "read me", .assetUsage = "assets"},
         {},
         0,
         {"assetusage.txt", "preview.tga", "readme.txt"}},
        {"the readme alone", {.game = 1, .map = map, .readme = kOpaque}, {}, 0, {"readme.txt"}},
    };
    for (const Row& row : rows) {
        const MapContent content = EaMapConverter{}.convert(row.sources);
        // Only the game number depends on the source; the other values are the same for every row.
        EXPECT_EQ(content.info, (qor_map::MapInfoRow{1, 1, row.sources.game, 2})) << row.name;
        EXPECT_EQ(content.chunks, (qor_map::MapChunksRow{1, bytes(map)})) << row.name;
        EXPECT_EQ(content.mapIni, row.ini) << row.name;
        EXPECT_EQ(content.mapStrings.size(), row.strings) << row.name;
        std::vector<std::string> names;
        for (const MapFileRow& file : content.mapFiles) {
            names.push_back(file.name);
        }
        EXPECT_EQ(names, row.files) << row.name;
        // The converter leaves the separate trigger lists empty, even when every other source is
        // given.
        EXPECT_TRUE(content.triggerCategories.empty() && content.triggerVariables.empty() &&
                    content.triggers.empty() && content.predefinedInitials.empty())
            << row.name;
        const auto problem = qor_map::ContentChecker{}.check(content);
        // The check returns a problem only if it finds one. Reading *problem in the message is
        // fine because the streamed part runs only when the expectation fails.
        EXPECT_FALSE(problem) << row.name << ": " << *problem;
        EXPECT_EQ(roundTrip(content), content) << row.name;
    }
}

TEST(EaMapConverter, KeepsBytesAndParsesTheStrings) {
    const std::string preview = "TGA" + kOpaque;
    // Here even the map has no CkMp at its start, which shows that the converter neither checks
    // nor changes the bytes. Only map.str is parsed.
    const MapContent content = EaMapConverter{}.convert({.game = 1,
                                                         .map = kOpaque,
                                                         .mapIni = kOpaque,
                                                         .mapStr = kMapStr,
                                                         .preview = preview,
                                                         .assetUsage = kOpaque});
    EXPECT_EQ(content.chunks.bytes, bytes(kOpaque));
    EXPECT_EQ(content.mapIni.at(0).text, bytes(kOpaque));
    // Using at() makes a missing row throw and fail the test, where an index would read past the
    // end of the vector.
    EXPECT_EQ(content.mapFiles.at(0), (MapFileRow{"assetusage.txt", bytes(kOpaque)}));
    EXPECT_EQ(content.mapFiles.at(1), (MapFileRow{"preview.tga", bytes(preview)}));
    EXPECT_EQ(content.mapStrings, qor_map::MapStringFile{}.parse(kMapStr));
    // The comparison with the parser alone would hold even if both were wrong in the same way, so
    // the rows are also spelled out, with the escapes already turned into a quote and a line
    // break.
    EXPECT_EQ(content.mapStrings,
              (std::vector<MapStringRow>{{0, "MAP:Title", "The \"Lagoon\""}, {1, "Second", "two\nlines"}}));
}

// A game map folder on disk as the game keeps it.
TEST(EaMapFolder, ReadsAGameMapFolder) {
    qor_test::TempDir dir;
    const std::string map = qor_test::buildMap(qor_test::sampleMapSpec());
    dir.write("Lagoon/Lagoon.map", map);
    dir.write("Lagoon/MAP.INI", "Object Thing\nEnd\n");  // the game takes any case
    dir.write("Lagoon/map.str", kMapStr);
    dir.write("Lagoon/Lagoon.tga", "preview picture");
    dir.write("Lagoon/readme.txt", "read me");
    dir.write("Lagoon/solo.ini", "; solo");
    dir.write("Lagoon/assetusage.txt", "assets");
    // A file of a kind the folder reader does not know must leave no trace in the content.
    dir.write("Lagoon/lagoon.wak", "not taken");

    const EaMapFolder folder = EaMapFolder::read(dir / "Lagoon", 1);
    const MapContent content = EaMapConverter{}.convert(folder.sources());
    EXPECT_EQ(content.chunks.bytes, bytes(map));
    // The row is called map.ini although the file on disk is MAP.INI, so content does not depend
    // on the spelling in the folder. In the same way, Lagoon.tga arrives as preview.tga.
    EXPECT_EQ(content.mapIni, (std::vector<MapIniRow>{{0, "map.ini", bytes("Object Thing\nEnd\n")},
                                                      {1, "solo.ini", bytes("; solo")}}));
    EXPECT_EQ(content.mapStrings.size(), 2u);
    EXPECT_EQ(content.mapFiles, (std::vector<MapFileRow>{{"assetusage.txt", bytes("assets")},
                                                         {"preview.tga", bytes("preview picture")},
                                                         {"readme.txt", bytes("read me")}}));
    EXPECT_EQ(roundTrip(content), content);

    // A preview.tga of the editor's own wins over the game's X.tga.
    dir.write("Lagoon/preview.tga", "own preview");
    // Lagoon.tga is still in the folder at this point, so this tests the choice between the two
    // pictures.
    EXPECT_EQ(EaMapFolder::read(dir / "Lagoon", 1).preview, "own preview");

    // The only .map of a folder named otherwise is the map.
    dir.write("Other/some name.map", map);
    const EaMapFolder other = EaMapFolder::read(dir / "Other", 2);
    EXPECT_EQ(other.map, map);
    EXPECT_EQ(other.game, 2);
    // Files that are not there stay unset, which is different from being present and empty.
    EXPECT_FALSE(other.mapIni || other.mapStr || other.preview || other.readme || other.assetUsage);
}

TEST(EaMapFolder, RefusesFoldersItCannotRead) {
    qor_test::TempDir dir;
    dir.write("Empty/readme.txt", "no map here");
    dir.write("Two/a.map", "CkMp");
    dir.write("Two/b.map", "CkMp");
    dir.write("Pipe/Pipe.map", "CkMp");
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not guard
    // against it would hang here instead of failing. The map beside it is a regular file, so this
    // also shows that one unreadable side file refuses the whole folder.
    ASSERT_EQ(::mkfifo((dir / "Pipe" / "map.ini").c_str(), 0600), 0);
    const fs::path huge = dir.write("Huge/Huge.map", "CkMp");
    // Grows the file to one byte over the cap, the smallest size that must be refused.
    fs::resize_file(huge, qor_map::kMaxMapFolderFileBytes + 1);
    // A directory whose name ends in .map is still chosen as the folder's map, and the failure
    // comes when it is read.
    fs::create_directories(dir / "Dir" / "Dir.map");

    struct Row {
        const char* name;
        const char* folder;
        std::string message;
    };
    const Row rows[] = {
        {"no folder", "Absent", "cannot list the map folder " + (dir / "Absent").string()},
        {"no .map", "Empty", "the map folder " + (dir / "Empty").string() + " holds no .map file"},
        {"two .map files", "Two",
         "the map folder " + (dir / "Two").string() + " holds several .map files and none named Two.map"},
        {"a FIFO as map.ini", "Pipe", "cannot read " + (dir / "Pipe" / "map.ini").string()},
        {"a map over the cap", "Huge", "cannot read " + huge.string() + ": larger than 67108864 bytes"},
        {"a folder as the map", "Dir", "cannot read " + (dir / "Dir" / "Dir.map").string()},
    };
    for (const Row& row : rows) {
        try {
            EaMapFolder::read(dir / row.folder, 1);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const qor_map::MapFolderError& error) {
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. It leaves room for a reason after the path.
            EXPECT_EQ(std::string(error.what()).rfind(row.message, 0), 0u)
                << row.name << ": " << error.what();
        }
    }
}

// Every real map folder converts, and its .qormap reads back equal.
TEST(EaMapConverter, RealMapFoldersRoundTripAsQormap) {
    const fs::path root = qor_test::realDataDir();
    if (root.empty() || !fs::is_directory(root / "maps")) {
        GTEST_SKIP() << "no real maps in the shared real data folder";
    }
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root / "maps")) {
        if (entry.is_directory()) {
            folders.push_back(entry.path());
        }
    }
    // A directory is listed in no fixed order, so sorting keeps the order of the runs the same
    // everywhere.
    std::sort(folders.begin(), folders.end());
    // A maps directory without any folders is a failure, not a skip, as the test would otherwise
    // pass without checking anything.
    ASSERT_FALSE(folders.empty());
    qor_test::TempDir out;
    for (const fs::path& folder : folders) {
        SCOPED_TRACE(folder.filename().string());
        const EaMapFolder files = EaMapFolder::read(folder, 1);
        const MapContent content = EaMapConverter{}.convert(files.sources());
        EXPECT_EQ(content.chunks.bytes, bytes(files.map));
        // These counts allow one ini row and one side file at most. A real folder with a solo.ini,
        // a readme or an asset usage file would need them changed.
        EXPECT_EQ(content.mapIni.size(), files.mapIni ? 1u : 0u);
        EXPECT_EQ(content.mapFiles.size(), files.preview ? 1u : 0u);
        EXPECT_EQ(content.mapStrings,
                  files.mapStr ? qor_map::MapStringFile{}.parse(*files.mapStr) : std::vector<MapStringRow>{});
        const fs::path target = out / (folder.filename().string() + ".qormap");
        const auto failure = qor_map::QorMapWriter{}.writeFile(content, target);
        ASSERT_FALSE(failure) << failure->message;
        auto read = qor_map::QorMapReader{}.read(qor_test::readFile(target), qor_map::ReadLimits{});
        // This has to stop the test on failure, because the std::get below would throw if the
        // reader had returned an error.
        ASSERT_TRUE(std::holds_alternative<MapContent>(read)) << std::get<qor_map::ReadError>(read).message;
        EXPECT_EQ(std::get<MapContent>(read), content);
    }
}

}  // namespace
