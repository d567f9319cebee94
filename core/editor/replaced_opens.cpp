// What a line's open comes to when another open takes its place: dropped
// before it ran, or its outcome replaced before its answer was given, its
// answer says so instead of showing the later open's state as its own. And
// an open that drops a map with unsaved edits says so in its answer.

#include "core/editor/editor_core.h"

namespace qor_editor {

namespace {

constexpr std::string_view kReplaced = "Replaced by a later open: ";
constexpr std::string_view kDiscarded = "Discarded the unsaved edits of ";

}  // namespace

void EditorCore::supersede(const LineTag& line, const std::string& target) {
    // A failure of its own says more than what came after it.
    if (!line || line->failure) {
        return;
    }
    agent::WorkFailure failure;
    failure.error = "error:superseded";
    failure.note = std::string(kReplaced) + target;
    failure.superseded = true;
    line->failure = std::move(failure);
}

std::string EditorCore::openTarget(const Job& job) const {
    if (const auto* game = std::get_if<commands::OpenGame>(&job)) {
        return game->gameFolder;
    }
    if (const auto* map = std::get_if<commands::OpenMap>(&job)) {
        return map->path;
    }
    if (const auto* made = std::get_if<NewMap>(&job)) {
        return made->path;
    }
    if (const auto* model = std::get_if<commands::OpenModel>(&job)) {
        return model->model;
    }
    if (const auto* animation = std::get_if<commands::PlayAnimation>(&job)) {
        return animation->animation;
    }
    if (std::holds_alternative<ContinueOpenMap>(job) && opening_) {
        return opening_->path;
    }
    return {};
}

void EditorCore::supersedeEarlierOpens(const Job& job) {
    const LineTag& line = jobs.line();
    if (!line) {
        return;
    }
    // A job waiting at the front for its thread comes round again: it is
    // still the same line's open.
    auto replace = [&](OpenLine& last, bool takesItsPlace) {
        if (last.line && last.line != line) {
            supersede(last.line, last.target);
            last = {};
        }
        if (takesItsPlace) {
            last = OpenLine{line, openTarget(job)};
        }
    };
    if (std::holds_alternative<commands::OpenGame>(job)) {
        // The game takes the map and the model preview with it.
        replace(gameOpenLine_, true);
        replace(mapOpenLine_, false);
        replace(modelOpenLine_, false);
        replace(animationLine_, false);
    } else if (std::holds_alternative<commands::OpenMap>(job) || std::holds_alternative<NewMap>(job)) {
        replace(mapOpenLine_, true);
    } else if (std::holds_alternative<commands::OpenModel>(job)) {
        replace(modelOpenLine_, true);
        replace(animationLine_, false);
    } else if (std::holds_alternative<commands::PlayAnimation>(job)) {
        replace(animationLine_, true);
    }
}

bool EditorCore::unsavedEdits(const MapDocument* document, const MapLayer& mapLayer) {
    return document != nullptr && !(document->atSavedState() && mapLayer.files == mapLayer.savedFiles);
}

std::string EditorCore::discardedEditsNote(const std::string& name) {
    return std::string(kDiscarded) + name;
}

void EditorCore::noteDiscardedEdits(const std::string& name) {
    if (const LineTag& line = jobs.line()) {
        line->discarded = discardedEditsNote(name);
    }
}

}  // namespace qor_editor
