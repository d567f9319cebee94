/*
 * Gathers the ids of the functions a line uses by walking its expressions depth first, then turns
 * the ids into paragraphs of help. Each public overload starts a fresh id list, fills it from the
 * parts its kind of line has, and passes it to join, which does the catalogue lookups and drops
 * repeats. The catalogue is held by reference and must outlive the object.
 */
#include "core/triggers/engine_term_help.h"

#include <string_view>
#include <vector>

#include "core/qsl/catalogue.h"

namespace qor_editor {

namespace {

using Ids = std::vector<uint16_t>;

void collect(const qsl::Expression& expression, Ids& ids);

void collect(const qsl::Call& call, Ids& ids) {
    // The call's own id goes in before those of its arguments, so f(g(1)) lists f, then g, and the
    // outer function's help comes first.
    ids.push_back(call.function);
    for (const auto& argument : call.arguments) {
        collect(argument.node, ids);
    }
}

void collectKeys(const qsl::VariableReference& reference, Ids& ids) {
    for (const auto& key : reference.keys) {
        collect(key.node, ids);
    }
}

// Literals match no branch and add nothing, which ends the recursion; a missing operand is
// skipped.
void collect(const qsl::Expression& expression, Ids& ids) {
    if (const auto* call = std::get_if<qsl::Call>(&expression)) {
        collect(*call, ids);
    } else if (const auto* reference = std::get_if<qsl::VariableReference>(&expression)) {
        collectKeys(*reference, ids);
    } else if (const auto* unary = std::get_if<qsl::UnaryOperation>(&expression)) {
        if (unary->operand) {
            collect(unary->operand->node, ids);
        }
    } else if (const auto* binary = std::get_if<qsl::BinaryOperation>(&expression)) {
        if (binary->left) {
            collect(binary->left->node, ids);
        }
        if (binary->right) {
            collect(binary->right->node, ids);
        }
    }
}

std::string join(const qsl::FunctionTable& functions, const Ids& ids) {
    std::string result;
    std::vector<std::string_view> used;
    for (const uint16_t id : ids) {
        // An id outside the catalogue is passed over, so the other functions of the line still get
        // their help.
        if (id >= functions.functions().size()) {
            continue;
        }
        const qsl::FunctionEntry& entry = functions.functions()[id];
        if (entry.help.empty()) {
            continue;
        }
        bool seen = false;
        for (const std::string_view help : used) {
            // Compares texts, not ids, so one test covers both a function used twice and two
            // functions that share a help text.
            seen = seen || help == entry.help;
        }
        if (seen) {
            continue;
        }
        used.push_back(entry.help);
        if (!result.empty()) {
            result += "\n\n";
        }
        result += entry.name;
        result += ": ";
        result += entry.help;
    }
    return result;
}

}  // namespace

std::string EngineTermHelp::of(const qsl::Event& event) const {
    Ids ids;
    collect(event.call, ids);
    return join(functions_, ids);
}

std::string EngineTermHelp::of(const qsl::Condition& condition) const {
    Ids ids;
    collect(condition.expression, ids);
    return join(functions_, ids);
}

std::string EngineTermHelp::of(const qsl::Action& action) const {
    Ids ids;
    if (const auto* call = std::get_if<qsl::Call>(&action)) {
        collect(*call, ids);
    } else if (const auto* set = std::get_if<qsl::SetVariable>(&action)) {
        collectKeys(set->variable.node, ids);
        collect(set->value.node, ids);
    } else if (const auto* decision = std::get_if<qsl::IfThenElse>(&action)) {
        // The branches are not entered: functions used by lines inside the if-block do not count
        // towards its header.
        collect(decision->condition.node, ids);
    }
    return join(functions_, ids);
}

}  // namespace qor_editor
