/*
 * Checks the chunk file reader and writer against each other and against bytes put together by
 * hand. A file here is the magic CkMp, a counted table of names with their ids, then chunks whose
 * header gives a name id, a version and a body size. The small helpers build such bytes without
 * DataChunkWriter, so the reader is also tested on files the writer would refuse to make. Damaged
 * input goes through errorOf, which turns a ChunkError into text that can be compared. The
 * remaining tests cover the format's limits, text conversion and the printing of values.
 */
#include "core/mapfile/data_chunk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qor_editor {
namespace {

std::string le32(uint32_t v) {
    std::string s;
    chunk_bytes::putU32(s, v);
    return s;
}

std::string le16(uint16_t v) {
    std::string s;
    chunk_bytes::putU16(s, v);
    return s;
}

// "CkMp", a table with the given (id, name) entries, then the body.
std::string chunkFile(const std::vector<std::pair<uint32_t, std::string>>& names, const std::string& body) {
    std::string out = "CkMp" + le32(static_cast<uint32_t>(names.size()));
    for (const auto& [id, name] : names) {
        // The length of a name takes a single byte, so this helper is only good for names up to
        // 255 characters.
        out.push_back(static_cast<char>(name.size()));
        out += name + le32(id);
    }
    return out + body;
}

// The header takes ten bytes: four for the id, two for the version, four for the size. The size
// counts only what follows the header, so a parent's size has to include the whole headers of its
// children.
std::string header(uint32_t id, uint16_t version, uint32_t size) {
    return le32(id) + le16(version) + le32(size);
}

// Only a ChunkError becomes text; another exception passes through and fails the test. The fixed
// text for a run without an error makes a case that wrongly succeeds show up as a plain mismatch.
std::string errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const ChunkError& error) {
        return error.what();
    }
    return "<no error>";
}

TEST(DataChunk, WriterOutputReadsBackWithEveryValueKind) {
    DataChunkWriter writer;
    writer.openChunk("Outer", 7);
    writer.writeInt(-5);
    writer.writeReal(2.5f);
    writer.writeByte(200);
    writer.writeAsciiString("plain\xff");
    writer.writeUnicodeString("caf\xc3\xa9 \xe2\x82\xac");
    writer.openChunk("Inner", 2);
    // The key flag appears twice on purpose. Both entries must come back in their places, and a
    // lookup by name must return the first one, which holds true.
    writer.writeDict({{"flag", true},
                      {"count", int32_t{-7}},
                      {"scale", 0.25f},
                      {"name", AsciiText{"abc"}},
                      {"title", UnicodeText{"\xc3\xbc"}},
                      {"flag", false}});
    writer.closeChunk();
    writer.closeChunk();
    // The file is taken only after both chunks are closed, because file() throws while one is
    // still open.
    const std::string file = writer.file();

    DataChunkReader reader(file);
    EXPECT_EQ(reader.nameOf(1), "Outer");
    EXPECT_EQ(reader.nameOf(2), "Inner");
    DataChunkReader::Chunk outer;
    ASSERT_TRUE(reader.openChunk(outer));
    EXPECT_EQ(outer.name, "Outer");
    EXPECT_EQ(outer.version, 7);
    // The end is a position in the whole file, not a length. Outer is the only top-level chunk, so
    // it ends where the file ends.
    EXPECT_EQ(outer.end, file.size());
    EXPECT_EQ(reader.readInt(), -5);
    EXPECT_EQ(reader.readReal(), 2.5f);
    EXPECT_EQ(reader.readByte(), 200);
    EXPECT_EQ(reader.readAsciiString(), "plain\xff");
    EXPECT_EQ(reader.readUnicodeString(), "caf\xc3\xa9 \xe2\x82\xac");
    DataChunkReader::Chunk inner;
    ASSERT_TRUE(reader.openChunk(inner));
    EXPECT_EQ(inner.version, 2);
    const auto dict = reader.readDict();
    ASSERT_EQ(dict.size(), 6u);
    EXPECT_EQ(dict[0].value, DictValue::Value{true});
    EXPECT_EQ(dict[1].value, DictValue::Value{int32_t{-7}});
    EXPECT_EQ(dict[2].value, DictValue::Value{0.25f});
    EXPECT_EQ(dict[3].text(), "abc");
    EXPECT_EQ(dict[4].text(), "\xc3\xbc");
    EXPECT_EQ(dict[5].name, "flag");
    EXPECT_EQ(dictTypeName(dict[4]), std::string("unicode"));
    EXPECT_EQ(findDictValue(dict, "flag"), &dict[0]);
    EXPECT_EQ(findDictValue(dict, "none"), nullptr);
    reader.closeChunk();
    reader.closeChunk();
    EXPECT_EQ(reader.depth(), 0u);
    // With nothing left to read, openChunk answers false instead of throwing, which is what lets
    // callers loop on it.
    EXPECT_FALSE(reader.openChunk(inner));
}

TEST(DataChunk, NameTableListsIdsInOrderOfFirstUse) {
    DataChunkWriter writer;
    writer.openChunk("A", 1);
    // Chunk names and dictionary keys share one table. The key A reuses id 1 from the chunk, k
    // becomes 2, and its second use adds nothing.
    writer.writeDict({{"k", int32_t{1}}, {"A", int32_t{2}}, {"k", int32_t{3}}});
    writer.closeChunk();
    const std::string file = writer.file();
    // The compared part is 20 bytes: 8 for the magic and the count, then two entries of 6, each
    // with a length byte, a one-letter name and a four-byte id.
    EXPECT_EQ(file.substr(0, 8 + 2 * 6), chunkFile({{1, "A"}, {2, "k"}}, ""));
}

TEST(DataChunk, EmptyFileAndShortTailAreNoChunks) {
    DataChunkReader empty(chunkFile({}, ""));
    DataChunkReader::Chunk chunk;
    EXPECT_FALSE(empty.openChunk(chunk));

    // Nine bytes left inside a parent: no header, skipped by the parent's close.
    const std::string file =
        chunkFile({{1, "P"}}, header(1, 1, 9) + std::string(9, '\x01') + header(1, 3, 0));
    // The file has ten more bytes after the parent, enough for a header. The child must still be
    // refused, since the limit is the end of the open parent and not the end of the file.
    DataChunkReader reader(file);
    ASSERT_TRUE(reader.openChunk(chunk));
    DataChunkReader::Chunk child;
    EXPECT_FALSE(reader.openChunk(child));
    reader.closeChunk();
    // Closing the parent moved the position to its end, past the nine unread bytes, so the next
    // header is read from the right place.
    ASSERT_TRUE(reader.openChunk(chunk));
    EXPECT_EQ(chunk.version, 3);
}

TEST(DataChunk, BrokenInputsGiveTheirMessages) {
    struct Row {
        const char* name;
        std::string file;
        std::function<void(DataChunkReader&)> read;
        std::string message;
    };
    // Returns a reader step that opens one chunk and then reads the given number of ints. The
    // number is captured by value because the returned lambda outlives this call. With 0 ints, an
    // error can only come from the header.
    auto openAndRead = [](int ints) {
        return [ints](DataChunkReader& r) {
            DataChunkReader::Chunk c;
            r.openChunk(c);
            for (int i = 0; i < ints; ++i) {
                r.readInt();
            }
        };
    };
    auto nothing = [](DataChunkReader&) {};
    // The messages also fix the order of the checks. Chunk 77 is missing from the table and too
    // large, and the size is reported first, by number. Reading four bytes from the three of
    // WorldInfo names the chunk, while the same read with no chunk open says that the file ends
    // early.
    const Row rows[] = {
        {"short data", "CkMp\0\0\0", nothing, "not a chunk file (no CkMp header)"},
        {"wrong magic", "CkMq" + le32(0), nothing, "not a chunk file (no CkMp header)"},
        {"count beyond data", "CkMp" + le32(100), nothing, "bad table of contents"},
        {"negative count", "CkMp" + le32(0xFFFFFFFF), nothing, "bad table of contents"},
        {"truncated entry",
         "CkMp" + le32(1) +
             "\x05"
             "ab",
         nothing, "file ends early"},
        {"chunk larger than file", chunkFile({{1, "A"}}, header(1, 1, 5) + "1234"), openAndRead(0),
         "chunk 1 is larger than its parent"},
        {"unknown id in oversize", chunkFile({}, header(77, 1, 1) + ""), openAndRead(0),
         "chunk 77 is larger than its parent"},
        {"negative size", chunkFile({{1, "A"}}, header(1, 1, 0x80000000u) + "1234"), openAndRead(0),
         "chunk 1 is larger than its parent"},
        {"unknown chunk id", chunkFile({{1, "A"}}, header(9, 1, 0)), openAndRead(0), "unknown name id 9"},
        {"read past chunk", chunkFile({{1, "WorldInfo"}}, header(1, 1, 3) + "abc"), openAndRead(1),
         "read past the end of chunk WorldInfo"},
        {"read past file", chunkFile({}, "ab"), [](DataChunkReader& r) { r.readInt(); }, "file ends early"},
        {"dict type 5", chunkFile({{1, "A"}, {2, "k"}}, header(1, 1, 7) + le16(1) + le32((2 << 8) | 5) + "x"),
         [](DataChunkReader& r) {
             // The key word holds the name id above the low eight bits and the value type in them,
             // so (2 << 8) | 5 is name 2 with type 5. The body of 7 bytes is a two-byte count,
             // this word and one byte of value.
             DataChunkReader::Chunk c;
             r.openChunk(c);
             r.readDict();
         },
         "unknown dictionary value type 5"},
        {"dict unknown key", chunkFile({{1, "A"}}, header(1, 1, 7) + le16(1) + le32((3 << 8) | 9) + "x"),
         [](DataChunkReader& r) {
             // Both the id 3 and the type 9 are unknown here. The message expects the id, so the
             // name is looked up before the type is judged.
             DataChunkReader::Chunk c;
             r.openChunk(c);
             r.readDict();
         },
         "unknown name id 3"},
        {"huge dict count",
         chunkFile({{1, "A"}, {2, "k"}}, header(1, 1, 7) + le16(0xFFFF) + le32((2 << 8) | 1) + "x"),
         [](DataChunkReader& r) {
             // The count claims 65535 entries, but the body holds one bool. The second entry runs
             // into the end of the chunk, which stops the loop.
             DataChunkReader::Chunk c;
             r.openChunk(c);
             r.readDict();
         },
         "read past the end of chunk A"},
        {"huge unicode count", chunkFile({{1, "A"}}, header(1, 1, 4) + le16(0xFFFF) + "xy"),
         [](DataChunkReader& r) {
             DataChunkReader::Chunk c;
             r.openChunk(c);
             r.readUnicodeString();
         },
         "read past the end of chunk A"},
    };
    for (const Row& row : rows) {
        // The reader is built inside the lambda because a bad magic or name table already throws
        // in its constructor.
        EXPECT_EQ(errorOf([&] {
                      DataChunkReader reader(row.file);
                      row.read(reader);
                  }),
                  row.message)
            << row.name;
    }
}

TEST(DataChunk, NestedChunksStayInsideTheirParents) {
    // A child claiming one byte more than its parent holds.
    const std::string file = chunkFile({{1, "A"}}, header(1, 1, 11) + header(1, 1, 2) + "x");
    // The parent's 11 bytes are the child's header of ten and one byte of body, while the child
    // claims two.
    DataChunkReader reader(file);
    DataChunkReader::Chunk chunk;
    ASSERT_TRUE(reader.openChunk(chunk));
    EXPECT_EQ(errorOf([&] { reader.openChunk(chunk); }), "chunk 1 is larger than its parent");

    // Deep nesting of empty-bodied wrappers closes back level by level.
    DataChunkWriter writer;
    for (int i = 0; i < 500; ++i) {
        writer.openChunk("N", 1);
    }
    for (int i = 0; i < 500; ++i) {
        writer.closeChunk();
    }
    const std::string deep = writer.file();
    DataChunkReader deepReader(deep);
    int depth = 0;
    // Each successful call goes one level deeper, as nothing is closed in between. The innermost
    // chunk has an empty body, so the call made inside it returns false and ends the loop.
    while (deepReader.openChunk(chunk)) {
        ++depth;
    }
    EXPECT_EQ(depth, 500);
    deepReader.closeChunksTo(0);
    EXPECT_EQ(deepReader.position(), deep.size());
}

TEST(DataChunk, UnicodeReplacementRules) {
    // A surrogate pair reads as two replacement characters.
    const std::string body = le16(2) + le16(0xD83D) + le16(0xDE00);
    const std::string file = chunkFile({}, body);
    DataChunkReader reader(file);
    EXPECT_EQ(reader.readUnicodeString(), "\xEF\xBF\xBD\xEF\xBF\xBD");

    struct Row {
        const char* name;
        std::string utf8;
        std::u16string units;
    };
    // Each expected text is the UTF-16 that the writer's side makes. A four-byte character gives
    // one replacement unit, while reading a surrogate pair gives two. The last row shows that a
    // continuation byte is not checked: C3 gives 3 << 6, A (0x41) gives its low six bits, 1, and
    // together they are 0xC1. Literals are split after some escapes because a following letter
    // such as a would count as another hex digit.
    const Row rows[] = {
        {"ascii and zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"four-byte char",
         "\xF0\x9F\x98\x80"
         "x",
         u"\xFFFD"
         "x"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD"},
        {"stray continuation",
         "\x80"
         "a",
         u"\xFFFD"
         "a"},
        {"two-byte lead at end", "a\xC3", u"a\xFFFD"},
        {"unchecked continuation",
         "\xC3"
         "A",
         u"\x0C1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(utf8ToUtf16Units(row.utf8), row.units) << row.name;
    }
    DataChunkWriter writer;
    // The length is stored in 16 bits, so 65535 units is the longest text that fits.
    EXPECT_THROW(writer.writeUnicodeString(std::string(65536, 'a')), std::length_error);
    EXPECT_NO_THROW(writer.writeUnicodeString(std::string(65535, 'a')));
}

TEST(DataChunk, BoolByteReadsTrueAndWritesOne) {
    const std::string file = chunkFile({{2, "k"}}, le16(1) + le32((2 << 8) | 0) + "\x02");
    DataChunkReader reader(file);
    const auto dict = reader.readDict();
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict[0].value, DictValue::Value{true});
    DataChunkWriter writer;
    writer.writeDict(dict);
    // The writer gives out its own ids, so k changes from 2 in the source file to 1 here. The byte
    // 2 that was read as true is written back as 1, so such a dictionary does not keep its exact
    // bytes.
    EXPECT_EQ(writer.body(), le16(1) + le32((1 << 8) | 0) + "\x01");
}

TEST(DataChunk, WriterRefusesWhatTheFormatCannotHold) {
    DataChunkWriter writer;
    EXPECT_THROW(writer.nameId(""), std::length_error);
    EXPECT_THROW(writer.nameId(std::string(256, 'n')), std::length_error);
    EXPECT_NO_THROW(writer.nameId(std::string(255, 'n')));
    EXPECT_THROW(writer.writeAsciiString(std::string(65536, 'a')), std::length_error);
    EXPECT_THROW(writer.writeDict({{"s", AsciiText{std::string(65536, 'a')}}}), std::length_error);
    // Entries are counted even when they share a key, so 65536 times k is one too many for the
    // 16-bit count.
    EXPECT_THROW(writer.writeDict(std::vector<DictValue>(65536, DictValue{"k", int32_t{0}})),
                 std::length_error);
    // Closing with no chunk open throws and leaves the writer usable, as the next call shows.
    EXPECT_THROW(writer.closeChunk(), std::out_of_range);
    writer.openChunk("A", 1);
    EXPECT_THROW((void)writer.file(), std::logic_error);
}

TEST(DataChunk, RealsFormatWithoutTrailingZeros) {
    struct Row {
        float value;
        const char* text;
    };
    // The printed text is not always enough to get the value back: 0.0000001 prints as a plain 0.
    // Negative zero does keep its sign.
    const Row rows[] = {{3.0f, "3"},     {0.5f, "0.5"},     {-0.0f, "-0"},    {1.5f, "1.5"},
                        {100.0f, "100"}, {-0.25f, "-0.25"}, {0.0000001f, "0"}};
    for (const Row& row : rows) {
        EXPECT_EQ(DictValue({"r", row.value}).toString(), row.text) << row.text;
    }
    EXPECT_EQ(DictValue({"b", true}).toString(), "true");
    EXPECT_EQ(DictValue({"i", int32_t{-12}}).toString(), "-12");
    EXPECT_EQ(DictValue({"s", AsciiText{"x y"}}).toString(), "x y");
}

TEST(DataChunk, SingleChunkFileWrapsOneBody) {
    const std::map<uint32_t, std::string> names = {{3, "SidesList"}, {5, "Other"}, {9, "SidesList"}};
    const std::string file = SingleChunkFile{}.make(names, "SidesList", 4, "body");
    DataChunkReader reader(file);
    DataChunkReader::Chunk chunk;
    ASSERT_TRUE(reader.openChunk(chunk));
    EXPECT_EQ(chunk.name, "SidesList");
    EXPECT_EQ(chunk.version, 4);
    EXPECT_EQ(reader.readBytes(4), "body");
    // Two ids carry the name SidesList, 3 and 9, and the chunk gets 9. The first four bytes of a
    // chunk are its id, so they show which one was picked.
    EXPECT_EQ(chunk_bytes::getU32(file, reader.firstChunkPosition()), 9u);
    EXPECT_EQ(errorOf([&] { SingleChunkFile{}.make(names, "WorldInfo", 1, ""); }),
              "the name table has no WorldInfo");
    // An entry with id 0 counts as absent, so the name is reported as missing although the table
    // lists it.
    EXPECT_EQ(errorOf([&] { SingleChunkFile{}.make({{0, "X"}}, "X", 1, ""); }), "the name table has no X");
}

}  // namespace
}  // namespace qor_editor
