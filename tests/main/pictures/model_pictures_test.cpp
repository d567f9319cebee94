// The program's headless model modes, run as a child process on a fixture
// game built here and on the real models when they are present: what they
// write, print and exit with.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/game_folder_builder.h"
#include "fixtures/gif_reader.h"
#include "fixtures/temp_dir.h"
#include "fixtures/w3d_builder.h"

namespace {

// The result of one child run. The status stays -1 unless the child ended by itself, so a program
// that could not start, hung or crashed never matches the 0 or 1 the tests expect.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome runProgram(const std::vector<std::string>& arguments) {
    QProcess process;
    QStringList list;
    for (const std::string& a : arguments) {
        list << QString::fromStdString(a);
    }
    // Program and arguments go over separately, without a shell, so a path with blanks in it still
    // arrives as one argument.
    process.start(QStringLiteral(QOR_EDITOR_PROGRAM), list);
    Outcome run;
    // The wait is in milliseconds, five minutes here. It also returns false when the program could
    // not be started. The second wait lets the killed child end before its QProcess is destroyed,
    // and the run is returned with status -1 and no output.
    if (!process.waitForFinished(300'000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // An exit code means something only after a normal exit, so a crash is mapped to -1 and not
    // read as a code.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The fixture models, with a wave of the soldier's arm: the two-bone skin
// follows ARM and HAND, and the arm moves along x over four frames.
class FixtureGame : public ::testing::Test {
protected:
    // Lays out the two folders each mode takes as its first values: a game folder with the models,
    // and an empty base folder.
    void SetUp() override {
        qor_test::GameFolderBuilder game(dir / "ZeroHour");
        for (const qor_test::FixtureFile& file : qor_test::w3dFixtureFiles()) {
            game.loose(file.path, file.bytes);
        }
        qor_test::W3dAnimationSpec wave{"SOLDIER_SKL.WAVE", "SOLDIER_SKL", 4, 15, 0, {}};
        // One value for each of the frames 0 to 3. Frame 0 leaves the arm at 0 and frame 3 puts it
        // at 1.8, the widest gap in the wave, which the snapshot comparison relies on.
        wave.channels = {qor_test::w3dPlainChannel(0, 3, 1, 0, {0, 0.6f, 1.2f, 1.8f})};
        game.loose("art/w3d/soldier_wave.w3d", qor_test::w3dAnimation(wave));
        game.loose("Data/INI/Object/None.ini", "");
        std::filesystem::create_directories(dir / "Base");
    }

    // Puts the two folders behind the switch: {"--snapshot", "TANK", ...} becomes {"--snapshot",
    // zh, base, "TANK", ...}. The list must hold at least the switch, because the insertion point
    // is one past its beginning. It is taken by value, so a caller's table row is left as it was.
    Outcome run(std::vector<std::string> values) {
        values.insert(values.begin() + 1, {zh(), base()});
        return runProgram(values);
    }
    std::string zh() const { return (dir / "ZeroHour").string(); }
    std::string base() const { return (dir / "Base").string(); }
    // Only names a path and creates nothing, so a file found there later was written by the
    // program.
    std::string out(const char* name) const { return (dir / name).string(); }

    // A member, so the folder outlives SetUp and the paths made from it hold for the whole test.
    qor_test::TempDir dir;
};

TEST_F(FixtureGame, SnapshotsOfTwoFramesOfTheAnimationDiffer) {
    // The two runs differ only in frame number and output file, so a difference between the
    // pictures comes from the animation.
    const Outcome first = run({"--snapshot", "SOLDIER", "SOLDIER_SKL.WAVE", "0", out("first.png")});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(first.out.rfind("model: ready ", 0), 0u) << first.out;
    const Outcome last = run({"--snapshot", "SOLDIER", "SOLDIER_SKL.WAVE", "3", out("last.png")});
    ASSERT_EQ(last.status, 0) << last.out << last.err;
    const QImage a(QString::fromStdString(out("first.png")));
    const QImage b(QString::fromStdString(out("last.png")));
    // A picture that cannot be loaded is a null image of size 0x0. Checking both sizes first keeps
    // a missing file from passing as a difference below.
    ASSERT_EQ(a.size(), QSize(640, 480));
    ASSERT_EQ(b.size(), QSize(640, 480));
    EXPECT_NE(a, b);
}

TEST_F(FixtureGame, WhatIsNotReadyEndsWithStatusOneAndItsReason) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::string printed;
    };
    // A "-" in the animation's place asks for none. TANK does have TANK_SKL.MOVE, so the last row
    // fails because of the "-" and not because the model lacks one.
    const Case cases[] = {
        {"unknown model", {"--snapshot", "NOSUCHMODEL", "-", "0", out("none.png")}, "model: error "},
        {"unknown animation", {"--snapshot", "TANK", "TANK_SKL.NOPE", "0", out("none.png")},
         "model: TANK has no animation TANK_SKL.NOPE"},
        {"gif of an unknown model", {"--gif", "NOSUCHMODEL", "-", "square", out("none.gif")}, "model: error "},
        {"gif of a still model", {"--gif", "TANK", "-", "square", out("none.gif")},
         "gif: the model has no animation to export"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.values);
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.out << result.err;
        EXPECT_NE(result.out.find(c.printed), std::string::npos) << c.name << "\n" << result.out;
    }
    // The rows share these two names, so one look after the loop shows that no failed run left a
    // picture behind.
    EXPECT_FALSE(std::filesystem::exists(out("none.png")));
    EXPECT_FALSE(std::filesystem::exists(out("none.gif")));
}

TEST_F(FixtureGame, AGameThatDoesNotOpenEndsWithStatusOne) {
    // Calls runProgram directly, because run() would put in the game folder that exists. Nothing
    // ever creates NoSuchGame.
    const Outcome result = runProgram({"--snapshot", out("NoSuchGame"), base(), "TANK", "-", "0", out("none.png")});
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_FALSE(result.out.empty());
    EXPECT_FALSE(std::filesystem::exists(out("none.png")));
}

TEST_F(FixtureGame, GifReadsBackWithTheAnimationsFramesDelaysAndLoop) {
    const Outcome result = run({"--gif", "TANK", "TANK_SKL.MOVE", "square", out("move.gif")});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("gif: 4 frames at 15 fps\n"), std::string::npos) << result.out;
    const qor_test::ReadGif gif = qor_test::readGif(out("move.gif"));
    ASSERT_TRUE(gif.read);
    EXPECT_EQ(gif.width, 800);
    EXPECT_EQ(gif.height, 800);
    EXPECT_EQ(gif.frames, 4);
    // GIF delays are whole hundredths of a second, and a frame at 15 fps lasts 6.67 of them.
    // Rounding the running end times 6.67, 13.33, 20 and 26.67 gives 7, 13, 20 and 27, whose steps
    // are 7, 6, 7 and 7. Rounding each frame alone would give 7 four times and drift.
    EXPECT_EQ(gif.delays, (std::vector<int>{7, 6, 7, 7}));
    EXPECT_EQ(gif.localPalettes, (std::vector<bool>(4, true)));
    // In a GIF's loop extension a count of 0 means repeat without end.
    EXPECT_EQ(gif.loopCount, 0);
}

TEST_F(FixtureGame, ParallelRunsKeepTheirStoresApart) {
    // Both at once: each on its own private store, none left behind.
    QProcess one, two;
    // The arguments are written out in full because run() returns only after its child has ended,
    // and these two have to overlap.
    const QStringList a{"--snapshot", QString::fromStdString(zh()), QString::fromStdString(base()), "TANK", "-", "0",
                        QString::fromStdString(out("a.png"))};
    const QStringList b{"--snapshot", QString::fromStdString(zh()), QString::fromStdString(base()), "SOLDIER", "-",
                        "0", QString::fromStdString(out("b.png"))};
    one.start(QStringLiteral(QOR_EDITOR_PROGRAM), a);
    two.start(QStringLiteral(QOR_EDITOR_PROGRAM), b);
    ASSERT_TRUE(one.waitForFinished(300'000));
    ASSERT_TRUE(two.waitForFinished(300'000));
    EXPECT_EQ(one.exitCode(), 0) << one.readAllStandardOutput().toStdString();
    EXPECT_EQ(two.exitCode(), 0) << two.readAllStandardOutput().toStdString();
    // The children inherit this environment, so when TMPDIR is set they see the same value as the
    // scan below. The scan looks for names beginning with the store's prefix.
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) {
        for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
            EXPECT_EQ(entry.path().filename().string().rfind("qor-editor-snapshot", 0), std::string::npos)
                << entry.path();
        }
    }
}

// The real infantry models, as a game folder holding them in Art/W3D.
TEST(RealModels, SnapshotAndGifOfARealModel) {
    // The models are optional data: without the folder the test is skipped, not failed.
    const std::filesystem::path models = std::filesystem::path(QOR_REALDATA_DIR) / "w3d";
    if (!std::filesystem::is_directory(models)) {
        GTEST_SKIP() << "no real models at " << models;
    }
    qor_test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Game/Art/W3D");
    std::filesystem::create_directories(dir.path() / "Game/Data/INI/Object");
    // The unnamed stream creates an empty file and closes it at the end of the statement.
    std::ofstream(dir.path() / "Game/Data/INI/Object/None.ini");
    for (const auto& entry : std::filesystem::directory_iterator(models)) {
        std::filesystem::copy_file(entry.path(), dir.path() / "Game/Art/W3D" / entry.path().filename());
    }
    std::filesystem::create_directories(dir.path() / "Base");
    const std::string game = (dir.path() / "Game").string();
    const std::string base = (dir.path() / "Base").string();
    const std::string png = (dir.path() / "worker.png").string();
    const Outcome snapshot = runProgram({"--snapshot", game, base, "UIWRKR_SKN", "UIWRKR_IDA", "5", png});
    ASSERT_EQ(snapshot.status, 0) << snapshot.out << snapshot.err;
    const QImage picture(QString::fromStdString(png));
    ASSERT_EQ(picture.size(), QSize(640, 480));
    // Something besides the clear colour was drawn.
    int drawn = 0;
    // Every fourth pixel in both directions gives 160 x 120 = 19200 samples. The top left corner
    // stands for the background, so the model must not cover it.
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            drawn += picture.pixel(x, y) != picture.pixel(0, 0);
        }
    }
    // More than 50 of the 19200 samples must differ, about a quarter of a percent, so a few stray
    // pixels do not count as a model.
    EXPECT_GT(drawn, 50);

    const std::string gif = (dir.path() / "worker.gif").string();
    const Outcome animated = runProgram({"--gif", game, base, "UIWRKR_SKN", "UIWRKR_IDA", "wide", gif});
    ASSERT_EQ(animated.status, 0) << animated.out << animated.err;
    const qor_test::ReadGif read = qor_test::readGif(gif);
    ASSERT_TRUE(read.read);
    // "wide" gives 1280x720, where "square" gave 800x800 for the fixture model.
    EXPECT_EQ(read.width, 1280);
    EXPECT_EQ(read.height, 720);
    // The length of a real animation is not pinned; two frames are enough to show that it moves
    // on.
    EXPECT_GE(read.frames, 2);
    EXPECT_EQ(read.loopCount, 0);
}

}  // namespace
