/*
 * Builds and queries one index over loose game files and archive entries. Mounting lists folders
 * in sorted order and passes each file or entry to add, where the first to claim a key wins, so
 * the order of registration decides which version is visible. Lookups take a key to its Source,
 * which leads either to a loose path or to a position in the archives vector. Those positions hold
 * only as long as the vector is not rebuilt or reordered.
 */
#include "core/gamedata/game_files.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace qor_editor {

namespace fs = std::filesystem;

namespace {

struct Listed {
    std::string name;
    fs::path path;
    bool directory = false;     // a real folder, links not followed
    bool regular = false;       // a regular file, links followed
    bool folderOrLink = false;  // a folder, links followed
};

// One folder's entries sorted by name, so results never depend on the file
// system's order. A folder that cannot be listed is reported, never taken
// for an empty one.
bool listFolder(const fs::path& folder, std::vector<Listed>& out, std::vector<std::string>& warnings) {
    out.clear();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    fs::directory_iterator end;
    // A failed increment sets ec, which ends the loop with the entries found so far still in out.
    while (!ec && it != end) {
        Listed item;
        item.path = it->path();
        item.name = item.path.filename().string();
        // The entry's own type comes from the listing where the file system
        // gives it, so only links and unknown types cost a stat.
        std::error_code linkError;
        const bool link = it->is_symlink(linkError);
        std::error_code targetError;
        item.directory = !linkError && !link && it->is_directory(targetError);
        item.regular = it->is_regular_file(targetError);
        // A successful query resets the error code, so the second one runs only if the first went
        // through; otherwise it could wipe the error that is reported below.
        if (!targetError) {
            item.folderOrLink = it->is_directory(targetError);
        }
        if ((linkError || targetError) && targetError != std::errc::no_such_file_or_directory) {
            // A dangling link is simply no file; anything else is reported.
            const std::error_code& e = linkError ? linkError : targetError;
            warnings.push_back("cannot read " + item.path.string() + ": " + e.message());
        }
        out.push_back(std::move(item));
        it.increment(ec);
    }
    if (ec) {
        warnings.push_back("cannot read folder " + folder.string() + ": " + ec.message());
        // Keep what was listed: the warning says the list is incomplete.
    }
    std::sort(out.begin(), out.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    return !ec;
}

// Folds only A to Z. Other bytes, including those of non-ASCII letters, must match exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

void GameFiles::clear() {
    files.clear();
    shadowed.clear();
    archives.clear();
}

bool GameFiles::mount(const std::vector<fs::path>& roots, std::vector<std::string>& warnings,
                      std::string& error) {
    // Sources copied out before this call must not be read afterwards, since their archive numbers
    // refer to the list being dropped here.
    clear();
    if (roots.empty()) {
        error = "not a folder: ";
        return false;
    }
    if (!isFolder(roots.front())) {
        error = "not a folder: " + roots.front().string();
        return false;
    }
    for (const fs::path& root : roots) {
        // Only the first root is essential: a later one that is missing costs a warning and the
        // rest are still mounted.
        if (!isFolder(root)) {
            warnings.push_back("not a folder: " + root.string());
            continue;
        }
        mountRoot(root, warnings);
    }
    return true;
}

void GameFiles::mountRoot(const fs::path& root, std::vector<std::string>& warnings) {
    std::vector<Listed> top;
    listFolder(root, top, warnings);

    // The game's own folder names, matched ignoring case since the game was
    // made for a file system that does.
    static constexpr std::string_view kTrees[] = {"Data", "Art", "Maps"};
    for (std::string_view tree : kTrees) {
        // On a case-sensitive file system several entries can match one tree. They are walked in
        // byte order, so with both "Data" and "data" present the files below "Data" register first
        // and win.
        for (const Listed& item : top) {
            if (item.folderOrLink && sameIgnoringCase(item.name, tree)) {
                walkFolder(item.path, item.name, warnings);
            }
        }
    }

    // The pointers refer to elements of top, which must not change until the archives have been
    // opened.
    std::vector<std::pair<std::string, const Listed*>> bigs;
    for (const Listed& item : top) {
        if (!item.regular) {
            continue;
        }
        std::string key = normalizeArchivePath(item.name);
        // The length test keeps out a file called just ".big", which has no name before its
        // extension.
        if (key.size() > 4 && key.compare(key.size() - 4, 4, ".big") == 0) {
            bigs.emplace_back(std::move(key), &item);
        }
    }
    // Stable, so names that normalize to the same key keep the byte order they had in top.
    std::stable_sort(bigs.begin(), bigs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, item] : bigs) {
        std::string openError;
        std::optional<BigArchive> archive = BigArchive::open(item->path, openError);
        if (!archive) {
            warnings.push_back(item->name + ": " + openError);
            continue;
        }
        // This is the position the archive takes in the push_back below. An archive that fails to
        // open never gets here and so uses up no number.
        const int32_t index = static_cast<int32_t>(archives.size());
        // The entries must be registered before the archive is moved away, as the loop reads them
        // from the local object.
        for (size_t i = 0; i < archive->entries.size(); ++i) {
            add(archive->entries[i].key, Source{index, i, {}, {}});
        }
        archives.push_back(std::move(*archive));
    }
}

// Descends depth first. relative starts as the folder name found on disk and grows by "/" and the
// entry name, so each Source keeps the real spelling while its key is normalized.
void GameFiles::walkFolder(const fs::path& folder, const std::string& relative,
                           std::vector<std::string>& warnings) {
    std::vector<Listed> items;
    listFolder(folder, items, warnings);
    for (const Listed& item : items) {
        std::string name = relative + "/" + item.name;
        // Only real folders are entered, so a link that points back to a parent cannot cause
        // endless recursion. Links to regular files still count as files.
        if (item.directory) {
            walkFolder(item.path, name, warnings);
        } else if (item.regular) {
            std::string key = normalizeArchivePath(name);
            add(std::move(key), Source{-1, 0, item.path, std::move(name)});
        }
    }
}

void GameFiles::add(std::string key, Source source) {
    // One search serves twice: it shows whether the key is taken and, if not, gives the position
    // for the insert.
    auto it = files.lower_bound(key);
    if (it != files.end() && it->first == key) {
        // Equal keys go to the end of their range, so registration order holds.
        shadowed.emplace(std::move(key), std::move(source));
        return;
    }
    files.emplace_hint(it, std::move(key), std::move(source));
}

bool GameFiles::exists(std::string_view key) const {
    return files.find(key) != files.end();
}

bool GameFiles::read(std::string_view key, std::string& out) const {
    // The largest 32-bit count stands for the whole file, as readSource cuts the count down to the
    // size of a loose file.
    return readPrefix(key, 0xFFFFFFFFu, out);
}

bool GameFiles::readPrefix(std::string_view key, uint32_t n, std::string& out) const {
    auto it = files.find(key);
    if (it == files.end()) {
        return false;
    }
    return readSource(it->second, n, out);
}

bool GameFiles::readSource(const Source& source, uint32_t n, std::string& out) const {
    if (source.archive >= 0) {
        const auto archive = static_cast<size_t>(source.archive);
        // A Source is a plain struct that callers can fill or keep, so both indices are checked
        // before use.
        if (archive >= archives.size() || source.entry >= archives[archive].entries.size()) {
            return false;
        }
        return archives[archive].readPrefix(archives[archive].entries[source.entry], n, out);
    }
    FileReader file;
    if (!file.open(source.path)) {
        return false;
    }
    // The smaller of size and n is read: a 10-byte file gives 4 bytes for n = 4 and all 10 for n =
    // 100.
    return file.readAt(0, std::min<uint64_t>(file.size(), n), out);
}

// Keys sharing a prefix are neighbours in the sorted map, so the walk starts at the first
// candidate and stops at the first key without it. Shadowed versions are not visited. The callback
// must not change the index during the walk.
void GameFiles::visitModelPaths(const std::function<void(std::string_view)>& visit) const {
    constexpr std::string_view kPrefix = "art/w3d/";
    for (auto it = files.lower_bound(kPrefix); it != files.end(); ++it) {
        if (it->first.compare(0, kPrefix.size(), kPrefix) != 0) {
            break;
        }
        visit(it->first);
    }
}

std::string GameFiles::originalPath(std::string_view key) const {
    auto it = files.find(key);
    if (it == files.end()) {
        return std::string(key);
    }
    const Source& source = it->second;
    std::string path;
    if (source.archive >= 0) {
        path = archives[static_cast<size_t>(source.archive)].entries[source.entry].name;
    } else {
        path = source.name;
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GameFiles::sourceOf(std::string_view key) const {
    auto it = files.find(key);
    if (it == files.end()) {
        return {};
    }
    const Source& source = it->second;
    if (source.archive >= 0) {
        return archives[static_cast<size_t>(source.archive)].path.filename().string();
    }
    return source.path.string();
}

bool isObjectIniPath(std::string_view key) {
    constexpr std::string_view kExtension = ".ini";
    constexpr std::string_view kFolder = "data/ini/object/";
    // The size is tested first because the subtraction is unsigned and would wrap for a key
    // shorter than the extension. The comparison is exact, so keys must already be normalized.
    if (key.size() < kExtension.size() || key.substr(key.size() - kExtension.size()) != kExtension) {
        return false;
    }
    return key.substr(0, kFolder.size()) == kFolder || key == "data/ini/default/object.ini";
}

}  // namespace qor_editor
