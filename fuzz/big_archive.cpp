// Archive index over arbitrary bytes: opening must fail cleanly or give
// entries that all lie inside the file and read back.
#include "core/gamedata/big_archive.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/gamedata/game_files.h"

namespace {

// One private folder for the whole run, removed at exit.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qor-fuzz-big-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) {
            std::abort();
        }
        root = buffer.data();
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    const std::filesystem::path file = scratch.root / "Fuzz.big";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    std::optional<qor_editor::BigArchive> archive = qor_editor::BigArchive::open(file, error);
    if (!archive) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::string out;
    for (const qor_editor::BigEntry& entry : archive->entries) {
        if (uint64_t{entry.offset} + entry.size > size || !archive->read(entry, out) ||
            out.size() != entry.size) {
            std::abort();
        }
        if (!archive->readPrefix(entry, 3, out) || out.size() != std::min<uint32_t>(3, entry.size)) {
            std::abort();
        }
    }
    archive.reset();

    // The same bytes as an archive of a game folder.
    qor_editor::GameFiles files;
    std::vector<std::string> warnings;
    if (!files.mount({scratch.root}, warnings, error)) {
        std::abort();
    }
    for (const auto& [key, source] : files.files) {
        if (!files.read(key, out)) {
            std::abort();
        }
    }
    return 0;
}
