/*
 * Orders the queued jobs and picks the next one to work, keeping with each job the line it belongs
 * to. takeWorking pops from the front and judges each job by what is still queued behind it, so a
 * newer open outdates older ones without either being marked. The current line is set as a job is
 * taken, and later appends inherit it. takeFollowingEdit is meant to come after takeWorking, since
 * it adds to the run that one began.
 */
#include "core/editor/job_queue.h"

namespace qor_editor {

namespace {

using commands::OpenGame;
using commands::OpenMap;
using commands::OpenModel;
using commands::PlayAnimation;

}  // namespace

// Walks back from the end over loading jobs only: with an edit and two loads queued, the new job
// lands between the edit and the first load. A load further forward, with other work behind it, is
// not overtaken.
void JobQueue::queueBeforeModelLoading(Job job) {
    auto at = jobs_.end();
    while (at != jobs_.begin() && std::holds_alternative<jobs::LoadMapModels>((at - 1)->job)) {
        --at;
    }
    jobs_.insert(at, Entry{std::move(job), line_});
}

bool JobQueue::onlyModelLoading() const {
    for (const Entry& entry : jobs_) {
        if (!std::holds_alternative<jobs::LoadMapModels>(entry.job)) {
            return false;
        }
    }
    return true;
}

std::optional<Job> JobQueue::takeWorking(const Hooks& hooks) {
    while (!jobs_.empty()) {
        Entry entry = std::move(jobs_.front());
        jobs_.pop_front();
        Job& job = entry.job;
        // What the hooks queue is this job's work.
        line_ = entry.line;

        // "Still queued" means anywhere behind the job just taken out.
        bool dropped = std::visit(
            [&](const auto& kind) -> bool {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, OpenModel>) {
                    return holds<OpenGame, OpenModel>();
                } else if constexpr (std::is_same_v<Kind, PlayAnimation>) {
                    return holds<OpenGame, OpenModel, PlayAnimation>();
                } else if constexpr (std::is_same_v<Kind, OpenMap> || std::is_same_v<Kind, NewMap> ||
                                     std::is_same_v<Kind, jobs::LoadMapModels>) {
                    // A second model-loading job does not outdate the first; only a newer game or
                    // map does.
                    return holds<OpenGame, OpenMap, NewMap>();
                } else if constexpr (std::is_same_v<Kind, jobs::ContinueOpenMap>) {
                    if (holds<OpenGame, OpenMap, NewMap>()) {
                        // Told while the open it goes on with is still known.
                        if (hooks.superseded) {
                            hooks.superseded(job, entry.line);
                        }
                        if (hooks.openingDropped) {
                            hooks.openingDropped();
                        }
                        return true;
                    }
                    return false;
                } else if constexpr (std::is_same_v<Kind, jobs::ReadTextureSwatches>) {
                    if (!jobs_.empty()) {
                        jobs_.push_back(Entry{jobs::ReadTextureSwatches{}, entry.line});
                        return true;
                    }
                    return false;
                } else {
                    return false;
                }
            },
            job);
        if (dropped) {
            // Swatches were merely moved to the back, and a dropped continuation has already been
            // told above, so telling it here would report it twice.
            if (hooks.superseded && !std::holds_alternative<jobs::ReadTextureSwatches>(job) &&
                !std::holds_alternative<jobs::LoadMapModels>(job) &&
                !std::holds_alternative<jobs::ContinueOpenMap>(job)) {
                hooks.superseded(job, entry.line);
            }
            continue;
        }
        // When the hook returns true, it has queued a continuation of its own, so the one held
        // here is let go.
        if (std::holds_alternative<jobs::ContinueOpenMap>(job) && hooks.previewFirst && hooks.previewFirst()) {
            // The preview now waits at the front and this continuation behind
            // it; this update's work is the preview.
            return takeWorking(hooks);
        }
        // Starts a new run: runLines_ now holds this job's line alone, or nothing if it has none.
        setLine(std::move(entry.line));
        return std::move(job);
    }
    setLine(nullptr);
    return std::nullopt;
}

void JobQueue::setLine(LineTag line) {
    line_ = std::move(line);
    runLines_.clear();
    if (line_) {
        runLines_.push_back(line_);
    }
}

std::optional<jobs::EditMap> JobQueue::takeFollowingEdit() {
    if (jobs_.empty() || !std::holds_alternative<jobs::EditMap>(jobs_.front().job)) {
        return std::nullopt;
    }
    jobs::EditMap edit = std::get<jobs::EditMap>(std::move(jobs_.front().job));
    // Line and edit are both moved out before the pop destroys the entry. After a job of line A,
    // an edit of line B makes B current while runLines_ holds A and B.
    line_ = std::move(jobs_.front().line);
    jobs_.pop_front();
    if (line_) {
        runLines_.push_back(line_);
    }
    return edit;
}

// The index must be below size(). The other jobs keep their order: index 2 of a, b, c gives c, a,
// b.
void JobQueue::bringToFront(std::size_t index) {
    auto at = jobs_.begin() + static_cast<std::ptrdiff_t>(index);
    Entry entry = std::move(*at);
    jobs_.erase(at);
    jobs_.push_front(std::move(entry));
}

}  // namespace qor_editor
