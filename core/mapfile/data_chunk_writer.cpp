/*
 * Builds a chunk file in memory, filling in sizes and the name table after the fact. openChunk
 * writes a zero size and remembers its place on sizeAt_, and closeChunk patches the innermost one,
 * so the calls must nest. Names receive ids as chunks and dictionaries mention them, which is why
 * file() can put the table in front only at the end. SingleChunkFile instead writes the table it
 * is given, so ids already inside the body keep their meaning.
 */
#include <limits>

#include "core/mapfile/data_chunk.h"

namespace qor_editor {

using chunk_bytes::putU16;
using chunk_bytes::putU32;

namespace {

// Name ids must fit the 24 bits of a dictionary key.
constexpr std::size_t maxNames = 0xFFFFFF;

}  // namespace

// Known names return at once; a new one gets its place in names_ plus one, so ids start at 1 and
// file() can derive them again from the index. The length limit comes from the single length byte
// in the table.
uint32_t DataChunkWriter::nameId(std::string_view name) {
    auto it = ids_.find(std::string(name));
    if (it != ids_.end()) {
        return it->second;
    }
    if (name.empty() || name.size() > 255) {
        throw std::length_error("a chunk or key name is 1 to 255 bytes");
    }
    if (names_.size() >= maxNames) {
        throw std::length_error("a chunk file holds at most 16777215 names");
    }
    names_.emplace_back(name);
    const auto id = static_cast<uint32_t>(names_.size());
    ids_.emplace(std::string(name), id);
    return id;
}

void DataChunkWriter::openChunk(std::string_view name, uint16_t version) {
    // nameId runs before anything is appended, so a refused name leaves body_ unchanged.
    putU32(body_, nameId(name));
    putU16(body_, version);
    sizeAt_.push_back(body_.size());
    putU32(body_, 0);
}

void DataChunkWriter::closeChunk() {
    if (sizeAt_.empty()) {
        throw std::out_of_range("no chunk is open");
    }
    const std::size_t at = sizeAt_.back();
    // The size counts neither the header nor the size field itself. For a first chunk holding one
    // int, at is 6 and body_ is 14 bytes long, giving 14 - 6 - 4 = 4.
    const std::size_t size = body_.size() - at - 4;
    // The reader takes the size as a signed int and rejects negatives, hence the limit. It is
    // tested before the pop, so on failure the chunk stays open.
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("a chunk body is at most 2147483647 bytes");
    }
    sizeAt_.pop_back();
    std::string patch;
    putU32(patch, static_cast<uint32_t>(size));
    body_.replace(at, 4, patch);
}

void DataChunkWriter::writeInt(int32_t value) {
    chunk_bytes::putI32(body_, value);
}
void DataChunkWriter::writeUInt(uint32_t value) {
    putU32(body_, value);
}
void DataChunkWriter::writeUShort(uint16_t value) {
    putU16(body_, value);
}
void DataChunkWriter::writeReal(float value) {
    chunk_bytes::putF32(body_, value);
}
void DataChunkWriter::writeByte(uint8_t value) {
    body_.push_back(static_cast<char>(value));
}
void DataChunkWriter::writeBytes(std::string_view bytes) {
    body_.append(bytes);
}

void DataChunkWriter::writeAsciiString(std::string_view text) {
    if (text.size() > 0xFFFF) {
        throw std::length_error("a chunk string is at most 65535 bytes");
    }
    putU16(body_, static_cast<uint16_t>(text.size()));
    body_.append(text);
}

void DataChunkWriter::writeUnicodeString(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16Units(utf8);
    // The limit applies to UTF-16 units, not UTF-8 bytes: a two-byte "é" counts as one.
    if (units.size() > 0xFFFF) {
        throw std::length_error("a chunk string is at most 65535 characters");
    }
    putU16(body_, static_cast<uint16_t>(units.size()));
    for (char16_t unit : units) {
        putU16(body_, unit);
    }
}

void DataChunkWriter::writeDict(const std::vector<DictValue>& dict) {
    if (dict.size() > 0xFFFF) {
        throw std::length_error("a dictionary holds at most 65535 values");
    }
    putU16(body_, static_cast<uint16_t>(dict.size()));
    for (const DictValue& entry : dict) {
        const uint32_t id = nameId(entry.name);
        // The variant index doubles as the stored type, so name 5 with an ASCII string gives
        // 0x503. The cap in nameId keeps the shift from losing bits of the id.
        putU32(body_, (id << 8) | static_cast<uint32_t>(entry.value.index()));
        switch (entry.value.index()) {
            case 0:
                writeByte(std::get<bool>(entry.value) ? 1 : 0);
                break;
            case 1:
                writeInt(std::get<int32_t>(entry.value));
                break;
            case 2:
                writeReal(std::get<float>(entry.value));
                break;
            case 3:
                writeAsciiString(std::get<AsciiText>(entry.value).text);
                break;
            default:
                writeUnicodeString(std::get<UnicodeText>(entry.value).text);
                break;
        }
    }
}

std::string DataChunkWriter::file() const {
    if (!sizeAt_.empty()) {
        throw std::logic_error("a chunk is still open");
    }
    std::string out = "CkMp";
    std::size_t tableSize = 0;
    for (const std::string& name : names_) {
        // Besides its text, each name costs one length byte and a four-byte id.
        tableSize += 5 + name.size();
    }
    out.reserve(8 + tableSize + body_.size());
    chunk_bytes::putI32(out, static_cast<int32_t>(names_.size()));
    for (std::size_t i = 0; i < names_.size(); ++i) {
        out.push_back(static_cast<char>(names_[i].size()));
        out.append(names_[i]);
        // Must match the numbering of nameId, because the body already refers to these ids.
        putU32(out, static_cast<uint32_t>(i + 1));
    }
    out.append(body_);
    return out;
}

std::string SingleChunkFile::make(const std::map<uint32_t, std::string>& names, std::string_view chunkName,
                                  uint16_t version, std::string_view body) const {
    uint32_t chunkId = 0;
    for (const auto& [id, name] : names) {
        // Id 0 is passed over because chunkId uses it for "not found". If several ids carry the
        // name, the highest wins, as the map is walked in rising order.
        if (id != 0 && name == chunkName) {
            chunkId = id;
        }
    }
    if (chunkId == 0) {
        throw ChunkError("the name table has no " + std::string(chunkName));
    }
    // Both numbers are stored in fields that DataChunkReader reads as signed ints.
    if (body.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ||
        names.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        throw std::length_error("a chunk body is at most 2147483647 bytes");
    }
    std::string out = "CkMp";
    chunk_bytes::putI32(out, static_cast<int32_t>(names.size()));
    for (const auto& [id, name] : names) {
        if (name.size() > 255) {
            throw std::length_error("a chunk or key name is 1 to 255 bytes");
        }
        out.push_back(static_cast<char>(name.size()));
        out.append(name);
        putU32(out, id);
    }
    // The same ten-byte header that openChunk writes, but with the size known beforehand, so no
    // patching is needed.
    putU32(out, chunkId);
    putU16(out, version);
    putU32(out, static_cast<uint32_t>(body.size()));
    out.append(body);
    return out;
}

}  // namespace qor_editor
