#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "core/editor/job.h"

namespace qor_editor {

// The core's job queue and the rules that decide which job works next: a
// game, model, map or model-loading job that a newer one of its kind makes
// useless is dropped without work, and the texture swatches wait until
// nothing else does.
class JobQueue {
public:
    struct Hooks {
        // An open in progress was superseded: its state is let go.
        std::function<void()> openingDropped;
        // The open wants its preview first; true when it queued it (and its
        // own continuation behind it) at the front.
        std::function<bool()> previewFirst;
    };

    void append(Job job) { jobs_.push_back(std::move(job)); }
    void pushFront(Job job) { jobs_.push_front(std::move(job)); }
    // Ahead of the run of model-loading jobs at the back, so edits, saves and
    // plays overtake the loading but keep their order among themselves.
    void queueBeforeModelLoading(Job job);

    std::size_t size() const { return jobs_.size(); }
    bool empty() const { return jobs_.empty(); }
    bool onlyModelLoading() const;
    template <class... Kinds>
    bool holds() const {
        for (const Job& job : jobs_) {
            if ((std::holds_alternative<Kinds>(job) || ...)) {
                return true;
            }
        }
        return false;
    }
    const std::deque<Job>& jobs() const { return jobs_; }

    // Takes jobs from the front until one must do its work, dropping or
    // deferring the others by the rules; nothing when none is left.
    std::optional<Job> takeWorking(const Hooks& hooks);
    // The next job when it is a map edit: consecutive edits share one run.
    std::optional<jobs::EditMap> takeFollowingEdit();
    // Takes the job at a position out of the queue (the front is 0).
    Job takeAt(std::size_t index);

private:
    std::deque<Job> jobs_;
};

}  // namespace qor_editor
