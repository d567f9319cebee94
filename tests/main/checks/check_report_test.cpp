// The report every scenario writes, the exit status of a run and the
// recorder's statistics: what a reader of the report file relies on.

#include "main/checks/check_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/comma_locale.h"
#include "fixtures/temp_dir.h"
#include "main/checks/perf_recorder.h"
#include "main/checks/ui_check.h"

namespace {

using qor_app::checks::CheckReport;
using qor_app::checks::UICheck;

// Binary mode keeps line endings as they are on disk, so the comparisons see the exact bytes. A
// file that cannot be opened reads as empty text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CheckReport, EveryLineRewritesTheWholeFileEndingInOneLineFeed) {
    qor_test::TempDir dir;
    CheckReport report(dir / "out.txt", CheckReport::Form::plain);
    // Creating the report writes nothing; the file appears with the first line.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    report.log("start");
    EXPECT_EQ(fileText(dir / "out.txt"), "start\n");
    report.check("it works", true);
    report.check("it fails", false);
    // A timeout counts as a failure like a failed check, which makes two here. The exit status is
    // then 10 + 2 = 12, and finishing adds the closing line to the file.
    report.timedOut("the map");
    EXPECT_EQ(report.failures(), 2);
    EXPECT_EQ(report.finish(), 12);
    EXPECT_EQ(fileText(dir / "out.txt"),
              "start\nok    it works\nFAIL  it fails\nFAIL  timeout: the map\n2 checks failed\n");
    EXPECT_EQ(fileText(dir / "out.txt"), report.text());
}

TEST(CheckReport, OnlyTheDiagnosticFormShowsTheDriversReasonAndItIsEmptiedAfterEveryCheck) {
    qor_test::TempDir dir;
    CheckReport plain(dir / "plain.txt", CheckReport::Form::plain);
    // The reason is static, shared by all reports and left over between them. The plain report
    // neither prints nor clears it, so the same text is still waiting when the diagnostic report
    // takes its first check.
    UICheck::diagnostic = "  no control save.save";
    plain.check("saved", false);
    EXPECT_EQ(plain.lines().back(), "FAIL  saved");
    EXPECT_EQ(UICheck::diagnostic, "  no control save.save");

    CheckReport shown(dir / "shown.txt", CheckReport::Form::diagnostic);
    // A passing check prints no reason but still empties it, so a stale one cannot end up under a
    // later failure.
    shown.check("passed anyway", true);
    EXPECT_EQ(shown.lines().back(), "ok    passed anyway");
    EXPECT_EQ(UICheck::diagnostic, "");
    UICheck::diagnostic = "  no control save.save";
    shown.check("saved", false);
    // The check before used up the reason, so this failure stands alone without a blank line
    // beneath it.
    shown.check("empty reason", false);
    shown.timedOut("the sheet");
    EXPECT_EQ(fileText(dir / "shown.txt"),
              "ok    passed anyway\nFAIL  saved\n  no control save.save\nFAIL  empty reason\nFAIL  timeout: the sheet\n");
    EXPECT_EQ(shown.failures(), 3);
}

TEST(CheckReport, AnUnwritablePathKeepsTheLinesAndTheRunGoesOn) {
    qor_test::TempDir dir;
    // The parent folder does not exist and the report must not make it. The lines and the failure
    // count live in memory, so the status is still 11 for one failure.
    CheckReport report(dir / "missing" / "out.txt", CheckReport::Form::plain);
    report.check("first", true);
    report.check("second", false);
    EXPECT_EQ(report.lines().size(), 2u);
    EXPECT_EQ(report.finish(), 11);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(CheckReport, ExitStatusNeverCollidesWithCouldNotStartOrUsage) {
    struct Case {
        std::int64_t failures;
        int status;
    };
    // The status is 10 plus the failures, held at 110: 99 gives 109, while 100 and 101 both give
    // 110. Without the cap 246 failures would make 256, which a system keeping only the low eight
    // bits reports as 0, a success.
    for (Case c : {Case{0, 0}, Case{1, 11}, Case{2, 12}, Case{99, 109}, Case{100, 110}, Case{101, 110},
                   Case{246, 110}, Case{100000, 110}}) {
        EXPECT_EQ(qor_app::checks::exitStatusForFailures(c.failures), c.status) << c.failures << " failures";
    }
    qor_test::TempDir dir;
    CheckReport clean(dir / "clean.txt", CheckReport::Form::plain);
    EXPECT_EQ(clean.finish(), 0);
    EXPECT_EQ(clean.lines().back(), "all checks passed");
}

// The labels write scales and tints this way: it must read back as the same
// float and show it is not a whole number's integer, under any locale.
TEST(CheckReport, ShortestNumbersReadBackWithAPointWhateverTheLocale) {
    qor_test::CommaLocale comma;
    struct Case {
        float value;
        const char* text;
    };
    // Whole values gain a point and a zero, as 2.0 does, but 1e+20 has an exponent and gains
    // nothing.
    for (Case c : {Case{2.0f, "2.0"}, Case{0.3f, "0.3"}, Case{0.0f, "0.0"}, Case{-1.5f, "-1.5"},
                   Case{2.0001f, "2.0001"}, Case{1e20f, "1e+20"}, Case{160.0f, "160.0"}}) {
        EXPECT_EQ(qor_app::checks::formatShortest(c.value), c.text) << c.text;
    }
}

TEST(PerfRecorder, SummaryTakesPercentilesByTruncatedIndexWithoutInterpolation) {
    using qor_app::checks::perfSummary;
    EXPECT_EQ(perfSummary({}), "none");
    EXPECT_EQ(perfSummary({10}), "n=1 p50=10.0 p95=10.0 p99=10.0 max=10.0 ms");
    // Ten values 1..10 unsorted: indexes 4, 8, 8 and 9.
    EXPECT_EQ(perfSummary({10, 1, 9, 2, 8, 3, 7, 4, 6, 5}), "n=10 p50=5.0 p95=9.0 p99=9.0 max=10.0 ms");
    std::vector<double> hundred;
    // Filled from high to low, so the summary has to sort. The index is the fraction times n - 1,
    // cut down: 0.95 * 99 = 94.05 gives index 94, which holds 95.
    for (int i = 100; i >= 1; --i) {
        hundred.push_back(i);
    }
    EXPECT_EQ(perfSummary(hundred), "n=100 p50=50.0 p95=95.0 p99=99.0 max=100.0 ms");
    std::vector<double> many(480);
    for (int i = 0; i < 480; ++i) {
        many[static_cast<size_t>(i)] = i;
    }
    // Each value equals its own index, so the result shows the indexes directly: 0.5 * 479 = 239.5
    // becomes 239.
    EXPECT_EQ(perfSummary(many), "n=480 p50=239.0 p95=455.0 p99=474.0 max=479.0 ms");
}

TEST(PerfRecorder, ReportCountsLateFramesMissedVsyncsAndRatesInTheCLocale) {
    qor_test::CommaLocale comma;
    qor_app::checks::PerfSamples samples;
    // 100 Hz: 10 ms a period; gaps of 10, 14 (not late), 26 (late, 2 missed) and 24 (late, 1 missed).
    samples.vsyncs = {0.0, 0.010, 0.024, 0.050, 0.074};
    // Times are in seconds and the report in milliseconds. Two frames make one interval of 10 ms,
    // but the rate counts frames: 2 in 1.0 s is 2.0 fps.
    samples.mapFrames = {0.100, 0.110};
    samples.mapEncode = {0.002, 0.004};
    // The passes add up to 40 ms within one second. Their median is the lower one, as index 0.5 is
    // cut to 0.
    samples.busy = {0.010, 0.030};
    samples.modelChanges = 3;
    samples.cpuNanoseconds = 250000000;
    std::string report = qor_app::checks::perfReport("idle", 1.0, 100, samples);
    // The 26 ms gap is 2.6 periods, nearest to 3, so two refreshes were missed; 24 ms is nearest
    // to 2, so one was. Together they give the 3 in the first line of figures.
    EXPECT_EQ(report,
              "[idle] 1.0 s, display 100 Hz\n"
              "  display frames: n=4 p50=14.0 p95=24.0 p99=24.0 max=26.0 ms; late 2, missed vsyncs 3\n"
              "  map frames:     n=1 p50=10.0 p95=10.0 p99=10.0 max=10.0 ms, 2.0 fps\n"
              "  map encode:     n=2 p50=2.0 p95=2.0 p99=2.0 max=4.0 ms\n"
              "  model changes:  3.0/s\n"
              "  main thread busy: 40 ms/s; passes n=2 p50=10.0 p95=10.0 p99=10.0 max=30.0 ms\n"
              "  main thread CPU: 250 ms/s");
}

TEST(PerfRecorder, AnEmptyPhaseStillGivesAllSevenLines) {
    qor_app::checks::PerfSamples samples;
    samples.vsyncs = {1.0};  // one refresh: no interval
    // A single frame has no interval, and the rate is then 0.0 and not one frame over two seconds,
    // 0.5.
    samples.mapFrames = {2.0};
    std::string report = qor_app::checks::perfReport("empty", 2.0, 0, samples);
    EXPECT_EQ(report,
              "[empty] 2.0 s, display 0 Hz\n"
              "  display frames: none; late 0, missed vsyncs 0\n"
              "  map frames:     none, 0.0 fps\n"
              "  map encode:     none\n"
              "  model changes:  0.0/s\n"
              "  main thread busy: 0 ms/s; passes none\n"
              "  main thread CPU: 0 ms/s");
}

TEST(PerfRecorder, OnlyEventsWhileRecordingCountAndAnOpenPassIsDropped) {
    qor_app::checks::PerfRecorder recorder;
    // Events before the start leave no trace, so the counts below come only from the recorded
    // phase.
    recorder.vsync();
    recorder.mapFrame(0.5);
    EXPECT_TRUE(recorder.samples().vsyncs.empty());
    recorder.start();
    recorder.vsync();
    recorder.mapFrame(0.5);
    recorder.countModelChange();
    std::string report = recorder.stop("phase", 1.0, 60);
    EXPECT_EQ(recorder.samples().vsyncs.size(), 1u);
    // The argument of a map frame is its encode time, kept unchanged in seconds.
    EXPECT_EQ(recorder.samples().mapEncode, (std::vector<double>{0.5}));
    EXPECT_NE(report.find("  model changes:  1.0/s\n"), std::string::npos) << report;
    recorder.vsync();
    EXPECT_EQ(recorder.samples().vsyncs.size(), 1u);
    // Samples stay readable after a stop and are cleared by the next start, so a caller must read
    // them before recording again.
    recorder.start();
    EXPECT_EQ(recorder.samples().modelChanges, 0);
}

}  // namespace
