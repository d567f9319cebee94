/*
 * Drives the editor's job queue and its time slices by hand, one call at a time, and compares what
 * comes out with what stays behind. Jobs are queued at the back, at the front or ahead of model
 * loading, and takeWorking applies the superseding rules when it hands one out. Its hooks call
 * back into the test, which may change the queue in the middle of a take. A line set on the queue
 * tags the jobs queued after it. The slice tests move a manual clock between steps, so their
 * millisecond counts are exact.
 */
#include "core/editor/job_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/editor/steady_clock.h"

namespace {

using namespace qor_editor;

// By type, so the names stay right wherever a kind sits in the variant.
std::string kindOf(const Job& job) {
    return std::visit(
        [](const auto& kind) -> std::string {
            using Kind = std::decay_t<decltype(kind)>;
            // The visitor gets a const reference; without decay_t the deduced type would keep the
            // const and the reference, match no kind, and make each job "Other".
            if constexpr (std::is_same_v<Kind, commands::OpenGame>) {
                return "OpenGame";
            } else if constexpr (std::is_same_v<Kind, commands::OpenModel>) {
                return "OpenModel";
            } else if constexpr (std::is_same_v<Kind, commands::PlayAnimation>) {
                return "PlayAnimation";
            } else if constexpr (std::is_same_v<Kind, commands::OpenMap>) {
                return "OpenMap";
            } else if constexpr (std::is_same_v<Kind, NewMap>) {
                return "NewMap";
            } else if constexpr (std::is_same_v<Kind, jobs::ContinueOpenMap>) {
                return "Continue";
            } else if constexpr (std::is_same_v<Kind, jobs::LoadMapModels>) {
                return "Models";
            } else if constexpr (std::is_same_v<Kind, jobs::EditMap>) {
                return "Edit";
            } else if constexpr (std::is_same_v<Kind, jobs::ReadTextureSwatches>) {
                return "Swatches";
            } else if constexpr (std::is_same_v<Kind, jobs::SaveMapTo>) {
                return "Save";
            } else if constexpr (std::is_same_v<Kind, jobs::ListMaps>) {
                return "ListMaps";
            } else if constexpr (std::is_same_v<Kind, commands::PlayMap>) {
                return "Play";
            } else if constexpr (std::is_same_v<Kind, commands::ReadPlayLog>) {
                return "ReadLog";
            } else {
                return "Other";
            }
        },
        job);
}

// Looks without taking, so no superseding rule is applied: jobs that a later take would drop are
// still listed.
std::vector<std::string> kinds(const JobQueue& queue) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        out.push_back(kindOf(queue.at(i)));
    }
    return out;
}

// Makes one takeWorking call and keeps just the kind; tests that need a job's contents call
// takeWorking themselves.
std::string take(JobQueue& queue, const JobQueue::Hooks& hooks = {}) {
    auto job = queue.takeWorking(hooks);
    return job ? kindOf(*job) : "none";
}

TEST(JobQueue, NewerJobsOfAKindSupersedeQueuedOnes) {
    JobQueue queue;
    queue.append(commands::OpenModel{"a", "", ""});
    queue.append(commands::OpenModel{"b", "", ""});
    queue.append(commands::OpenModel{"c", "", ""});
    // One take drops "a" and "b" for good rather than putting them off, which is why the queue is
    // empty afterwards.
    auto job = queue.takeWorking({});
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(std::get<commands::OpenModel>(*job).model, "c");
    EXPECT_TRUE(queue.empty());

    queue.append(commands::OpenMap{"one"});
    queue.append(commands::OpenMap{"two"});
    job = queue.takeWorking({});
    EXPECT_EQ(std::get<commands::OpenMap>(*job).path, "two");

    // A game open supersedes the model, animation and map work behind which it waits.
    queue.append(commands::PlayAnimation{"x"});
    queue.append(jobs::LoadMapModels{});
    queue.append(commands::OpenGame{"/zh", std::nullopt});
    EXPECT_EQ(take(queue), "OpenGame");
    EXPECT_TRUE(queue.empty());

    // A game open itself is never dropped.
    queue.append(commands::OpenGame{"/a", std::nullopt});
    queue.append(commands::OpenGame{"/b", std::nullopt});
    EXPECT_EQ(take(queue), "OpenGame");
    EXPECT_EQ(queue.size(), 1u);
}

TEST(JobQueue, NewMapsAndOpensSupersedeEachOther) {
    struct Case {
        const char* what;
        void (*fill)(JobQueue&);
        std::string works;
        // Two new maps have the same kind, so the name has to tell which of them was taken.
        std::string name;  // of the new map that works, if one does
    };
    const std::vector<Case> cases = {
        {"new map behind a new map",
         [](JobQueue& q) {
             q.append(NewMap{.name = "a"});
             q.append(NewMap{.name = "b"});
         },
         "NewMap", "b"},
        {"open behind a new map",
         [](JobQueue& q) {
             q.append(NewMap{.name = "a"});
             q.append(commands::OpenMap{"p"});
         },
         "OpenMap", ""},
        {"new map behind an open",
         [](JobQueue& q) {
             q.append(commands::OpenMap{"p"});
             q.append(NewMap{.name = "b"});
         },
         "NewMap", "b"},
        {"game behind a new map",
         [](JobQueue& q) {
             q.append(NewMap{.name = "a"});
             q.append(commands::OpenGame{"/zh", std::nullopt});
         },
         "OpenGame", ""},
        {"model loading before a new map",
         [](JobQueue& q) {
             q.append(jobs::LoadMapModels{});
             q.append(NewMap{.name = "b"});
         },
         "NewMap", "b"},
        {"a new map is not dropped for an edit",
         [](JobQueue& q) {
             q.append(NewMap{.name = "a"});
             q.append(jobs::EditMap{});
         },
         "NewMap", "a"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        JobQueue queue;
        row.fill(queue);
        auto job = queue.takeWorking({});
        ASSERT_TRUE(job.has_value());
        EXPECT_EQ(kindOf(*job), row.works);
        // Rows that end in an open give a null pointer here, so their empty name is not compared.
        if (auto* made = std::get_if<NewMap>(&*job)) {
            EXPECT_EQ(made->name, row.name);
        }
    }

    JobQueue queue;
    int dropped = 0;
    JobQueue::Hooks hooks;
    hooks.openingDropped = [&] { ++dropped; };
    queue.pushFront(jobs::ContinueOpenMap{});
    // The new map drops the half-done open, and the hook must hear of that exactly once to let go
    // of its state.
    queue.append(NewMap{.name = "next"});
    EXPECT_EQ(take(queue, hooks), "NewMap");
    EXPECT_EQ(dropped, 1);
}

TEST(JobQueue, EditsOvertakeModelLoadingButKeepTheirOrder) {
    JobQueue queue;
    queue.queueBeforeModelLoading(jobs::EditMap{});
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Edit"}));

    queue.append(jobs::LoadMapModels{});
    queue.append(jobs::LoadMapModels{});
    // Each job goes in just ahead of the first model loading, behind what already waits there.
    // Putting them at the very front would give Play, Save, Edit and so save before the edit.
    queue.queueBeforeModelLoading(jobs::SaveMapTo{});
    queue.queueBeforeModelLoading(commands::PlayMap{});
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Edit", "Save", "Play", "Models", "Models"}));

    JobQueue onlyModels;
    onlyModels.append(jobs::LoadMapModels{});
    onlyModels.queueBeforeModelLoading(jobs::EditMap{});
    EXPECT_EQ(kinds(onlyModels), (std::vector<std::string>{"Edit", "Models"}));
}

TEST(JobQueue, SwatchesWaitUntilNothingElseIsQueued) {
    JobQueue queue;
    queue.append(jobs::ReadTextureSwatches{});
    queue.append(commands::OpenModel{"m", "", ""});
    // The swatches were queued first, yet go back behind the model; they come out once they are
    // alone.
    EXPECT_EQ(take(queue), "OpenModel");
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Swatches"}));
    EXPECT_EQ(take(queue), "Swatches");
}

TEST(JobQueue, ASupersededOpenLetsGoOfItsState) {
    JobQueue queue;
    int dropped = 0;
    JobQueue::Hooks hooks;
    hooks.openingDropped = [&] { ++dropped; };
    queue.pushFront(jobs::ContinueOpenMap{});
    queue.append(commands::OpenMap{"next"});
    EXPECT_EQ(take(queue, hooks), "OpenMap");
    EXPECT_EQ(dropped, 1);
}

TEST(JobQueue, APreviewFirstRunsInTheSameUpdate) {
    JobQueue queue;
    JobQueue::Hooks hooks;
    bool asked = false;
    hooks.previewFirst = [&] {
        // After a true answer the take starts over and may ask again; without this flag the hook
        // would keep queueing the same two jobs.
        if (asked) {
            return false;
        }
        asked = true;
        queue.pushFront(jobs::ContinueOpenMap{});
        // Pushed last, so it lands ahead of the continuation: the same take returns the save and
        // leaves the open waiting.
        queue.pushFront(jobs::SaveMapTo{"preview", false, false, "", {}});
        return true;
    };
    queue.pushFront(jobs::ContinueOpenMap{});
    EXPECT_EQ(take(queue, hooks), "Save");
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Continue"}));
}

// A job is the work of the line that ran when it was queued, and keeps that
// line wherever the rules move it; the work it queues in turn is its line's.
TEST(JobQueue, EachJobKeepsTheLineItWasQueuedFor) {
    JobQueue queue;
    const LineTag open = std::make_shared<agent::LineWork>();
    const LineTag preview = std::make_shared<agent::LineWork>();
    const LineTag swatches = std::make_shared<agent::LineWork>();
    queue.setLine(open);
    queue.append(jobs::ContinueOpenMap{});
    queue.setLine(swatches);
    queue.append(jobs::ReadTextureSwatches{});
    queue.setLine(preview);
    queue.append(commands::OpenModel{"a", "", ""});
    // With the line cleared, what line() gives after a take must come from the job taken, not from
    // the last setLine.
    queue.setLine(nullptr);

    JobQueue::Hooks hooks;
    bool asked = false;
    hooks.previewFirst = [&] {
        if (asked) {
            return false;
        }
        asked = true;
        EXPECT_EQ(queue.line(), open) << "the hook runs as the open's work";
        queue.pushFront(jobs::ContinueOpenMap{});
        // The open is already out, so after the push the queue holds Continue, Swatches,
        // OpenModel. Index 2 is the model, and moving it gives OpenModel, Continue, Swatches, the
        // order of the takes below.
        queue.bringToFront(2);
        return true;
    };
    EXPECT_EQ(take(queue, hooks), "OpenModel");
    EXPECT_EQ(queue.line(), preview);
    // The open was taken out and put back within this take, so its line does not count as run.
    EXPECT_EQ(queue.runLines(), std::vector<LineTag>{preview});
    EXPECT_EQ(take(queue, hooks), "Continue");
    EXPECT_EQ(queue.line(), open) << "the continuation the hook queued";
    EXPECT_EQ(take(queue, hooks), "Swatches");
    EXPECT_EQ(queue.line(), swatches);
    EXPECT_EQ(take(queue, hooks), "none");
    // An empty take also clears the line and the run, so later work is not put down to the
    // swatches.
    EXPECT_EQ(queue.line(), nullptr);
    EXPECT_TRUE(queue.runLines().empty());

    // Edits taken together: each is the work of its own line, the run's all.
    const LineTag first = std::make_shared<agent::LineWork>();
    const LineTag second = std::make_shared<agent::LineWork>();
    queue.setLine(first);
    queue.append(jobs::EditMap{});
    queue.setLine(second);
    queue.append(jobs::EditMap{});
    queue.setLine(nullptr);
    EXPECT_EQ(take(queue), "Edit");
    EXPECT_EQ(queue.line(), first);
    ASSERT_TRUE(queue.takeFollowingEdit());
    // The current line moves on with each edit, while runLines gathers the lines of the whole run
    // in order.
    EXPECT_EQ(queue.line(), second);
    EXPECT_EQ(queue.runLines(), (std::vector<LineTag>{first, second}));

    // Swatches put back behind other work stay their line's.
    queue.setLine(swatches);
    queue.append(jobs::ReadTextureSwatches{});
    queue.setLine(first);
    queue.append(jobs::EditMap{});
    EXPECT_EQ(take(queue), "Edit");
    EXPECT_EQ(take(queue), "Swatches");
    EXPECT_EQ(queue.line(), swatches);
}

TEST(JobQueue, ConsecutiveEditsAreTakenTogether) {
    JobQueue queue;
    queue.append(jobs::EditMap{});
    queue.append(jobs::EditMap{});
    queue.append(jobs::SaveMapTo{});
    queue.append(jobs::EditMap{});
    EXPECT_EQ(take(queue), "Edit");
    int batch = 1;
    // Stops at the save although another edit waits behind it; taking that one early would put its
    // change into a save queued before it. The count starts at 1 for the edit already taken.
    while (queue.takeFollowingEdit()) {
        ++batch;
    }
    EXPECT_EQ(batch, 2);
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Save", "Edit"}));
}

TEST(TimeSlice, EndsBeforeAStepThatWouldPassFortyMillisecondsOrAfterFourMebibytesButRunsOneStep) {
    ManualClock clock;
    TimeSlice slice(clock, 40);
    clock.advanceMilliseconds(100);
    EXPECT_FALSE(slice.shouldStop()) << "the first step always runs";
    slice.stepDone();
    EXPECT_TRUE(slice.shouldStop());

    // Steps of 1 ms: the one that would reach 40 ms waits.
    TimeSlice timed(clock, 40);
    int steps = 0;
    // After n steps n ms are gone and the next is expected to take 1 more, so it stops once n + 1
    // reaches 40, at 39. The bound of 100 keeps a slice that never stops from hanging the test.
    while (!timed.shouldStop() && steps < 100) {
        clock.advanceMilliseconds(1);
        timed.stepDone();
        ++steps;
    }
    EXPECT_EQ(steps, 39);

    TimeSlice sized(clock, 40);
    // A slice without a finished step never stops, so one is needed before the byte limit can
    // show. The clock stands still, which leaves the bytes as the only cause; exactly kMaxBytes is
    // still allowed.
    sized.stepDone();
    sized.addBytes(TimeSlice::kMaxBytes);
    EXPECT_FALSE(sized.shouldStop());
    sized.addBytes(1);
    EXPECT_TRUE(sized.shouldStop());

    // The next step is taken to be as long as the slice's longest so far.
    struct Case {
        const char* what;
        std::vector<int64_t> steps;
        bool stops;
    };
    // Time gone plus the longest step is held against 40: 34 + 20 = 54 and 29 + 19 = 48 stop, 27 +
    // 9 = 36 goes on.
    const std::vector<Case> cases = {
        {"34 ms gone, steps of up to 20 ms", {2, 12, 20}, true},
        {"29 ms gone, steps of up to 19 ms", {10, 19}, true},
        {"27 ms gone, steps of up to 9 ms", {9, 9, 9}, false},
        {"a step alone longer than the slice", {45}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeSlice predicted(clock, 40);
        bool stopped = false;
        for (int64_t ms : c.steps) {
            ASSERT_FALSE(stopped) << "stopped early";
            stopped = predicted.shouldStop();
            clock.advanceMilliseconds(ms);
            predicted.stepDone();
        }
        EXPECT_EQ(predicted.shouldStop(), c.stops);
    }
    // Work done before a slice that began earlier is no step to expect again.
    TimeSlice began(clock, 40, clock.nanoseconds() - 30 * 1000000);
    EXPECT_FALSE(began.shouldStop());
    clock.advanceMilliseconds(2);
    // The step counts as 2 ms, so 32 + 2 = 34 stays below 40. Measured from the slice's start it
    // would count as 32 ms, and 32 + 32 would stop the slice.
    began.stepDone();
    EXPECT_FALSE(began.shouldStop()) << "32 ms gone, steps of up to 2 ms";
}

TEST(TimeSlice, KeepsTimeForItsCommitAsLongAsTheRecentCommitsTook) {
    ManualClock clock;
    // Steps of 1 ms: with 10 ms kept, the one that would reach 30 ms waits.
    TimeSlice kept(clock, 40);
    // Given in nanoseconds, unlike the slice's length in milliseconds. It leaves 40 - 10 = 30 ms
    // for steps, so the loop ends at 29.
    kept.keepForCommit(10 * 1000000);
    int steps = 0;
    while (!kept.shouldStop() && steps < 100) {
        clock.advanceMilliseconds(1);
        kept.stepDone();
        ++steps;
    }
    EXPECT_EQ(steps, 29);
    TimeSlice whole(clock, 40);
    whole.keepForCommit(50 * 1000000);
    EXPECT_FALSE(whole.shouldStop()) << "a commit longer than the slice still lets one step run";

    struct Case {
        const char* what;
        std::vector<int64_t> commits;
        int64_t guess;
    };
    // A longer commit replaces the guess at once; a shorter one moves it to the mean of the two.
    // After 12, a 2 gives (12 + 2) / 2 = 7, then a 1 gives (7 + 1) / 2 = 4.
    const std::vector<Case> cases = {
        {"none yet", {}, 0},
        {"the last one", {3}, 3},
        {"a longer one at once", {2, 12}, 12},
        {"a slow one halves its way down", {12, 2}, 7},
        {"and again", {12, 2, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommitCost cost;
        for (int64_t ms : c.commits) {
            cost.add(ms * 1000000);
        }
        EXPECT_EQ(cost.guess(), c.guess * 1000000);
    }
}

}  // namespace
