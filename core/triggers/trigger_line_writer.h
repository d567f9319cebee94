#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/error.h"
#include "core/qsl/syntax_tree.h"
#include "core/store/storage.h"
#include "core/triggers/engine_term_help.h"
#include "core/triggers/line_parser.h"
#include "core/triggers/line_path.h"
#include "core/triggers/line_printer.h"
#include "core/triggers/phrase_builder.h"

namespace qor_editor {

// Writes the line rows (and their phrase parts) of one published trigger, in
// the order the trigger editor lists them: a header per block, then its lines.
class LineWriter {
public:
    // Check errors of this trigger, keyed by the line of the set's text; equal
    // lines keep their given order.
    using ErrorsByLine = std::multimap<uint32_t, const qsl::Error*>;
    // Run-time messages of this trigger by line path text.
    using RunErrorsByPath = std::map<std::string, std::string, std::less<>>;

    LineWriter(Storage& store, const qsl::TriggerMap& set, const qsl::FunctionTable& functions,
               int64_t triggerId, const ErrorsByLine& errors, const RunErrorsByPath* runErrors);

    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void write(const qsl::Trigger& trigger);

    // The path of the line that starts on a line of the set's text.
    const std::map<uint32_t, std::string>& pathsByLine() const { return pathsByLine_; }
    const std::map<std::string, int64_t, std::less<>>& idsByPath() const { return idsByPath_; }

private:
    void header(TriggerSection section, std::string_view label, const std::string& path,
                const std::string& addPath, int32_t depth, std::string_view kind);
    void line(const LinePath& path, std::string_view kind, std::string text, std::vector<PhrasePart> parts,
              uint32_t lineNumber, int32_t depth, std::string help, bool enabled);
    void actions(const qsl::TreeList<qsl::Spanned<qsl::Action>>& list, const LinePath* parent,
                 IfBranch branch, int32_t depth);
    void comment(const LinePath& path, const qsl::Comment& comment, uint32_t lineNumber, int32_t depth);

    Storage& store_;
    const qsl::FunctionTable& functions_;
    PhraseBuilder phrases_;
    EngineTermHelp help_;
    LinePrinter printer_;
    LineParser parser_;
    int64_t triggerId_;
    const ErrorsByLine& errors_;
    const RunErrorsByPath* runErrors_;
    int32_t rows_ = 0;
    std::map<uint32_t, std::string> pathsByLine_;
    std::map<std::string, int64_t, std::less<>> idsByPath_;
};

}  // namespace qor_editor
