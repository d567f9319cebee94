#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace qor_editor {

// Every reading failure of a chunk file and of the formats read through it.
class ChunkError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An 8-bit string kept exactly as stored.
struct AsciiText {
    std::string text;
    bool operator==(const AsciiText&) const = default;
};

// A UTF-16 string of the file, held as UTF-8.
struct UnicodeText {
    std::string text;
    bool operator==(const UnicodeText&) const = default;
};

// One named dictionary entry. The alternative index is the type number stored
// in the file (0 bool, 1 int, 2 real, 3 ASCII, 4 Unicode): keep the order.
struct DictValue {
    using Value = std::variant<bool, int32_t, float, AsciiText, UnicodeText>;

    std::string name;
    Value value;

    std::string_view text() const;
    std::string toString() const;

    bool operator==(const DictValue&) const = default;
};

using Dict = std::vector<DictValue>;

const DictValue* findDictValue(const std::vector<DictValue>& dict, std::string_view name);
const char* dictTypeName(const DictValue& value);

// The fixed-point text of a real with trailing zeros (and a bare point) dropped.
std::string formatChunkReal(float value);

// UTF-16 units from UTF-8, with the replacement rules of the map format.
std::u16string utf8ToUtf16Units(std::string_view utf8);
std::string utf16UnitsToUtf8(std::u16string_view units);

// Reads a "CkMp" chunk file over bytes the caller keeps alive; nothing is copied
// except the strings and dictionaries it returns.
class DataChunkReader {
public:
    struct Chunk {
        std::string name;
        uint16_t version = 0;
        std::size_t start = 0;
        std::size_t end = 0;
    };

    explicit DataChunkReader(std::string_view data);

    const std::string& nameOf(uint32_t id) const;
    const std::map<uint32_t, std::string>& names() const { return names_; }
    std::string_view data() const { return data_; }

    std::size_t left() const;
    void need(std::size_t n) const;

    bool openChunk(Chunk& chunk);
    void closeChunk();
    void closeChunksTo(std::size_t depth);
    std::size_t depth() const { return stack_.size(); }
    // The innermost open chunk, or null at top level.
    const Chunk* current() const { return stack_.empty() ? nullptr : &stack_.back(); }

    std::size_t position() const { return pos_; }
    std::size_t firstChunkPosition() const { return firstChunk_; }

    int32_t readInt();
    uint32_t readUInt();
    uint16_t readUShort();
    uint8_t readByte();
    float readReal();
    std::string readBytes(std::size_t n);
    // Like readBytes without the copy; valid while the file's bytes live.
    std::string_view viewBytes(std::size_t n);
    std::string readAsciiString();
    std::string readUnicodeString();
    std::vector<DictValue> readDict();

private:
    std::size_t limit() const;

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t firstChunk_ = 0;
    std::map<uint32_t, std::string> names_;
    std::vector<Chunk> stack_;
};

// Writes a chunk file in one pass; names are numbered 1, 2, 3 ... by first use.
class DataChunkWriter {
public:
    void openChunk(std::string_view name, uint16_t version);
    void closeChunk();
    uint32_t nameId(std::string_view name);

    void writeInt(int32_t value);
    void writeUInt(uint32_t value);
    void writeUShort(uint16_t value);
    void writeReal(float value);
    void writeByte(uint8_t value);
    void writeBytes(std::string_view bytes);
    void writeAsciiString(std::string_view text);
    void writeUnicodeString(std::string_view utf8);
    void writeDict(const std::vector<DictValue>& dict);

    // The whole file: header, name table, then the body written so far.
    std::string file() const;
    const std::string& body() const { return body_; }
    std::size_t openDepth() const { return sizeAt_.size(); }

private:
    std::string body_;
    std::vector<std::size_t> sizeAt_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, uint32_t> ids_;
};

// Wraps one lone chunk body into a complete file with a given name table, so it
// can be re-read with DataChunkReader.
struct SingleChunkFile {
    std::string make(const std::map<uint32_t, std::string>& names, std::string_view chunkName,
                     uint16_t version, std::string_view body) const;
};

// Little-endian appenders shared by the map's encoders.
namespace chunk_bytes {
void putU16(std::string& out, uint16_t value);
void putU32(std::string& out, uint32_t value);
void putI32(std::string& out, int32_t value);
void putF32(std::string& out, float value);
uint32_t getU32(std::string_view bytes, std::size_t at);
}  // namespace chunk_bytes

}  // namespace qor_editor
