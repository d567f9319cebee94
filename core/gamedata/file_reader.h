#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qor_editor {

// Nothing the editor reads from a game folder comes near this; a larger read
// is refused rather than allocated.
inline constexpr uint64_t kMaxGameFileRead = uint64_t{1} << 30;

// One open, regular, read-only file with positioned reads. Reads do not move
// a shared position, so a failed read never leaves state behind for the next.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False for anything that is not a regular file (directories, devices,
    // pipes) or cannot be opened.
    bool open(const std::filesystem::path& path);
    bool isOpen() const { return fd_ >= 0; }
    // Size when opened.
    uint64_t size() const { return size_; }

    // Reads exactly count bytes at offset into out (resized to count); false
    // when fewer are there, on an I/O error, or above kMaxGameFileRead.
    bool readAt(uint64_t offset, uint64_t count, std::string& out) const;

private:
    void close();

    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace qor_editor
