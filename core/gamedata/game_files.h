#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/gamedata/big_archive.h"
#include "core/model/model_files.h"

namespace qor_editor {

// The read-only index of one or two game folders: loose Data, Art and Maps
// files and the entries of the folders' .big archives under one key space
// (normalizeArchivePath). The first registration of a key is visible; later
// ones are kept, in registration order, as shadowed versions for readers that
// merge every version.
class GameFiles : public qor_model::ModelFiles {
public:
    struct Source {
        int32_t archive = -1;        // -1 for a loose file
        uint64_t entry = 0;          // index into the archive's entries
        std::filesystem::path path;  // loose file as walked
        std::string name;            // loose file relative to its game folder, as on disk
    };

    GameFiles() = default;
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;
    GameFiles(GameFiles&&) = default;
    GameFiles& operator=(GameFiles&&) = default;

    // Rebuilds the index from scratch: per root, loose files (Data, Art, Maps)
    // first, then the root's archives by normalized name; the first root
    // completely before the next. False, with error set and the index empty,
    // only when there is no root or the first is not a folder; everything
    // else that goes wrong becomes a warning.
    bool mount(const std::vector<std::filesystem::path>& roots, std::vector<std::string>& warnings,
               std::string& error);

    void add(std::string key, Source source);

    // Keys are taken as given: visible files only, no normalization.
    bool exists(std::string_view key) const override;
    bool read(std::string_view key, std::string& out) const override;
    bool readPrefix(std::string_view key, uint32_t n, std::string& out) const override;
    void visitModelPaths(const std::function<void(std::string_view)>& visit) const override;

    // Reads any registered version, visible or shadowed.
    bool readSource(const Source& source, uint32_t n, std::string& out) const;

    // The path as the game data spells it, with "/" separators; an unknown
    // key comes back unchanged.
    std::string originalPath(std::string_view key) const;
    // The archive's file name or the loose file's full path; empty when unknown.
    std::string sourceOf(std::string_view key) const;

    std::vector<BigArchive> archives;
    std::map<std::string, Source, std::less<>> files;
    std::multimap<std::string, Source, std::less<>> shadowed;

private:
    void clear();
    void mountRoot(const std::filesystem::path& root, std::vector<std::string>& warnings);
    void walkFolder(const std::filesystem::path& folder, const std::string& relative,
                    std::vector<std::string>& warnings);
};

// Object INI files: below data/ini/object/ or the one default file.
bool isObjectIniPath(std::string_view key);

}  // namespace qor_editor
