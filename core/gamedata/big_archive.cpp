/*
 * Opens a .big archive, checks its index and then hands out entry contents by offset. open() reads
 * the 16-byte header, then the whole index, and turns each record into a BigEntry with its stored
 * name and a normalized key. A failed check sets error and returns nothing, so a caller never sees
 * a half-filled archive. read() and readPrefix() go back to the open stream at the offset that
 * open() has checked.
 */
#include "core/gamedata/big_archive.h"

#include <algorithm>
#include <cstring>

namespace qor_editor {

namespace {

constexpr size_t kHeaderSize = 16;

uint32_t bigEndian32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

}  // namespace

std::string normalizeArchivePath(std::string_view path) {
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '\\') {
            c = '/';
        }
    }
    return key;
}

std::optional<BigArchive> BigArchive::open(const std::filesystem::path& path, std::string& error) {
    BigArchive archive;
    if (!archive.stream.open(path)) {
        error = "cannot open";
        return std::nullopt;
    }
    const uint64_t fileSize = archive.stream.size();
    std::string header;
    if (fileSize < kHeaderSize || !archive.stream.readAt(0, kHeaderSize, header)) {
        error = "too short";
        return std::nullopt;
    }
    if (header.compare(0, 4, "BIGF") != 0 && header.compare(0, 4, "BIG4") != 0) {
        error = "not a BIG archive";
        return std::nullopt;
    }
    // Counted from the start of the file, header included: 116 means that 100 bytes of index
    // follow the header. A value below 16 would make the later subtraction wrap.
    const uint32_t indexEnd = bigEndian32(header.data() + 12);
    if (indexEnd < kHeaderSize || indexEnd > fileSize) {
        error = "bad index size";
        return std::nullopt;
    }
    // Bounded by the file size just checked, so this never allocates more
    // than the archive really holds.
    std::string index;
    if (!archive.stream.readAt(kHeaderSize, indexEnd - kHeaderSize, index)) {
        error = "cannot read index";
        return std::nullopt;
    }

    const uint32_t count = bigEndian32(header.data() + 8);
    // Each record takes at least 9 bytes; a lying count cannot make us
    // reserve more than the index could describe.
    archive.entries.reserve(std::min<size_t>(count, index.size() / 9));
    size_t pos = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never passes index.size(), because nameEnd lies inside the index, so this
        // subtraction cannot wrap.
        if (index.size() - pos < 8) {
            error = "index ends early";
            return std::nullopt;
        }
        BigEntry entry;
        entry.offset = bigEndian32(index.data() + pos);
        entry.size = bigEndian32(index.data() + pos + 4);
        const size_t nameStart = pos + 8;
        const size_t nameEnd = index.find('\0', nameStart);
        if (nameEnd == std::string::npos) {
            error = "unterminated file name";
            return std::nullopt;
        }
        entry.name.assign(index, nameStart, nameEnd - nameStart);
        entry.key = normalizeArchivePath(entry.name);
        // Added in 64 bits, since offset 0xFFFFFFFF with size 2 would wrap to 1 in 32 bits and
        // pass.
        if (uint64_t{entry.offset} + uint64_t{entry.size} > fileSize) {
            error = "entry outside the archive: " + entry.key;
            return std::nullopt;
        }
        archive.entries.push_back(std::move(entry));
        pos = nameEnd + 1;
    }
    archive.path = path;
    return archive;
}

bool BigArchive::readPrefix(const BigEntry& entry, uint32_t n, std::string& out) const {
    // Clamping to entry.size keeps a large n from running on into bytes that follow the entry.
    return stream.readAt(entry.offset, std::min(n, entry.size), out);
}

bool BigArchive::read(const BigEntry& entry, std::string& out) const {
    return readPrefix(entry, entry.size, out);
}

}  // namespace qor_editor
