#pragma once

#include <string>
#include <string_view>

#include "core/mapfile/qormap/map_content.h"
#include "core/qsl/syntax_tree.h"
#include "core/triggers/trigger_command.h"
#include "core/triggers/trigger_editor.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// The open map's trigger set together with its canonical text. Both are only
// ever replaced together, and only with a set that prints to a text which
// parses back to an equal set, so every span in the set points into the text
// (the store rows and the check errors rely on that). Never throws for bad
// input: refusals are texts and leave the set as it was.
class MapTriggers {
public:
    explicit MapTriggers(const qsl::FunctionTable& functions);

    MapTriggers(const MapTriggers&) = delete;
    MapTriggers& operator=(const MapTriggers&) = delete;

    void clear();
    // Text that does not parse empties the set; the parse error's description
    // is returned.
    std::string load(std::string_view text);
    // The gate every change passes; empty when taken.
    std::string commit(qsl::TriggerMap candidate);

    const std::string& text() const { return text_; }
    const qsl::TriggerMap& triggerMap() const { return set_; }
    // Top-level comments count as content.
    bool empty() const;

    // One edit on a fresh parse of the text; the stored set changes only when
    // the edit is taken and its result passes the gate.
    TriggerEditResult run(TriggerEdit edit, const PredefinedDefaults& defaults);

    // Exact name, comment entries skipped, first in list order; null for none.
    const qsl::Spanned<qsl::Trigger>* findTrigger(std::string_view name) const;
    std::string triggerText(const qsl::Trigger& trigger) const;

    // Replaces the four trigger tables of a .qormap file's content; the other
    // tables are left alone. Top-level comments are not stored there.
    void writeContent(qor_map::MapContent& content) const;
    std::string readContent(const qor_map::MapContent& content);

private:
    const qsl::FunctionTable& functions_;
    qsl::TriggerMap set_;
    std::string text_;
};

}  // namespace qor_editor
