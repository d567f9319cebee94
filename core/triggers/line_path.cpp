/*
 * Writes line and argument paths in their slash-separated text form. ArgumentPath::describe starts
 * from the text of its line and appends its own steps, so both forms share one prefix. The words
 * come from tables indexed by the enumerators' values, so each table must keep the order of its
 * enumeration.
 */
#include "core/triggers/line_path.h"

#include <array>
#include <charconv>

namespace qor_editor {

namespace {

constexpr std::array<std::string_view, 3> sectionWords{"events", "conditions", "actions"};
constexpr std::array<std::string_view, 2> branchWords{"then", "else"};
constexpr std::array<std::string_view, 8> argumentStepWords{
    "argument", "key", "variable", "value", "condition", "left", "right", "operand",
};

// The largest 64-bit value has 20 digits, so 24 characters always suffice and the error code of
// to_chars needs no check.
void appendNumber(std::string& out, uint64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

}  // namespace

std::string_view sectionWord(TriggerSection section) {
    // A value cast from outside the enumeration makes at() throw instead of reading past the
    // table.
    return sectionWords.at(static_cast<std::size_t>(section));
}

std::string_view branchWord(IfBranch branch) {
    return branchWords.at(static_cast<std::size_t>(branch));
}

std::string_view argumentStepWord(ArgumentStepKind kind) {
    return argumentStepWords.at(static_cast<std::size_t>(kind));
}

bool argumentStepTakesIndex(ArgumentStepKind kind) {
    return kind == ArgumentStepKind::argument || kind == ArgumentStepKind::key;
}

std::string LinePath::describe() const {
    std::string out(sectionWord(section));
    out += '/';
    appendNumber(out, index);
    // Section actions, index 0 and one step into the else branch at index 2 give
    // "actions/0/else/2", for which lineIndex returns 2.
    for (const BlockStep& step : steps) {
        out += '/';
        out += branchWord(step.branch);
        out += '/';
        appendNumber(out, step.index);
    }
    return out;
}

uint64_t LinePath::lineIndex() const {
    return steps.empty() ? index : steps.back().index;
}

std::string ArgumentPath::describe() const {
    std::string out = line.describe();
    for (const ArgumentStep& step : steps) {
        out += '/';
        out += argumentStepWord(step.kind);
        // A key step with index 1 adds "/key/1", while a left step adds just "/left".
        if (argumentStepTakesIndex(step.kind)) {
            out += '/';
            appendNumber(out, step.index);
        }
    }
    return out;
}

}  // namespace qor_editor
