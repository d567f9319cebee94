/*
 * Builds small game folders on disk, mounts them into a GameFiles index and checks which copy of a
 * path wins, how keys are spelled and how content is read back. Mounting walks the roots in order
 * and registers loose files before archive entries within each root; the first copy of a key
 * becomes visible in files, and later ones go to shadowed. Reads then look up the normalized key
 * and fetch the content from disk or from an archive. Some tests skip mounting and register
 * entries with add.
 */
#include "core/gamedata/game_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/game_folder_builder.h"
#include "fixtures/temp_dir.h"

namespace qor_editor {
namespace {

namespace fs = std::filesystem;
using qor_test::BigFile;
using qor_test::GameFolderBuilder;

// One index together with what its last mount reported; tests may mount into it again.
struct Mounted {
    GameFiles files;
    std::vector<std::string> warnings;
    std::string error;
    bool ok = false;
};

// Clears the messages of the previous mount but not the index, so a repeated mount shows whether
// mount itself drops the old entries.
void mountInto(Mounted& m, const std::vector<fs::path>& roots) {
    m.warnings.clear();
    m.error.clear();
    m.ok = m.files.mount(roots, m.warnings, m.error);
}

// The check is not fatal: after a failed read the caller still gets whatever out holds and goes on
// to its own comparison.
std::string readKey(const GameFiles& files, std::string_view key) {
    std::string out;
    EXPECT_TRUE(files.read(key, out)) << key;
    return out;
}

// The text of every version of a key, visible first, then shadowed in order.
std::vector<std::string> versions(const GameFiles& files, const std::string& key) {
    std::vector<std::string> out;
    auto visible = files.files.find(key);
    if (visible == files.files.end()) {
        return out;
    }
    std::string text;
    // The limit is the largest 32-bit value, so the whole content is read. readSource takes the
    // entry itself, which is how hidden copies can be reached; a read by key gives the visible
    // one.
    EXPECT_TRUE(files.readSource(visible->second, 0xFFFFFFFFu, text)) << key;
    out.push_back(text);
    // Entries under one key come back in the order they were registered, so the list runs from the
    // next in line to the last.
    auto [begin, end] = files.shadowed.equal_range(key);
    for (auto it = begin; it != end; ++it) {
        EXPECT_TRUE(files.readSource(it->second, 0xFFFFFFFFu, text)) << key;
        out.push_back(text);
    }
    return out;
}

TEST(GameFiles, SampleFoldersFollowThePrecedence) {
    qor_test::TempDir dir;
    qor_test::GameFolders folders = qor_test::makeSampleGameFolders(dir.path());
    Mounted m;
    mountInto(m, folders.roots());
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(m.warnings.empty());

    struct Row {
        std::string key;
        std::vector<std::string> versions;  // visible first
        std::string source;                 // archive name, or a loose path below the temp folder
    };
    // The first row shows the full ranking: a loose file beats an archive in the same folder, but
    // that archive still beats a loose file in a later folder.
    const Row rows[] = {
        {"data/ini/object/americavehicle.ini",
         {"zh loose", "zh archive", "base loose"},
         "ZeroHour/Data/INI/Object/AmericaVehicle.ini"},
        {"data/ini/weapon.ini", {"zh archive a", "zh archive b", "base archive"}, "INIZH.big"},
        {"data/ini/default/object.ini", {"default object"}, "INIZH.big"},
        {"art/w3d/avtank.w3d", {"W3D model"}, "ZeroHour/Art/W3D/AVTank.W3D"},
        {"art/textures/avtank.dds", {"DDS texture"}, "W3DZH.big"},
        {"maps/tiny/tiny.map", {"tiny map"}, "Generals/Maps/Tiny/Tiny.map"},
        {"data/english/generals.csf", {"string table"}, "INI.big"},
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(m.files.exists(row.key)) << row.key;
        EXPECT_EQ(versions(m.files, row.key), row.versions) << row.key;
        // A source without a slash is an archive's bare file name and is compared as it stands; a
        // loose file is reported with its full path, so the temp folder is put in front.
        std::string expectedSource =
            row.source.find('/') == std::string::npos ? row.source : (dir.path() / row.source).string();
        EXPECT_EQ(m.files.sourceOf(row.key), expectedSource) << row.key;
    }
    EXPECT_EQ(m.files.files.size(), std::size(rows));
    // Two hidden copies each of americavehicle.ini and weapon.ini; the other five keys have a
    // single version.
    EXPECT_EQ(m.files.shadowed.size(), 4u);
    // Archives in mount order: per folder by normalized name.
    ASSERT_EQ(m.files.archives.size(), 3u);
    EXPECT_EQ(m.files.archives[0].path.filename(), "INIZH.big");
    EXPECT_EQ(m.files.archives[1].path.filename(), "W3DZH.big");
    // By name alone INI.big would sort before INIZH.big, but names are compared only within one
    // folder and this one belongs to the second.
    EXPECT_EQ(m.files.archives[2].path.filename(), "INI.big");
    EXPECT_EQ(m.files.sourceOf("data/ini/nothing.ini"), "");
}

TEST(GameFiles, ArchivesSortByNormalizedNameAndLooseFilesComeFirst) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game")
        .archive("b.big", {{"data\\x.ini", "from b"}})
        .archive("A.big", {{"Data\\X.ini", "from A"}, {"Data\\Y.ini", "archive y"}})
        .loose("Data/Y.ini", "loose y");
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    // A.big wins although b.big was created first, so the order of creation plays no part.
    EXPECT_EQ(versions(m.files, "data/x.ini"), (std::vector<std::string>{"from A", "from b"}));
    EXPECT_EQ(versions(m.files, "data/y.ini"), (std::vector<std::string>{"loose y", "archive y"}));
    EXPECT_EQ(m.files.sourceOf("data/x.ini"), "A.big");
}

TEST(GameFiles, FolderNamesMatchIgnoringCaseAndKeysAreNormalized) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game")
        .loose("DATA/Ini/Object/Foo.INI", "data")
        .loose("art/W3D/Tank.w3d", "art")
        .loose("MaPs/Alpha/Alpha.map", "maps")
        .loose("Other/ignored.ini", "not a game tree")
        .loose("loose.ini", "top-level files are not indexed")
        .archive("Upper.BIG", {{"Data\\INI\\Upper.ini", "upper archive"}});
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    std::vector<std::string> keys;
    for (const auto& [key, source] : m.files.files) {
        keys.push_back(key);
    }
    // Other/ and the top-level loose.ini are left out because only the art, data and maps trees
    // are walked for loose files. The archive is found despite its upper-case extension.
    EXPECT_EQ(keys, (std::vector<std::string>{"art/w3d/tank.w3d", "data/ini/object/foo.ini",
                                              "data/ini/upper.ini", "maps/alpha/alpha.map"}));
    // The key is lower case, but the spelling from disk or archive is kept for display, with
    // backslashes turned into slashes. An unknown key is handed back unchanged.
    EXPECT_EQ(m.files.originalPath("data/ini/object/foo.ini"), "DATA/Ini/Object/Foo.INI");
    EXPECT_EQ(m.files.originalPath("data/ini/upper.ini"), "Data/INI/Upper.ini");
    EXPECT_EQ(m.files.originalPath("data/ini/unknown.ini"), "data/ini/unknown.ini");
    EXPECT_EQ(m.files.files.at("maps/alpha/alpha.map").name, "MaPs/Alpha/Alpha.map");
}

TEST(GameFiles, WalkOrderIsSortedSoCaseTwinsResolveTheSameEverywhere) {
    qor_test::TempDir dir;
    // Both normalize to data/ini/a.ini; byte order puts "INI" before "ini".
    GameFolderBuilder(dir / "game")
        .loose("Data/ini/A.ini", "lower folder")
        .loose("Data/INI/a.ini", "upper folder");
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    // 'I' (0x49) sorts before 'i' (0x69), so the INI folder is walked first and its file is
    // visible. The two folders can only exist side by side where the file system tells case apart.
    EXPECT_EQ(versions(m.files, "data/ini/a.ini"),
              (std::vector<std::string>{"upper folder", "lower folder"}));
}

TEST(GameFiles, MountFailuresAndWarnings) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game").loose("Data/a.ini", "a").archive("Good.big", {{"Data\\b.ini", "b"}});
    dir.write("game/Bad.big", "BIGX not an archive at all");
    dir.write("afile", "not a folder");

    Mounted m;
    mountInto(m, {dir / "game", dir / "missing"});
    ASSERT_TRUE(m.ok) << m.error;
    // Neither problem stops the mount: a broken archive is skipped, and so is a missing folder
    // after the first. Warnings follow the order of the roots.
    EXPECT_EQ(m.warnings, (std::vector<std::string>{"Bad.big: not a BIG archive",
                                                    "not a folder: " + (dir / "missing").string()}));
    EXPECT_TRUE(m.files.exists("data/a.ini"));
    EXPECT_TRUE(m.files.exists("data/b.ini"));
    EXPECT_EQ(m.files.archives.size(), 1u);

    struct Row {
        const char* name;
        std::vector<fs::path> roots;
        std::string error;
    };
    // The first root decides. With a missing folder in front the mount fails even though "game" is
    // usable, while the same pair in the other order succeeded above. With no roots the message
    // ends in an empty path.
    const Row rows[] = {
        {"no roots", {}, "not a folder: "},
        {"first root missing",
         {dir / "missing", dir / "game"},
         "not a folder: " + (dir / "missing").string()},
        {"first root a file", {dir / "afile"}, "not a folder: " + (dir / "afile").string()},
    };
    for (const Row& row : rows) {
        // Start from a full index: a failed mount must leave it empty.
        mountInto(m, {dir / "game"});
        ASSERT_TRUE(m.ok);
        mountInto(m, row.roots);
        EXPECT_FALSE(m.ok) << row.name;
        EXPECT_EQ(m.error, row.error) << row.name;
        EXPECT_TRUE(m.files.files.empty()) << row.name;
        EXPECT_TRUE(m.files.shadowed.empty()) << row.name;
        EXPECT_TRUE(m.files.archives.empty()) << row.name;
    }
}

TEST(GameFiles, OnlyRegularFilesAreRegisteredAndFolderLinksAreNotFollowed) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game").loose("Data/real.ini", "real").loose("Elsewhere/Inner/x.ini", "outside");
    // A link to a file counts as that file and gets its own key, data/linked.ini.
    fs::create_symlink(dir / "game/Data/real.ini", dir / "game/Data/linked.ini");
    // Elsewhere is not an indexed tree, so x.ini could only turn up by following this link.
    fs::create_directory_symlink(dir / "game/Elsewhere", dir / "game/Data/LinkedFolder");
    fs::create_symlink(dir / "game/Data/gone.ini", dir / "game/Data/dangling.ini");
    // Opening a pipe for reading normally blocks until a writer appears, so an indexed pipe could
    // hang a later read.
    ASSERT_EQ(::mkfifo((dir / "game/Data/pipe.ini").c_str(), 0600), 0);
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    std::vector<std::string> keys;
    for (const auto& [key, source] : m.files.files) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"data/linked.ini", "data/real.ini"}));
    EXPECT_EQ(readKey(m.files, "data/linked.ini"), "real");
}

// Builds a folder chain so deep that its full path exceeds PATH_MAX; opening
// the innermost folder by path then fails, even for root.
class DeepFolder {
public:
    // Creates and opens each level relative to its parent's descriptor, so no long path is ever
    // passed to the system. The parent is closed once the child is open, and the loop ends early
    // if an open fails.
    DeepFolder(const fs::path& base, int levels) : base_(base) {
        int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < levels && fd >= 0; ++i) {
            ::mkdirat(fd, name_.c_str(), 0700);
            int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            // Also counts a level whose open failed; the clean-up copes with that because it stops
            // at a negative descriptor.
            ++made_;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ~DeepFolder() { removeBelow(::open(base_.c_str(), O_RDONLY | O_DIRECTORY), made_); }
    // A copy would remove the same chain a second time.
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

private:
    // Goes down to the innermost folder first and removes each child on the way back, since a
    // folder must be empty to be removed. It takes over fd and closes it. One descriptor stays
    // open per level, so 20 levels hold 21 at the deepest point.
    void removeBelow(int fd, int levels) {
        if (fd < 0) {
            return;
        }
        if (levels > 0) {
            removeBelow(::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY), levels - 1);
            ::unlinkat(fd, name_.c_str(), AT_REMOVEDIR);
        }
        ::close(fd);
    }

    fs::path base_;
    // Just under the usual limit of 255 bytes for one name, so few levels are needed to make the
    // path too long.
    std::string name_ = std::string(250, 'd');
    int made_ = 0;
};

TEST(GameFiles, FolderThatCannotBeReadIsReported) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game").loose("Data/a.ini", "a");
    // 20 levels of 250 letters and a slash add 5020 characters, more than Linux's PATH_MAX of
    // 4096. Being declared after dir, the chain is destroyed first and is gone before the temp
    // folder is cleaned up.
    DeepFolder deep(dir / "game/Data", 20);
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(m.files.exists("data/a.ini"));
    ASSERT_EQ(m.warnings.size(), 1u);
    // Only the start of the path is compared, because the level at which it gets too long depends
    // on the length of the temp folder's own path.
    EXPECT_EQ(m.warnings[0].rfind("cannot read folder " + (dir / "game/Data").string() + "/ddd", 0), 0u)
        << m.warnings[0];
}

TEST(GameFiles, ReadsAndPrefixes) {
    qor_test::TempDir dir;
    GameFolderBuilder(dir / "game")
        .loose("Data/loose.ini", "0123456789")
        .archive("A.big", {{"Data\\packed.ini", "abcdefghij"}});
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    struct Row {
        std::string key;
        uint32_t n;
        std::string expected;
    };
    // The limit is a maximum, not a demand: 99 on a ten-byte file succeeds with ten bytes, and 0
    // succeeds with none. Loose and packed files must behave alike.
    const Row rows[] = {
        {"data/loose.ini", 0, ""},  {"data/loose.ini", 4, "0123"},  {"data/loose.ini", 99, "0123456789"},
        {"data/packed.ini", 0, ""}, {"data/packed.ini", 4, "abcd"}, {"data/packed.ini", 99, "abcdefghij"},
    };
    for (const Row& row : rows) {
        std::string out;
        ASSERT_TRUE(m.files.readPrefix(row.key, row.n, out)) << row.key << " " << row.n;
        EXPECT_EQ(out, row.expected) << row.key << " " << row.n;
    }
    EXPECT_EQ(readKey(m.files, "data/loose.ini"), "0123456789");
    EXPECT_EQ(readKey(m.files, "data/packed.ini"), "abcdefghij");

    // No normalization of the argument, and unknown keys leave out alone.
    for (std::string_view key : {"Data/loose.ini", "data\\loose.ini", "data/nothing.ini"}) {
        std::string out = "untouched";
        EXPECT_FALSE(m.files.exists(key)) << key;
        EXPECT_FALSE(m.files.read(key, out)) << key;
        EXPECT_FALSE(m.files.readPrefix(key, 4, out)) << key;
        EXPECT_EQ(out, "untouched") << key;
    }

    // A loose file that goes away after the mount is still known but unreadable.
    fs::remove(dir / "game/Data/loose.ini");
    std::string out;
    EXPECT_TRUE(m.files.exists("data/loose.ini"));
    EXPECT_FALSE(m.files.read("data/loose.ini", out));
}

TEST(GameFiles, ReadGoesThroughReadPrefix) {
    // Overrides the virtual readPrefix to show that read calls it with the largest limit, so a
    // subclass that replaces readPrefix also sees whole-file reads. The counter is mutable because
    // the method is const.
    struct Counting : GameFiles {
        mutable int calls = 0;
        bool readPrefix(std::string_view key, uint32_t n, std::string& out) const override {
            ++calls;
            EXPECT_EQ(n, 0xFFFFFFFFu);
            return GameFiles::readPrefix(key, n, out);
        }
    };
    Counting files;
    files.add("data/x.ini", GameFiles::Source{});
    std::string out;
    // The result is ignored, since only the route of the call matters here.
    files.read("data/x.ini", out);
    EXPECT_EQ(files.calls, 1);
}

TEST(GameFiles, VisitsModelPathsInKeyOrder) {
    GameFiles files;
    // "art/w3dx/" and "art/w3" share letters with the model folder but lie outside it, and
    // "data/art/w3d/" has it in the wrong place. The match therefore has to include the closing
    // slash and start at the front of the key.
    for (const char* key : {"art/w3dx/a.w3d", "art/w3d/b.w3d", "art/textures/a.dds", "art/w3d/a.w3d",
                            "art/w3d/sub/c.w3d", "art/w3", "data/art/w3d/x.w3d"}) {
        files.add(key, GameFiles::Source{});
    }
    files.add("art/w3d/a.w3d", GameFiles::Source{});  // shadowed copies are not visited twice
    std::vector<std::string> seen;
    files.visitModelPaths([&](std::string_view path) { seen.emplace_back(path); });
    EXPECT_EQ(seen, (std::vector<std::string>{"art/w3d/a.w3d", "art/w3d/b.w3d", "art/w3d/sub/c.w3d"}));
}

TEST(GameFiles, AddKeepsShadowedCopiesInRegistrationOrder) {
    GameFiles files;
    for (int i = 0; i < 4; ++i) {
        GameFiles::Source source;
        source.name = std::string("copy ") + static_cast<char>('0' + i);
        // The third copy goes under another key, so "key" receives copies 0, 1 and 3 here and copy
        // 4 below.
        files.add(i == 2 ? "other" : "key", source);
    }
    files.add("key", GameFiles::Source{-1, 0, {}, "copy 4"});
    // The first registration stays visible; later ones never replace it, which is why mount has to
    // add the strongest source first.
    EXPECT_EQ(files.files.at("key").name, "copy 0");
    std::vector<std::string> order;
    auto [begin, end] = files.shadowed.equal_range("key");
    for (auto it = begin; it != end; ++it) {
        order.push_back(it->second.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"copy 1", "copy 3", "copy 4"}));
    EXPECT_EQ(files.shadowed.count("other"), 0u);
}

TEST(GameFiles, ObjectIniPaths) {
    struct Row {
        const char* key;
        bool expected;
    };
    // A key passes if it lies below data/ini/object/ and ends in .ini, or is exactly
    // data/ini/default/object.ini. Keys must already be normalized, so the capitalized one fails.
    // The extension alone is enough below the folder, but ".ini" by itself lacks the prefix.
    const Row rows[] = {
        {"data/ini/object/americavehicle.ini", true},
        {"data/ini/object/deep/below/x.ini", true},
        {"data/ini/default/object.ini", true},
        {"data/ini/object/readme.txt", false},
        {"data/ini/weapon.ini", false},
        {"data/ini/default/weapon.ini", false},
        {"Data/INI/Object/X.ini", false},
        {"data/ini/objects/x.ini", false},
        {"data/ini/object/.ini", true},
        {".ini", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(isObjectIniPath(row.key), row.expected) << row.key;
    }
}

TEST(GameFiles, RealArchiveMountsAndReadsItsStringTable) {
    fs::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "real game files are not present";
    }
    // A link to the real archive, so nothing of it is copied.
    qor_test::TempDir dir;
    fs::create_directories(dir / "game");
    size_t linked = 0;
    for (const auto& item : fs::directory_iterator(real / "big")) {
        fs::create_symlink(item.path(), dir / "game" / item.path().filename());
        ++linked;
    }
    // Without this, an empty source folder would only show up later as an empty index.
    ASSERT_GT(linked, 0u);
    Mounted m;
    mountInto(m, {dir / "game"});
    ASSERT_TRUE(m.ok) << m.error;
    // front() is evaluated only when the check fails, and then the list has at least one entry.
    EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
    ASSERT_FALSE(m.files.files.empty());
    for (const auto& [key, source] : m.files.files) {
        std::string out;
        EXPECT_TRUE(m.files.read(key, out)) << key;
        // Indexing archives by source.archive works because the game folder holds links to
        // archives and no loose files, which have no archive entry to look up.
        EXPECT_EQ(out.size(), m.files.archives[source.archive].entries[source.entry].size) << key;
    }
}

}  // namespace
}  // namespace qor_editor
