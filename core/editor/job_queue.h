#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/agent/editor_control.h"
#include "core/editor/job.h"

namespace qor_editor {

// The command line a job does the work of, none for the core's own work.
using LineTag = std::shared_ptr<agent::LineWork>;

// The core's job queue and the rules that decide which job works next: a
// game, model, map or model-loading job that a newer one of its kind makes
// useless is dropped without work, and the texture swatches wait until
// nothing else does. Each job belongs to the line whose work was running
// when it was queued: a line's own jobs, and the work they queue in turn.
class JobQueue {
public:
    struct Hooks {
        // An open in progress was superseded: its state is let go.
        std::function<void()> openingDropped;
        // The open wants its preview first; true when it queued it (and its
        // own continuation behind it) at the front.
        std::function<bool()> previewFirst;
        // An open or a preview was dropped for a newer one queued behind it:
        // its line's work will never be done.
        std::function<void(const Job&, const LineTag&)> superseded;
    };

    void append(Job job) { jobs_.push_back(Entry{std::move(job), line_}); }
    void pushFront(Job job) { jobs_.push_front(Entry{std::move(job), line_}); }
    // Ahead of the run of model-loading jobs at the back, so edits, saves and
    // plays overtake the loading but keep their order among themselves.
    void queueBeforeModelLoading(Job job);

    std::size_t size() const { return jobs_.size(); }
    bool empty() const { return jobs_.empty(); }
    bool onlyModelLoading() const;
    template <class... Kinds>
    bool holds() const {
        for (const Entry& entry : jobs_) {
            if ((std::holds_alternative<Kinds>(entry.job) || ...)) {
                return true;
            }
        }
        return false;
    }
    // Drops every queued job of a kind.
    template <class Kind>
    void removeAll() {
        std::erase_if(jobs_, [](const Entry& entry) { return std::holds_alternative<Kind>(entry.job); });
    }
    // The job at a position (the front is 0).
    const Job& at(std::size_t index) const { return jobs_[index].job; }

    // The line whose work runs now: jobs queued meanwhile are its work.
    const LineTag& line() const { return line_; }
    // The work of that line alone runs now (none: the core's own).
    void setLine(LineTag line);
    // The lines whose work runs now: a job's, and those of the edits taken
    // with it into its run, each the line of its own.
    const std::vector<LineTag>& runLines() const { return runLines_; }

    // Takes jobs from the front until one must do its work, dropping or
    // deferring the others by the rules; nothing when none is left. The job
    // taken is the work running now, of its own line.
    std::optional<Job> takeWorking(const Hooks& hooks);
    // The next job when it is a map edit: consecutive edits share one run.
    // The edit taken is the work running now.
    std::optional<jobs::EditMap> takeFollowingEdit();
    // Moves the job at a position to the front, its line with it.
    void bringToFront(std::size_t index);

private:
    struct Entry {
        Job job;
        LineTag line;
    };
    std::deque<Entry> jobs_;
    LineTag line_;
    std::vector<LineTag> runLines_;
};

}  // namespace qor_editor
