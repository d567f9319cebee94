/*
 * Makes a new map's bytes and parses them, either in the caller or on one thread at a time behind
 * a future. start begins a build, ready looks at it and take ends it; take needs a started build
 * and leaves the future empty.
 */
#include "core/editor/new_map_thread.h"

#include <chrono>
#include <exception>

#include "core/document/new_map_builder.h"

namespace qor_editor {

BuiltNewMap buildNewMap(const NewMap& job, const NewMapGameData& gameData) {
    BuiltNewMap built;
    std::string bytes;
    try {
        bytes = NewMapBuilder::build(job, gameData, built.error);
    } catch (const std::exception& failure) {
        built.error = failure.what();
        if (built.error.empty()) {
            built.error = "the new map cannot be written";
        }
        return built;
    }
    if (built.error.empty()) {
        built.map = parseMapBytes(bytes);
    }
    return built;
}

bool NewMapThread::worthAThread(const NewMap& job) {
    const int64_t side = int64_t{job.border} * 2;
    // The border counts on both sides: 300 x 300 with border 30 is 360 x 360 = 129600 cells, under
    // the limit of 131072, so it needs no thread.
    return (int64_t{job.width} + side) * (int64_t{job.height} + side) > kThreadCells;
}

void NewMapThread::start(const NewMap& job, const NewMapGameData& gameData) {
    if (result_.valid()) {
        result_.wait();
    }
    job_ = job;
    gameData_ = gameData;
    result_ = std::async(std::launch::async, [job, gameData] { return buildNewMap(job, gameData); });
}

bool NewMapThread::ready() const {
    // A short look rather than none, so an update loop waiting on it does
    // not spin.
    return result_.valid() && result_.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready;
}

BuiltNewMap NewMapThread::take() { return result_.get(); }

}  // namespace qor_editor
