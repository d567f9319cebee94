#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/qsl/syntax_tree.h"
#include "core/triggers/expression_typer.h"

namespace qsl {
class FunctionTable;
}

namespace qor_editor {

// One piece of a readable phrase. Plain words have an empty path, type, slot
// and text form and depth 0; the pieces of a slot carry what the app needs to
// open a picker of the right kind on it.
struct PhrasePart {
    std::string text;
    std::string path;       // argument path of the slot, in its text form
    std::string valueType;  // type word of the slot; may be empty
    std::string slot;       // "argument" or "variable"
    std::string textForm;   // canonical text of the slot's whole expression
    int32_t depth = 0;      // 1 for the arguments of the line's own call

    friend bool operator==(const PhrasePart&, const PhrasePart&) = default;
};

// Builds the phrase of one line from the catalogue's phrase templates in one
// pass over the line's tree. Bound by reference; keeps no other state.
class PhraseBuilder {
public:
    struct Slot {
        std::string path;
        std::optional<qsl::ValueType> type;
        std::string kind = "argument";
        int32_t depth = 1;
        std::string textForm;
    };

    PhraseBuilder(const qsl::TriggerMap& set, const qsl::FunctionTable& functions)
        : functions_(functions), typer_(set, functions) {}

    // linePath is the line's own path in its text form ("actions/1/then/0").
    std::vector<PhrasePart> build(const qsl::Event& event, const std::string& linePath) const;
    std::vector<PhrasePart> build(const qsl::Condition& condition, const std::string& linePath) const;
    std::vector<PhrasePart> build(const qsl::Action& action, const std::string& linePath) const;

    // The same words with no slots.
    static std::vector<PhrasePart> plain(const std::vector<PhrasePart>& parts);
    static std::string join(const std::vector<PhrasePart>& parts);

private:
    using Parts = std::vector<PhrasePart>;

    void appendText(Parts& parts, std::string_view words, const Slot* slot) const;
    void appendCall(Parts& parts, const qsl::Call& call, const std::string& prefix, const Slot* enclosing,
                    int32_t depth) const;
    void appendArgument(Parts& parts, const qsl::Expression& expression, Slot slot) const;
    void appendOperand(Parts& parts, qsl::BinaryOperator op, const qsl::Expression& operand,
                       const Slot& enclosing, Slot own) const;
    void appendChild(Parts& parts, const qsl::Expression& expression, const Slot& enclosing, Slot own) const;
    void appendVariable(Parts& parts, const qsl::VariableReference& reference, Slot slot) const;
    std::string canonicalText(const qsl::Expression& expression) const;

    const qsl::FunctionTable& functions_;
    ExpressionTyper typer_;
};

}  // namespace qor_editor
