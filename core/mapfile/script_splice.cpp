/*
 * Moves script chunks between files that number their names differently and splices chunks into a
 * SidesList body without encoding the rest anew. ScriptChunkTranslator walks one chunk recursively
 * and swaps name ids for the target's, copying all other bytes. SidesListSplicer::insert walks the
 * body once to find offsets, patches size and count fields in a copy while its length is
 * unchanged, then inserts the new bytes from back to front. It does not translate, so what it is
 * given must already use the name ids of the target.
 */
#include "core/mapfile/script_splice.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace qor_editor {

namespace {

// Four bytes of name id, two of version and four of body size; the size field therefore sits at
// offset 6 of a header.
constexpr std::size_t kHeaderSize = 10;
// Script lines keep a name id in the upper 24 bits of their key.
constexpr uint32_t kNameKeyIds = uint32_t{1} << 24;

[[noreturn]] void pastEnd() {
    throw ChunkError("a read past the end of its chunk");
}

// Little-endian: bytes 34 12 (hex) give 0x1234. Without the unsigned casts a byte from 0x80 up
// could be sign-extended and spoil the result. The caller has to make sure both bytes exist.
uint16_t getU16(std::string_view bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Overwrites four bytes in place, so the length of the string and all offsets into it stay as they
// were.
void setU32(std::string& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A chunk size field after growth; chunk sizes are read as signed 32-bit.
uint32_t grownSize(uint32_t size, std::size_t added) {
    constexpr auto largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    // added is tested by itself first, so the 64-bit sum in the second test can't wrap round to a
    // small number.
    if (added > largest || static_cast<uint64_t>(size) + added > largest) {
        throw ChunkError("the scripts would make a chunk larger than 2147483647 bytes");
    }
    return static_cast<uint32_t>(size + added);
}

}  // namespace

// --- translation -------------------------------------------------------------

ScriptChunkTranslator::ScriptChunkTranslator(const std::map<uint32_t, std::string>& sourceNames,
                                             TargetId targetId)
    : sourceNames_(sourceNames), targetId_(std::move(targetId)) {}

// Takes exactly one chunk with its header; bytes behind it are an error. Ids are replaced four
// bytes for four, so the result is as long as the input.
std::string ScriptChunkTranslator::translate(std::string_view chunk) const {
    std::string out;
    out.reserve(chunk.size());
    std::size_t position = 0;
    translateChunk(chunk, chunk.size(), position, out);
    if (position < chunk.size()) {
        throw ChunkError(std::to_string(chunk.size() - position) + " bytes after the chunk");
    }
    return out;
}

// Expects position at a chunk header and leaves it at the end of that chunk. limit is the end of
// the parent, which no child may cross.
void ScriptChunkTranslator::translateChunk(std::string_view source, std::size_t limit, std::size_t& position,
                                           std::string& out) const {
    limit = std::min(limit, source.size());
    if (position > limit || limit - position < kHeaderSize) {
        throw ChunkError("a chunk header past the end");
    }
    const std::string& name = sourceName(chunk_bytes::getU32(source, position));
    const uint16_t version = getU16(source, position + 4);
    const uint32_t size = chunk_bytes::getU32(source, position + 6);
    const std::size_t bodyStart = position + kHeaderSize;
    // Subtracting avoids the overflow that bodyStart + size could bring; the header check above
    // ensures that limit is not below bodyStart.
    if (size > limit - bodyStart) {
        throw ChunkError("chunk " + name + " runs past its parent");
    }
    const std::size_t end = bodyStart + size;

    chunk_bytes::putU32(out, targetId(name));
    // Version and size are copied unchanged, which holds as long as translation keeps the length
    // of the body.
    out.append(source.substr(position + 4, 6));
    position = bodyStart;

    if (name == "Script") {
        // Names and comments, six flag bytes and, from version 2, the delay: the layout that
        // readScript reads. They must be stepped over exactly to find the first child header.
        for (int i = 0; i < 4; ++i) {
            copyAsciiString(source, end, position, out);
        }
        copy(source, end, position, 6, out);
        if (version >= 2) {
            copy(source, end, position, 4, out);
        }
        translateChildren(source, end, position, out);
    } else if (name == "ScriptGroup") {
        copyAsciiString(source, end, position, out);
        // The active flag, followed from version 2 by the subroutine flag.
        copy(source, end, position, version >= 2 ? 2 : 1, out);
        translateChildren(source, end, position, out);
    } else if (name == "OrCondition") {
        translateChildren(source, end, position, out);
    } else if (name == "Condition" || name == "ScriptAction" || name == "ScriptActionFalse") {
        // The type number comes before the key. The parameters after the key are copied raw.
        copy(source, end, position, 4, out);
        const uint16_t keyedFrom = name == "Condition" ? 4 : 2;
        if (version >= keyedFrom) {
            translateNameKey(source, end, position, out);
        }
        copy(source, end, position, end - position, out);
    } else {
        // Copies the body byte for byte, so a chunk kind whose body holds name ids or child chunks
        // needs a branch of its own above.
        copy(source, end, position, end - position, out);
    }
    position = end;
}

void ScriptChunkTranslator::translateChildren(std::string_view source, std::size_t end, std::size_t& position,
                                              std::string& out) const {
    // Each child uses up at least its ten header bytes, so the loop moves on; a remainder shorter
    // than a header makes translateChunk throw.
    while (position < end) {
        translateChunk(source, end, position, out);
    }
}

// Swaps the id and keeps the low byte: with source id 0x12 mapped to 0x45, key 0x1203 becomes
// 0x4503.
void ScriptChunkTranslator::translateNameKey(std::string_view source, std::size_t end, std::size_t& position,
                                             std::string& out) const {
    const uint32_t key = readU32(source, end, position);
    const uint32_t id = targetId(sourceName(key >> 8));
    // An id of 2^24 or more would lose its top bits in the shift below and name something else.
    if (id >= kNameKeyIds) {
        throw ChunkError("name id " + std::to_string(id) +
                         " does not fit the 24 bits of a script line's key");
    }
    chunk_bytes::putU32(out, (id << 8) | (key & 0xFF));
    // readU32 takes position by value, so the step over the key has to be made here.
    position += 4;
}

// Copies the two length bytes along with the text, so "abc" takes 5 bytes. copy then checks that
// the text ends inside the chunk.
void ScriptChunkTranslator::copyAsciiString(std::string_view source, std::size_t end, std::size_t& position,
                                            std::string& out) const {
    if (position > end || end - position < 2) {
        pastEnd();
    }
    const uint16_t length = getU16(source, position);
    copy(source, end, position, std::size_t{2} + length, out);
}

void ScriptChunkTranslator::copy(std::string_view source, std::size_t end, std::size_t& position,
                                 std::size_t count, std::string& out) const {
    // position > end is tested first because the unsigned subtraction after it would wrap to a
    // huge number.
    if (position > end || end - position < count) {
        pastEnd();
    }
    out.append(source.substr(position, count));
    position += count;
}

uint32_t ScriptChunkTranslator::readU32(std::string_view source, std::size_t end,
                                        std::size_t position) const {
    if (position > end || end - position < 4) {
        pastEnd();
    }
    return chunk_bytes::getU32(source, position);
}

// An id that the source table lacks stops the whole translation, since it has no name to look up
// in the target.
const std::string& ScriptChunkTranslator::sourceName(uint32_t id) const {
    const auto it = sourceNames_.find(id);
    if (it == sourceNames_.end()) {
        throw ChunkError("unknown name id " + std::to_string(id));
    }
    return it->second;
}

uint32_t ScriptChunkTranslator::targetId(const std::string& name) const {
    return targetId_(name);
}

// --- splicing ----------------------------------------------------------------

namespace {

// Offsets into the SidesList body, not into the temporary file that the reader walks.
struct ScriptListSpan {
    std::size_t header = 0;
    std::size_t firstGroup = 0;
    std::size_t end = 0;
};

// Views bytes owned by the insertion, which must stay alive until they are inserted. For equal
// offsets, the lower order ends up in front.
struct Placement {
    std::size_t offset = 0;
    int order = 0;
    std::string_view bytes;
};

// Reads an entry just to move the reader past it; the values are dropped.
void skipBuildListEntry(DataChunkReader& reader, uint16_t version) {
    reader.readAsciiString();
    reader.readAsciiString();
    // These 21 bytes are the four reals, the byte and the integer read next, so the sum has to
    // follow any change to those reads.
    reader.need(4 * 4 + 1 + 4);
    for (int i = 0; i < 4; ++i) {
        reader.readReal();
    }
    reader.readByte();
    reader.readInt();
    if (version >= 3) {
        reader.readAsciiString();
        reader.readInt();
        reader.need(3);
        reader.readByte();
        reader.readByte();
        reader.readByte();
    }
}

}  // namespace

// All changes go into a copy, so when a check throws, the caller's body is as it was.
std::string SidesListSplicer::insert(std::string_view body, uint16_t version,
                                     const std::map<uint32_t, std::string>& names,
                                     const SidesListInsertion& insertion) const {
    if (version < 2) {
        throw ChunkError("the SidesList chunk is of version 1, which has no teams");
    }
    std::string file;
    // The reader works on whole files, so the body is wrapped as one. The length error is turned
    // into a ChunkError to give callers one kind of failure.
    try {
        file = SingleChunkFile{}.make(names, "SidesList", version, body);
    } catch (const std::length_error& failure) {
        throw ChunkError(failure.what());
    }
    DataChunkReader reader(file);
    DataChunkReader::Chunk sidesChunk;
    if (!reader.openChunk(sidesChunk) || sidesChunk.name != "SidesList") {
        throw ChunkError("not a SidesList chunk");
    }
    // Reader positions count from the start of the wrapped file; taking off base turns them into
    // offsets in body. With base 40, position 100 is offset 60.
    const std::size_t base = sidesChunk.start;
    auto offset = [&](std::size_t at) { return at - base; };

    const int32_t sideCount = reader.readInt();
    // Each side takes at least one byte, so a count above the body's size can't be true and is
    // refused before the loop.
    if (sideCount < 0 || static_cast<uint64_t>(sideCount) > body.size()) {
        throw ChunkError("implausible side count");
    }
    for (int32_t side = 0; side < sideCount; ++side) {
        reader.readDict();
        const int32_t entries = reader.readInt();
        for (int32_t entry = 0; entry < entries; ++entry) {
            skipBuildListEntry(reader, version);
        }
    }

    const std::size_t teamCountAt = offset(reader.position());
    const int32_t teamCount = reader.readInt();
    if (teamCount < 0 || static_cast<uint64_t>(teamCount) > body.size()) {
        throw ChunkError("implausible team count");
    }
    for (int32_t team = 0; team < teamCount; ++team) {
        reader.readDict();
    }
    // New teams go here, right behind the last stored one.
    const std::size_t teamsEnd = offset(reader.position());

    const std::size_t depth = reader.depth();
    DataChunkReader::Chunk chunk;
    bool found = false;
    std::size_t scriptsHeader = 0;
    std::vector<ScriptListSpan> lists;
    while (!found && reader.openChunk(chunk)) {
        if (chunk.name == "PlayerScriptsList") {
            found = true;
            scriptsHeader = offset(chunk.start) - kHeaderSize;
            DataChunkReader::Chunk list;
            while (reader.openChunk(list)) {
                if (list.name == "ScriptList") {
                    // firstGroup starts as the end of the list, so in a list without groups the
                    // new ones are added at its end.
                    ScriptListSpan span{offset(list.start) - kHeaderSize, offset(list.end), offset(list.end)};
                    DataChunkReader::Chunk item;
                    while (reader.openChunk(item)) {
                        const bool group = item.name == "ScriptGroup";
                        reader.closeChunk();
                        if (group) {
                            // The first group's header: new groups go in front of the stored ones
                            // and behind the scripts that come before them.
                            span.firstGroup = offset(item.start) - kHeaderSize;
                            break;
                        }
                    }
                    lists.push_back(span);
                }
                // Leaves PlayerScriptsList open, one level below SidesList, so that the outer loop
                // can open the next list.
                reader.closeChunksTo(depth + 1);
            }
        }
        reader.closeChunksTo(depth);
    }
    if (!found) {
        throw ChunkError("the SidesList has no PlayerScriptsList");
    }
    // Ensures that new teams put at teamsEnd also stand directly before the header of
    // PlayerScriptsList.
    if (scriptsHeader != teamsEnd) {
        throw ChunkError("the SidesList has bytes between its teams and its PlayerScriptsList");
    }

    std::string result(body);
    std::vector<Placement> placements;
    placements.push_back({teamsEnd, 0, insertion.teams});
    std::size_t added = 0;
    for (const SideScriptsInsertion& side : insertion.sides) {
        // player counts from 0 and picks the list by its order in the file; the message counts
        // from 1.
        if (side.player >= lists.size()) {
            throw ChunkError("player " + std::to_string(side.player + 1) + " has no ScriptList");
        }
        const ScriptListSpan& span = lists[side.player];
        const std::size_t grown = side.scripts.size() + side.groups.size();
        // Read from result and not from body, so two insertions for one player add up: 100 grows
        // by 30 to 130, then by 20 to 150.
        const uint32_t size = chunk_bytes::getU32(result, span.header + 6);
        setU32(result, span.header + 6, grownSize(size, grown));
        // Scripts go right behind the list's header, before everything stored. If the list starts
        // with a group, both offsets are equal and the order value decides.
        placements.push_back({span.header + kHeaderSize, 0, side.scripts});
        placements.push_back({span.firstGroup, 1, side.groups});
        if (grown > std::numeric_limits<std::size_t>::max() - added) {
            throw ChunkError("the scripts would make a chunk larger than 2147483647 bytes");
        }
        added += grown;
    }
    // The parent chunk grows by the sum over all lists. Teams lie outside it and are not counted.
    // The header of SidesList is not part of body, so its size is left to the caller.
    const uint32_t scriptsSize = chunk_bytes::getU32(result, scriptsHeader + 6);
    setU32(result, scriptsHeader + 6, grownSize(scriptsSize, added));
    // Added in 64 bits so that the limit can be tested before the sum is narrowed.
    // insertion.teamCount has to match the records in insertion.teams, as they are not counted
    // here.
    const int64_t teams = static_cast<int64_t>(teamCount) + insertion.teamCount;
    if (insertion.teamCount < 0 || teams > std::numeric_limits<int32_t>::max()) {
        throw ChunkError("implausible team count");
    }
    setU32(result, teamCountAt, static_cast<uint32_t>(teams));

    // Highest offset first, so an insertion doesn't shift the places still to come. At one offset,
    // what goes in later pushes the earlier bytes back; groups therefore go in before scripts to
    // stand behind them. Two entries for the same player and kind end up in reverse order.
    std::stable_sort(placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
        if (a.offset != b.offset) {
            return a.offset > b.offset;
        }
        return a.order > b.order;
    });
    for (const Placement& placement : placements) {
        result.insert(placement.offset, placement.bytes);
    }
    return result;
}

}  // namespace qor_editor
