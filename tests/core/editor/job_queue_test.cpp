#include "core/editor/job_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor/steady_clock.h"

namespace {

using namespace qor_editor;

std::string kindOf(const Job& job) {
    static const char* const names[] = {"OpenGame",      "OpenModel", "PlayAnimation",       "OpenMap",
                                        "Continue",      "Models",    "Edit",                "Swatches",
                                        "Save",          "ListMaps",  "Play",                "ReadLog"};
    return names[job.index()];
}

std::vector<std::string> kinds(const JobQueue& queue) {
    std::vector<std::string> out;
    for (const Job& job : queue.jobs()) {
        out.push_back(kindOf(job));
    }
    return out;
}

std::string take(JobQueue& queue, const JobQueue::Hooks& hooks = {}) {
    auto job = queue.takeWorking(hooks);
    return job ? kindOf(*job) : "none";
}

TEST(JobQueue, NewerJobsOfAKindSupersedeQueuedOnes) {
    JobQueue queue;
    queue.append(commands::OpenModel{"a", "", ""});
    queue.append(commands::OpenModel{"b", "", ""});
    queue.append(commands::OpenModel{"c", "", ""});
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

TEST(JobQueue, EditsOvertakeModelLoadingButKeepTheirOrder) {
    JobQueue queue;
    queue.queueBeforeModelLoading(jobs::EditMap{});
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Edit"}));

    queue.append(jobs::LoadMapModels{});
    queue.append(jobs::LoadMapModels{});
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
        if (asked) {
            return false;
        }
        asked = true;
        queue.pushFront(jobs::ContinueOpenMap{});
        queue.pushFront(jobs::SaveMapTo{"preview", false, false, ""});
        return true;
    };
    queue.pushFront(jobs::ContinueOpenMap{});
    EXPECT_EQ(take(queue, hooks), "Save");
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Continue"}));
}

TEST(JobQueue, ConsecutiveEditsAreTakenTogether) {
    JobQueue queue;
    queue.append(jobs::EditMap{});
    queue.append(jobs::EditMap{});
    queue.append(jobs::SaveMapTo{});
    queue.append(jobs::EditMap{});
    EXPECT_EQ(take(queue), "Edit");
    int batch = 1;
    while (queue.takeFollowingEdit()) {
        ++batch;
    }
    EXPECT_EQ(batch, 2);
    EXPECT_EQ(kinds(queue), (std::vector<std::string>{"Save", "Edit"}));
}

TEST(TimeSlice, EndsAfterFortyMillisecondsOrFourMebibytesButRunsOneStep) {
    ManualClock clock;
    TimeSlice slice(clock, 40);
    clock.advanceMilliseconds(100);
    EXPECT_FALSE(slice.shouldStop()) << "the first step always runs";
    slice.stepDone();
    EXPECT_TRUE(slice.shouldStop());

    TimeSlice timed(clock, 40);
    timed.stepDone();
    clock.advanceMilliseconds(39);
    EXPECT_FALSE(timed.shouldStop());
    clock.advanceMilliseconds(1);
    EXPECT_TRUE(timed.shouldStop());

    TimeSlice sized(clock, 40);
    sized.stepDone();
    sized.addBytes(TimeSlice::kMaxBytes);
    EXPECT_FALSE(sized.shouldStop());
    sized.addBytes(1);
    EXPECT_TRUE(sized.shouldStop());
}

}  // namespace
