/*
 * Decodes chunk data by moving one cursor, pos_, over bytes it does not own. The constructor
 * consumes the name table and leaves the cursor at the first chunk; openChunk then pushes a frame
 * on stack_, the read methods advance inside it, and closeChunk drops it. Each read method goes
 * through viewBytes, so the end of the innermost open chunk bounds them all. What cannot be read
 * ends in a ChunkError, except that openChunk returns false when no further header fits.
 */
#include <cstring>

#include "core/mapfile/data_chunk.h"

namespace qor_editor {

namespace {

std::string decimal(uint64_t value) {
    return std::to_string(value);
}

}  // namespace

DataChunkReader::DataChunkReader(std::string_view data) : data_(data) {
    if (data_.size() < 8 || data_.substr(0, 4) != "CkMp") {
        throw ChunkError("not a chunk file (no CkMp header)");
    }
    pos_ = 4;
    const int32_t count = readInt();
    // An entry takes at least five bytes, so a count above the file size cannot be true and is
    // refused before the loop.
    if (count < 0 || static_cast<uint64_t>(count) > data_.size()) {
        throw ChunkError("bad table of contents");
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t length = readByte();
        std::string name = readBytes(length);
        const uint32_t id = readUInt();
        // When an id occurs twice, the later name replaces the earlier one.
        names_[id] = std::move(name);
    }
    firstChunk_ = pos_;
}

const std::string& DataChunkReader::nameOf(uint32_t id) const {
    auto it = names_.find(id);
    if (it == names_.end()) {
        throw ChunkError("unknown name id " + decimal(id));
    }
    return it->second;
}

std::size_t DataChunkReader::limit() const {
    return stack_.empty() ? data_.size() : stack_.back().end;
}

std::size_t DataChunkReader::left() const {
    const std::size_t end = limit();
    // The comparison comes first because the unsigned subtraction would wrap if the cursor stood
    // past the end.
    return pos_ >= end ? 0 : end - pos_;
}

void DataChunkReader::need(std::size_t n) const {
    if (left() >= n) {
        return;
    }
    if (stack_.empty()) {
        throw ChunkError("file ends early");
    }
    throw ChunkError("read past the end of chunk " + stack_.back().name);
}

bool DataChunkReader::openChunk(Chunk& chunk) {
    // A header is 4 bytes of id, 2 of version and 4 of size. A shorter remainder returns false,
    // which lets a caller loop until the parent is used up.
    if (left() < 10) {
        return false;
    }
    const uint32_t id = readUInt();
    const uint16_t version = readUShort();
    const int32_t size = readInt();
    // The header is already consumed here, so left() is the room for the body alone: with 30 bytes
    // left in the parent, size may be at most 20. This keeps every child's end within its
    // parent's.
    if (size < 0 || static_cast<std::size_t>(size) > left()) {
        throw ChunkError("chunk " + decimal(id) + " is larger than its parent");
    }
    Chunk opened;
    // An unknown id throws here, before the push, so stack_ still describes the parent.
    opened.name = nameOf(id);
    opened.version = version;
    opened.start = pos_;
    opened.end = pos_ + static_cast<std::size_t>(size);
    chunk = opened;
    stack_.push_back(std::move(opened));
    return true;
}

void DataChunkReader::closeChunk() {
    if (stack_.empty()) {
        return;
    }
    // Jumps over whatever the caller left unread, so the next openChunk starts at the sibling's
    // header.
    if (pos_ < stack_.back().end) {
        pos_ = stack_.back().end;
    }
    stack_.pop_back();
}

void DataChunkReader::closeChunksTo(std::size_t depth) {
    while (stack_.size() > depth) {
        closeChunk();
    }
}

std::string_view DataChunkReader::viewBytes(std::size_t n) {
    // Checked before pos_ moves, so a refused read leaves the cursor in place.
    need(n);
    std::string_view bytes = data_.substr(pos_, n);
    pos_ += n;
    return bytes;
}

uint8_t DataChunkReader::readByte() {
    return static_cast<uint8_t>(viewBytes(1)[0]);
}

uint16_t DataChunkReader::readUShort() {
    const auto* p = reinterpret_cast<const unsigned char*>(viewBytes(2).data());
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t DataChunkReader::readUInt() {
    std::string_view bytes = viewBytes(4);
    return chunk_bytes::getU32(bytes, 0);
}

int32_t DataChunkReader::readInt() {
    return static_cast<int32_t>(readUInt());
}

float DataChunkReader::readReal() {
    const uint32_t bits = readUInt();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string DataChunkReader::readBytes(std::size_t n) {
    return std::string(viewBytes(n));
}

std::string DataChunkReader::readAsciiString() {
    const uint16_t length = readUShort();
    return readBytes(length);
}

std::string DataChunkReader::readUnicodeString() {
    const uint16_t count = readUShort();
    // The stored count is in 16-bit units, so a count of 3 takes 6 bytes.
    std::string_view raw = viewBytes(static_cast<std::size_t>(count) * 2);
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                         (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
    }
    return utf16UnitsToUtf8(units);
}

std::vector<DictValue> DataChunkReader::readDict() {
    const uint16_t count = readUShort();
    std::vector<DictValue> dict;
    // Each pair needs at least five bytes, so the count cannot reserve more than the chunk holds.
    if (static_cast<std::size_t>(count) * 5 <= left()) {
        dict.reserve(count);
    }
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t key = readUInt();
        DictValue entry;
        // The upper 24 bits of the key are the name id and the low 8 the type: 0x00000503 is name
        // 5 holding an ASCII string.
        entry.name = nameOf(key >> 8);
        const uint32_t type = key & 0xFF;
        switch (type) {
            case 0:
                entry.value = readByte() != 0;
                break;
            case 1:
                entry.value = readInt();
                break;
            case 2:
                entry.value = readReal();
                break;
            case 3:
                entry.value = AsciiText{readAsciiString()};
                break;
            case 4:
                entry.value = UnicodeText{readUnicodeString()};
                break;
            default:
                throw ChunkError("unknown dictionary value type " + decimal(type));
        }
        dict.push_back(std::move(entry));
    }
    return dict;
}

}  // namespace qor_editor
