/*
 * Derives a type from the outermost node alone: variables by name, calls by the declared result of
 * their function, operators by their kind. Operands and arguments are not examined, so an answer
 * does not mean that the expression is well typed. The set and the catalogue are held by reference
 * and must outlive the typer.
 */
#include "core/triggers/expression_typer.h"

#include "core/qsl/catalogue.h"

namespace qor_editor {

std::optional<qsl::ValueType> ExpressionTyper::typeOf(const qsl::VariableReference& reference) const {
    if (const auto* predefined = functions_.findPredefinedVariable(reference.name)) {
        return predefined->valueType;
    }
    for (const qsl::VariableEntry& entry : set_.variables) {
        const auto* variable = std::get_if<qsl::Spanned<qsl::Variable>>(&entry);
        if (variable != nullptr && variable->node.name == reference.name) {
            return variable->node.type;
        }
    }
    return std::nullopt;
}

std::optional<qsl::ValueType> ExpressionTyper::typeOf(const qsl::Expression& expression) const {
    // The case numbers are positions in the Expression variant. Reordering its alternatives would
    // silently mistype the literals of cases 0 to 2, while a mismatch in cases 3 to 6 would make
    // std::get throw.
    switch (expression.index()) {
        case 0:
            return qsl::ValueType::integer;
        case 1:
            return qsl::ValueType::boolean;
        case 2:
            return qsl::ValueType::text;
        case 3:
            return typeOf(std::get<qsl::VariableReference>(expression));
        case 4: {
            const uint16_t function = std::get<qsl::Call>(expression).function;
            if (function >= functions_.functions().size()) {
                return std::nullopt;
            }
            return functions_.functions()[function].resultType;
        }
        case 5:
            return std::get<qsl::UnaryOperation>(expression).op == qsl::UnaryOperator::logicalNot
                       ? qsl::ValueType::boolean
                       : qsl::ValueType::integer;
        case 6: {
            const auto op = static_cast<uint8_t>(std::get<qsl::BinaryOperation>(expression).op);
            // Depends on the order of the enumeration: equal and whatever is declared after it
            // give a boolean, whatever comes before gives an integer.
            return op >= static_cast<uint8_t>(qsl::BinaryOperator::equal) ? qsl::ValueType::boolean
                                                                          : qsl::ValueType::integer;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace qor_editor
