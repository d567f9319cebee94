// What the window learns of refused edits that the store cannot show: the
// store that cannot record an edit cannot record the core's note on it
// either. The core says its note itself, as GET /state does; a refusal met
// here tells the fields that sent the work to show the map's values again.

#include "main/shell/editor_model.h"

namespace qor_app {

EditorModel::Note EditorModel::note() const {
    if (coreNote_) {
        return {coreNote_->text, coreNote_->kind};
    }
    return {mapEditor_.note, mapEditor_.noteKind};
}

void EditorModel::followReply(const std::string& reply, std::int64_t noteSerial, std::uint64_t refusals) {
    if (storeFailure_.empty()) {
        return;  // the store shows the core's note on the line, if any
    }
    if (refusals != refusals_ && !refusal_.text.empty()) {
        return;  // the batch behind the line said why already, maybe in the work's own words
    }
    if (reply.empty() || reply == "error:store_write") {
        // Taken and then taken back, or refused, because the store cannot
        // be written: nothing of it stays, and its note went with it.
        setRefusal("error: " + storeFailure_, true);
    } else if (mapEditor_.noteSerial == noteSerial) {
        // Refused for a reason of its own, whose note the store did not take.
        setRefusal(reply, false);
    }
}

void EditorModel::setRefusal(std::string text, bool unrecorded) {
    refusal_.text = std::move(text);
    refusal_.unrecorded = unrecorded;
    ++refusals_;
    emit refusalChanged();
}

void EditorModel::clearRefusal() {
    if (refusal_.text.empty()) {
        return;
    }
    refusal_.text.clear();
    refusal_.unrecorded = false;
    emit refusalChanged();
}

}  // namespace qor_app
