// Following a log that another process is still writing: whole lines only,
// in pieces of at most 1 MiB, over-long lines dropped, a cut file read anew.

#include "core/triggers/play_log_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"

namespace {

using qor_editor::PlayLogReader;

// gtest builds a new fixture object for each test, so no reader position or collected line passes
// from one test to the next. Within a test, lines keeps growing over several reads; a test that
// wants the result of a single read clears it first.
class PlayLogReaderTest : public ::testing::Test {
protected:
    void append(const std::string& bytes) {
        // Binary mode keeps "\r\n" as two bytes on each platform. The stream is closed when this
        // method returns, which flushes the bytes before the next read opens its view of the file.
        std::ofstream out(path(), std::ios::binary | std::ios::app);
        out << bytes;
    }
    void rewrite(const std::string& bytes) { dir.write("play.log", bytes); }
    std::string path() const { return (dir / "play.log").string(); }
    // Lines handed out by one read, and its answer.
    bool read(bool toEnd) {
        return reader.read(toEnd, [&](std::string_view line) { lines.emplace_back(line); });
    }

    qor_test::TempDir dir;
    PlayLogReader reader;
    std::vector<std::string> lines;
};

TEST_F(PlayLogReaderTest, HandsOutWholeLinesAndKeepsAPartialOneBack) {
    EXPECT_FALSE(read(true)) << "nothing followed";
    reader.follow(path());
    EXPECT_FALSE(read(true)) << "a missing file is not an error";
    rewrite("one\r\ntwo\nthr");
    EXPECT_FALSE(read(false));
    // Only the line feed is taken off, so "one\r\n" arrives as "one\r". "thr" has no line feed yet
    // and is held back.
    EXPECT_EQ(lines, (std::vector<std::string>{"one\r", "two"}));
    append("ee\nfour");
    lines.clear();
    EXPECT_FALSE(read(false));
    EXPECT_EQ(lines, (std::vector<std::string>{"three"})) << "the line's two pieces join";
    lines.clear();
    EXPECT_FALSE(read(true));
    EXPECT_EQ(lines, (std::vector<std::string>{"four"}))
        << "to the end, the last line comes without its line feed";
    lines.clear();
    EXPECT_FALSE(read(true));
    EXPECT_TRUE(lines.empty()) << "handed out once";
}

TEST_F(PlayLogReaderTest, ReadsAtMostOneMebibyteARead) {
    // 2.5 MiB of 1 KiB lines: three reads, the answer telling whether more waits.
    const std::string line(1023, 'x');
    std::string bytes;
    // 2621440 / 1024 gives 2560 lines. One read takes 1024 of them, so the three reads give 1024,
    // 1024 and 512.
    while (bytes.size() < 2621440) {
        bytes += line + "\n";
    }
    rewrite(bytes);
    reader.follow(path());
    EXPECT_TRUE(read(true));
    EXPECT_EQ(lines.size(), 1024u);
    EXPECT_TRUE(read(true));
    EXPECT_FALSE(read(true));
    EXPECT_EQ(lines.size(), 2560u);
}

TEST_F(PlayLogReaderTest, DropsOverlongLinesWhole) {
    const std::string longest(PlayLogReader::kMaxLine, 'a');
    const std::string tooLong(PlayLogReader::kMaxLine + 1, 'b');
    // A line of exactly kMaxLine bytes passes, one byte more does not. The substr(40000) below
    // throws when tooLong is shorter than that, so kMaxLine must stay at 39999 or above.
    rewrite(longest + "\n" + tooLong + "\nafter\n" + tooLong.substr(0, 40000));
    reader.follow(path());
    read(false);
    append(tooLong.substr(40000) + "\nlast\n");
    read(false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), PlayLogReader::kMaxLine);
    EXPECT_EQ(lines[1], "after");
    EXPECT_EQ(lines[2], "last") << "an over-long line split across reads is dropped too";
}

TEST_F(PlayLogReaderTest, AFileThatShrankIsReadFromItsStart) {
    rewrite("first line\nsecond line\n");
    reader.follow(path());
    read(false);
    // The first text has 23 bytes, all of them read. The new one has 4, so the file now ends
    // before the place already reached.
    rewrite("new\n");
    lines.clear();
    read(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"new"}));

    // A new follow starts over even when the file did not change.
    lines.clear();
    reader.follow(path());
    read(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"new"}));
    reader.stop();
    EXPECT_FALSE(reader.following());
}

TEST_F(PlayLogReaderTest, AFolderIsNoLog) {
    std::filesystem::create_directories(dir / "logs");
    reader.follow((dir / "logs").string());
    EXPECT_FALSE(read(true));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
