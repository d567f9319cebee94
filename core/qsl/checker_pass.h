#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/arithmetic.h"
#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/checker.h"
#include "core/qsl/error.h"
#include "core/qsl/syntax_tree.h"

namespace qsl {

class MapNames;

// Ordered: combining two values takes the lower level.
enum class Constness : uint8_t {
    none = 0,      // depends on run-time state
    constant = 1,  // fixed, value unknown to the checker (texts, player(1))
    known = 2,     // folded integer or boolean (booleans are 1 and 0)
};

struct CheckedValue {
    // Absent once the expression produced an error: callers then stay silent
    // about it, so one mistake gives one message.
    std::optional<ValueType> type;
    Constness constness = Constness::none;
    int32_t value = 0;  // only at known
};

// The state of one check. The declaration and statement rules live in
// checker_declarations.cpp, the expression rules in checker_expressions.cpp.
class CheckPass {
public:
    CheckPass(const TriggerMap& map, const CheckOptions& options);
    CheckPass(const CheckPass&) = delete;
    CheckPass& operator=(const CheckPass&) = delete;

    // Leaves the pass without errors.
    std::vector<Error> run();

    // Declarations, triggers, statements.
    void checkCategories();
    void checkVariables();
    void checkPredefinedInitialValues();
    void checkTrigger(const Spanned<Trigger>& trigger);
    void checkActions(const TreeList<Spanned<Action>>& block);
    void checkStatementCall(const Call& call, const SourceSpan& span, FunctionKind expectedKind);

    // Expressions, arguments, names.
    CheckedValue checkExpression(const Expression& expression, const SourceSpan& span, bool everyTypeAllowed);
    CheckedValue checkExpression(const Spanned<Expression>& expression, bool everyTypeAllowed);
    Constness checkArguments(const FunctionEntry& function, const Call& call, const SourceSpan& span,
                             std::array<int32_t, 3>* values);
    void checkName(NameKind kind, const Spanned<Expression>& argument);
    bool isEveryType(const FunctionEntry& function, const Call& call) const;
    static int32_t fold(Builtin builtin, const std::array<int32_t, 3>& values);
    void checkPredefinedKeys(const PredefinedVariableEntry& variable, const VariableReference& reference,
                             const SourceSpan& span, bool keysMustBeConstant);
    CheckedValue checkWrite(const VariableReference& reference, const Spanned<Expression>& value,
                            const SourceSpan& span, bool userVariablesAllowed, bool keysMustBeConstant);

    void report(ErrorKind kind, const SourceSpan& span, std::string message);
    static std::string quote(std::string_view text);
    const Variable* findUserVariable(std::string_view name) const;
    bool hasTrigger(std::string_view name) const;
    bool hasCategory(std::string_view name) const;
    uint8_t responsesOfEvents(const Trigger& trigger) const;

private:
    CheckedValue checkNode(const Expression& whole, const IntegerLiteral& literal, const SourceSpan& span,
                           bool);
    CheckedValue checkNode(const Expression& whole, const BooleanLiteral& literal, const SourceSpan& span,
                           bool);
    CheckedValue checkNode(const Expression& whole, const TextLiteral& literal, const SourceSpan& span, bool);
    CheckedValue checkNode(const Expression& whole, const VariableReference& reference,
                           const SourceSpan& span, bool);
    CheckedValue checkNode(const Expression& whole, const Call& call, const SourceSpan& span,
                           bool everyTypeAllowed);
    CheckedValue checkNode(const Expression& whole, const UnaryOperation& operation, const SourceSpan& span,
                           bool);
    CheckedValue checkNode(const Expression& whole, const BinaryOperation& operation, const SourceSpan& span,
                           bool);
    bool inGame(uint8_t games) const;

    const TriggerMap& map_;
    const FunctionTable& functions_;
    uint8_t game_ = 0;
    const MapNames& names_;
    Printer printer_;
    Arithmetic arithmetic_;
    std::vector<Error> errors_;
    std::optional<std::size_t> currentTrigger_;
    uint8_t eventValues_ = 0;
};

// Type words and numbers as messages write them.
std::string typeWord(ValueType type);
std::string decimal(int64_t value);

}  // namespace qsl
