// The program's headless map picture, run as its own process: the picture,
// its report lines and its exit statuses.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fixtures/game_folder_builder.h"
#include "fixtures/ini_builder.h"
#include "fixtures/map_builder.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    // Stays -1 for a run that crashed, a value no test expects, so a crash can't pass for one of
    // the program's own exit statuses.
    int status = -1;
    std::string out;
    std::string err;
};

// Hands the values over one argument each, without a shell, so paths with spaces and the empty
// second value arrive as they are.
ProgramRun runSnapshot(const std::vector<std::string>& values) {
    QStringList arguments{QStringLiteral("--map-snapshot")};
    for (const std::string& value : values) {
        arguments << QString::fromStdString(value);
    }
    QProcess process;
    process.start(QStringLiteral(QOR_EDITOR_PROGRAM), arguments);
    // Waits up to ten minutes. QProcess collects both output channels meanwhile, so they can be
    // read after the end.
    EXPECT_TRUE(process.waitForFinished(600000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// Only text closed by a newline counts as a line: "a\nb" gives just "a". A report line printed
// without its newline is therefore missed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return out;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the text is
    // not scanned.
    return text.rfind(prefix, 0) == 0;
}

// The picture shows something: more than a handful of colours.
std::size_t colourCount(const QImage& image) {
    // Every third pixel in both directions is enough to tell a picture from a plain fill: 240 x
    // 150 gives 80 x 50 samples.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return colours.size();
}

// The game folder and maps are built once and shared by all tests, which only read them. Each test
// writes its pictures under names of its own, so a check that no picture exists can't be upset by
// another test.
class MapSnapshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new qor_test::TempDir;
        qor_test::GameFolderBuilder game(*dir_ / "Game");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::IniWriter ini;
        // The pick test looks for this name followed by "(model)" in the report, so name and model
        // have to stay in step with it.
        ini.object({.name = "AmericaTankCrusader", .model = "TANK"});
        ini.object({.name = "TreePine01", .model = "SOLDIER"});
        game.loose("Data/INI/Object/Test.ini", ini.text());
        dir_->write("Maps/Sample/Sample.map", qor_test::buildMap(qor_test::sampleMapSpec()));
        // The file exists but can't be read as a map, which tells a failed open apart from a
        // missing path.
        dir_->write("Maps/Broken/Broken.map", "this is no map");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::string game() { return (*dir_ / "Game").string(); }
    static std::string path(const char* relative) { return (*dir_ / relative).string(); }

    static qor_test::TempDir* dir_;
};

// Null outside the suite's run; game() and path() dereference it, so they may be called only from
// within tests.
qor_test::TempDir* MapSnapshot::dir_ = nullptr;

TEST_F(MapSnapshot, WritesThePictureOfTheAskedSizeWithItsReport) {
    const std::string out = path("sample.png");
    // The four leading values are positional: game folder, base folder, map, picture. The empty
    // string holds the base folder's place.
    const ProgramRun run = runSnapshot({game(), "", path("Maps/Sample/Sample.map"), out, "--size", "240x150", "--top"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> report = lines(run.out);
    // Stops the test here if lines are missing, as the checks below index the first three.
    ASSERT_GE(report.size(), 3u) << run.out;
    EXPECT_TRUE(startsWith(report[0], "map: Sample: ")) << report[0];
    EXPECT_TRUE(startsWith(report[1], "timing: game + map ")) << report[1];
    EXPECT_TRUE(startsWith(report[2], "models: ")) << report[2];
    // Whatever follows the three fixed lines must be a warning; a new kind of report line has to
    // be allowed for here.
    for (std::size_t i = 3; i < report.size(); ++i) {
        EXPECT_TRUE(startsWith(report[i], "warning: ")) << report[i];
    }
    const QImage image(QString::fromStdString(out));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(240, 150));
    EXPECT_GT(colourCount(image), 8u);
    if (const char* dir = std::getenv("QOR_PICTURE_DIR")) {
        fs::copy_file(out, fs::path(dir) / "sample.png", fs::copy_options::overwrite_existing);
    }
}

TEST_F(MapSnapshot, PickReportsWhatLiesUnderThePoint) {
    const std::string out = path("pick.png");
    // A corner of the picture from above looks at the ground beyond the map.
    const ProgramRun run = runSnapshot({game(), "", path("Maps/Sample/Sample.map"), out, "--size", "200x100", "--top",
                                 "--pick", "0", "0"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The newlines on both sides make this match a whole line, not the start of a longer one.
    EXPECT_NE(run.out.find("\npick: nothing\n"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(out));
}

TEST_F(MapSnapshot, PickWithAnExplicitCameraFindsTheObjectInTheMiddle) {
    const std::string out = path("tank.png");
    // Looking down at the tank: the middle of the picture lies on it.
    const ProgramRun run = runSnapshot({game(), "", path("Maps/Sample/Sample.map"), out, "--size", "200x100", "--look",
                                        "55.5", "70.25", "150", "-90", "89.5", "--pick", "100", "50"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::size_t at = run.out.find("\npick: #");
    ASSERT_NE(at, std::string::npos) << run.out;
    // Cuts out the pick line without its newlines: with one at 40 and the next at 90, it takes 49
    // characters from 41. Without a closing newline substr runs to the end of the text.
    const std::string line = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" AmericaTankCrusader (model) at 55.5000 70.2500 "), std::string::npos) << line;
    ASSERT_TRUE(fs::exists(out));
    // QOR_PICTURE_DIR keeps the picture for a look.
    if (const char* dir = std::getenv("QOR_PICTURE_DIR")) {
        fs::copy_file(out, fs::path(dir) / "picked.png", fs::copy_options::overwrite_existing);
    }
}

// Each row fails for a different reason, yet all must exit with 1, print a line that begins with
// the given text, and leave no picture. The picture's path has to stay the fourth value, as the
// last check reads it by index.
TEST_F(MapSnapshot, FailuresExitWithOneAndSayWhy) {
    struct Row {
        const char* name;
        std::vector<std::string> values;
        const char* printed;
    } rows[] = {
        {"missing map", {game(), "", path("Maps/None/None.map"), path("none.png")}, "map"},
        {"map that fails to open", {game(), "", path("Maps/Broken/Broken.map"), path("broken.png")}, "map: error"},
        {"no game folder", {path("NoGame"), "", path("Maps/Sample/Sample.map"), path("nogame.png")}, "map.open\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramRun run = runSnapshot(row.values);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        // Accepts the text at the start of the output or right after a newline, so other lines may
        // come before it.
        EXPECT_TRUE(startsWith(run.out, row.printed) || run.out.find("\n" + std::string(row.printed)) !=
                                                            std::string::npos)
            << run.out;
        EXPECT_FALSE(fs::exists(row.values[3]));
    }
}

// Folder and map are valid in every row, so only the arguments can be at fault: no picture path, a
// size without its height, a zero or too large width, four camera numbers or one that is nan, half
// a pick point, an unknown option. Status 2 keeps these apart from the failures that exit with 1.
TEST_F(MapSnapshot, MalformedValuesAreUsageErrors) {
    const std::string map = path("Maps/Sample/Sample.map");
    const std::string out = path("usage.png");
    const std::vector<std::vector<std::string>> rows = {
        {game(), "", map},
        {game(), "", map, out, "--size", "320"},
        {game(), "", map, out, "--size", "0x200"},
        {game(), "", map, out, "--size", "9000x10"},
        {game(), "", map, out, "--look", "1", "2", "3", "4"},
        {game(), "", map, out, "--look", "1", "2", "nan", "4", "5"},
        {game(), "", map, out, "--pick", "3"},
        {game(), "", map, out, "--frobnicate"},
    };
    for (const std::vector<std::string>& values : rows) {
        SCOPED_TRACE(values.back());
        const ProgramRun run = runSnapshot(values);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(startsWith(run.err, "usage: --map-snapshot <zh> <base> <map path> <out.png>")) << run.err;
        // The rows share one path, which works because none of them may write it.
        EXPECT_FALSE(fs::exists(out));
    }
}

// Real maps: copied INI tree and a real archive make the game folder.
TEST_F(MapSnapshot, RealMapsGiveDifferentPictures) {
    const fs::path real = qor_test::realDataDir();
    if (real.empty()) {
        GTEST_SKIP() << "no real game files (../shared/realdata)";
    }
    const fs::path zh = *dir_ / "RealGame";
    // Made first, since fs::copy creates the INI folder itself but not the parents above it.
    fs::create_directories(zh / "Data");
    fs::copy(real / "ini" / "zh104" / "INI", zh / "Data" / "INI", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(real / "big")) {
        fs::copy_file(entry.path(), zh / entry.path().filename());
    }
    std::vector<QImage> pictures;
    for (const char* name : {"MD_USA01", "Defcon6"}) {
        SCOPED_TRACE(name);
        const std::string out = (*dir_ / (std::string(name) + ".png")).string();
        const fs::path map = real / "maps" / name / (std::string(name) + ".map");
        const ProgramRun run = runSnapshot({zh.string(), "", map.string(), out, "--size", "320x200"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(startsWith(run.out, "map: ")) << run.out;
        QImage image(QString::fromStdString(out));
        // Also catches a picture that can't be loaded, as a null QImage has size 0 x 0.
        ASSERT_EQ(image.size(), QSize(320, 200));
        EXPECT_GT(colourCount(image), 50u);
        // Brought to one format without alpha, so the comparison at the end turns on the colours
        // alone.
        pictures.push_back(image.convertToFormat(QImage::Format_RGB32));
    }
    // Both entries exist here: a failed ASSERT in the loop would already have left the test.
    EXPECT_NE(pictures[0], pictures[1]);
}

}  // namespace
