// Script lists of any chunk file: the lenient reader must record every broken
// part and never fail outside a broken file or top-level header.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/mapfile/script_reader.h"
#include "core/mapfile/script_texts.h"

namespace {

// Builds the text of each condition and action line and drops it, since only getting through
// matters. False actions use the same line kind as actions.
void render(const qor_editor::Script& script) {
    for (const auto& clause : script.orClauses) {
        for (const auto& line : clause.conditions) {
            (void)qor_editor::scriptLineText(line, qor_editor::ScriptLineKind::condition);
        }
    }
    for (const auto& line : script.actions) {
        (void)qor_editor::scriptLineText(line, qor_editor::ScriptLineKind::action);
    }
    for (const auto& line : script.falseActions) {
        (void)qor_editor::scriptLineText(line, qor_editor::ScriptLineKind::action);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        // The parse finishes before any line is rendered, so a ChunkError from it leaves nothing
        // rendered. No other exception type is caught; one would escape and fail the run.
        const qor_editor::MapScripts scripts = qor_editor::parseScriptLists(bytes);
        for (const auto& list : scripts.lists) {
            for (const auto& item : list.items) {
                // Group members go straight to render, so the walk goes one level deep and needs
                // no recursion. An item of neither kind is passed over.
                if (const auto* script = std::get_if<qor_editor::Script>(&item)) {
                    render(*script);
                } else if (const auto* group = std::get_if<qor_editor::ScriptGroup>(&item)) {
                    for (const auto& member : group->scripts) {
                        render(member);
                    }
                }
            }
        }
    } catch (const qor_editor::ChunkError&) {
    }
    return 0;
}
