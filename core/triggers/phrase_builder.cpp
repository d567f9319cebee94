/*
 * Flattens the tree of one event, condition or action into a row of PhraseParts that read as a
 * sentence when joined. The build overloads handle the line's own form; below them appendCall
 * fills in a catalogue template and appendArgument handles one expression, and the two call each
 * other down the tree. Each nested slot extends its parent's path and has a depth one greater, and
 * words are marked with the innermost slot they belong to. All output goes through appendText,
 * which joins neighbouring words of the same slot.
 */
#include "core/triggers/phrase_builder.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/name_tables.h"

namespace qor_editor {

namespace {

// Indexed by qsl::BinaryOperator: how an operator reads in a phrase.
constexpr std::array<std::string_view, 16> operatorDisplayTexts{
    "+", "-", "×", "&+", "&-", "&×", "/", "mod", "=", "≠", "<", "≤", ">", "≥", "and", "or",
};

// The longest uint64_t has 20 digits, so the buffer always suffices and the error code needs no
// check. to_chars writes no terminator; result.ptr marks the end.
std::string decimal(uint64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string decimal(int32_t value) {
    std::array<char, 16> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

bool isLogical(qsl::BinaryOperator op) {
    return op == qsl::BinaryOperator::logicalAnd || op == qsl::BinaryOperator::logicalOr;
}

bool isEquality(qsl::BinaryOperator op) {
    return op == qsl::BinaryOperator::equal || op == qsl::BinaryOperator::notEqual;
}

// The placeholder number between braces; nothing when it is not a number, so
// the placeholder then stands for no argument.
std::optional<uint64_t> placeholderNumber(std::string_view digits) {
    uint64_t value = 0;
    for (const char c : digits) {
        // The bound is tested before the multiplication, so value stays below about 1000000010 and
        // cannot overflow. Numbers that are merely too large for the call are sorted out by
        // appendCall.
        if (c < '0' || c > '9' || value > 100000000) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace

std::string PhraseBuilder::canonicalText(const qsl::Expression& expression) const {
    try {
        return qsl::Printer(functions_).print(expression);
    } catch (const std::out_of_range&) {
        // A call id outside the catalogue has no text; the phrase shows "?".
        return "?";
    }
}

// A null slot means plain words. Empty words add nothing, so no part with empty text arises here.
void PhraseBuilder::appendText(Parts& parts, std::string_view words, const Slot* slot) const {
    if (words.empty()) {
        return;
    }
    const std::string_view path = slot != nullptr ? std::string_view(slot->path) : std::string_view();
    // Equal paths mean the same slot, and two empty paths mean plain words on both sides. On a
    // merge only the text grows: type, kind, text form and depth stay as the first words set them,
    // so a slot has to be complete before its first words are appended.
    if (!parts.empty() && parts.back().path == path) {
        parts.back().text += words;
        return;
    }
    PhrasePart part;
    part.text = std::string(words);
    if (slot != nullptr) {
        part.path = slot->path;
        if (slot->type) {
            part.valueType = std::string(qsl::valueTypeNames.at(static_cast<std::size_t>(*slot->type)));
        }
        part.slot = slot->kind;
        part.textForm = slot->textForm;
        part.depth = slot->depth;
    }
    parts.push_back(std::move(part));
}

// Writes the call's template, replacing each "{n}" with argument n, so the order of the words
// follows the template and not the argument list. A null enclosing slot marks the line's own call,
// whose words are plain; the words of a nested call belong to the slot the call fills. prefix is
// the path to which "/argument/n" is added.
void PhraseBuilder::appendCall(Parts& parts, const qsl::Call& call, const std::string& prefix,
                               const Slot* enclosing, int32_t depth) const {
    if (call.function >= functions_.functions().size()) {
        appendText(parts, "?", enclosing);
        return;
    }
    const qsl::FunctionEntry& entry = functions_.functions()[call.function];
    const std::string_view phrase = entry.phrase;
    std::size_t position = 0;
    while (position < phrase.size()) {
        const std::size_t open = phrase.find('{', position);
        // Without an opening brace close is npos as well, so the one test below covers both a
        // template with no more placeholders and a brace that is never closed. In both cases the
        // rest is written as it stands.
        const std::size_t close = open == std::string_view::npos ? open : phrase.find('}', open);
        if (close == std::string_view::npos) {
            appendText(parts, phrase.substr(position), enclosing);
            return;
        }
        appendText(parts, phrase.substr(position, open - position), enclosing);
        const auto n = placeholderNumber(phrase.substr(open + 1, close - open - 1));
        // A placeholder without a matching argument is left out, while the words around it stay.
        if (n && *n < call.arguments.size()) {
            Slot slot;
            slot.path = prefix + "/argument/" + decimal(*n);
            // An argument beyond the declared parameters still gets a slot, but one without a
            // type.
            if (*n < entry.parameters.size()) {
                slot.type = entry.parameters[*n].type;
            }
            slot.depth = depth;
            const qsl::Expression& argument = call.arguments[*n].node;
            // Parentheses need a slot to belong to, and arguments of the line's own call have none
            // around them. The sum of 1 and 2 therefore reads "1 + 2" directly in the line, but
            // "(1 + 2)" inside a nested call.
            if (enclosing != nullptr) {
                appendChild(parts, argument, *enclosing, std::move(slot));
            } else {
                appendArgument(parts, argument, std::move(slot));
            }
        }
        position = close + 1;
    }
}

void PhraseBuilder::appendArgument(Parts& parts, const qsl::Expression& expression, Slot slot) const {
    // Set before any words go out, because appendText copies the slot's fields only when it starts
    // a new part.
    slot.textForm = canonicalText(expression);
    if (const auto* integer = std::get_if<qsl::IntegerLiteral>(&expression)) {
        appendText(parts, decimal(integer->value), &slot);
    } else if (const auto* boolean = std::get_if<qsl::BooleanLiteral>(&expression)) {
        appendText(parts, boolean->value ? "true" : "false", &slot);
    } else if (const auto* text = std::get_if<qsl::TextLiteral>(&expression)) {
        appendText(parts, "\"" + text->text + "\"", &slot);
    } else if (const auto* reference = std::get_if<qsl::VariableReference>(&expression)) {
        appendVariable(parts, *reference, std::move(slot));
    } else if (const auto* call = std::get_if<qsl::Call>(&expression)) {
        // The call's words keep this slot, while its arguments get paths below it, such as
        // "actions/0/argument/1/argument/0", and the next depth.
        appendCall(parts, *call, slot.path, &slot, slot.depth + 1);
    } else if (const auto* unary = std::get_if<qsl::UnaryOperation>(&expression)) {
        const bool isNot = unary->op == qsl::UnaryOperator::logicalNot;
        appendText(parts, isNot ? "not " : "-", &slot);
        // An operand can be null; then only the operator's word is shown. The sides of a binary
        // operation are tested for the same reason.
        if (unary->operand) {
            Slot operand;
            operand.path = slot.path + "/operand";
            operand.type = isNot ? qsl::ValueType::boolean : qsl::ValueType::integer;
            operand.depth = slot.depth + 1;
            appendChild(parts, unary->operand->node, slot, std::move(operand));
        }
    } else if (const auto* binary = std::get_if<qsl::BinaryOperation>(&expression)) {
        Slot left;
        left.path = slot.path + "/left";
        left.depth = slot.depth + 1;
        Slot right;
        right.path = slot.path + "/right";
        right.depth = slot.depth + 1;
        if (isLogical(binary->op)) {
            left.type = qsl::ValueType::boolean;
            right.type = qsl::ValueType::boolean;
        } else if (isEquality(binary->op)) {
            // Each side is picked from values of the other side's type.
            if (binary->right) {
                left.type = typer_.typeOf(binary->right->node);
            }
            if (binary->left) {
                right.type = typer_.typeOf(binary->left->node);
            }
        } else {
            // What remains is arithmetic and ordering, and both take integers on either side.
            left.type = qsl::ValueType::integer;
            right.type = qsl::ValueType::integer;
        }
        if (binary->left) {
            appendOperand(parts, binary->op, binary->left->node, slot, std::move(left));
        }
        // The three appends share one slot and merge into a single part such as " + ", which
        // stands between the parts of the two sides.
        appendText(parts, " ", &slot);
        appendText(parts, operatorDisplayTexts.at(static_cast<std::size_t>(binary->op)), &slot);
        appendText(parts, " ", &slot);
        if (binary->right) {
            appendOperand(parts, binary->op, binary->right->node, slot, std::move(right));
        }
    }
}

void PhraseBuilder::appendOperand(Parts& parts, qsl::BinaryOperator op, const qsl::Expression& operand,
                                  const Slot& enclosing, Slot own) const {
    // Under "and" and "or", calls and operands with the same operator go without parentheses: a
    // and (b and c) reads "a and b and c", while the paths still show the nesting. An "or" inside
    // an "and" keeps its parentheses, and so does a comparison: "(x = 1) and (y = 2)".
    if (isLogical(op)) {
        const auto* inner = std::get_if<qsl::BinaryOperation>(&operand);
        if (std::holds_alternative<qsl::Call>(operand) || (inner != nullptr && inner->op == op)) {
            appendArgument(parts, operand, std::move(own));
            return;
        }
    }
    appendChild(parts, operand, enclosing, std::move(own));
}

void PhraseBuilder::appendChild(Parts& parts, const qsl::Expression& expression, const Slot& enclosing,
                                Slot own) const {
    const auto* call = std::get_if<qsl::Call>(&expression);
    // Binary operations and calls with arguments run to several words and could blend into the
    // text around them. Literals, variables, unary operations and calls without arguments go in
    // bare.
    const bool wrap = std::holds_alternative<qsl::BinaryOperation>(expression) ||
                      (call != nullptr && !call->arguments.empty());
    if (!wrap) {
        appendArgument(parts, expression, std::move(own));
        return;
    }
    // The parentheses belong to the enclosing slot, not to the expression inside. After a minus
    // sign the "(" therefore joins the sign's part, giving "-(".
    appendText(parts, "(", &enclosing);
    appendArgument(parts, expression, std::move(own));
    appendText(parts, ")", &enclosing);
}

void PhraseBuilder::appendVariable(Parts& parts, const qsl::VariableReference& reference, Slot slot) const {
    // Already filled when the call comes from appendArgument; the target of a "Set" action arrives
    // here directly and without a text form.
    if (slot.textForm.empty()) {
        try {
            slot.textForm = qsl::Printer(functions_).print(reference);
        } catch (const std::out_of_range&) {
            slot.textForm = "?";
        }
    }
    const qsl::PredefinedVariableEntry* predefined = functions_.findPredefinedVariable(reference.name);
    if (predefined == nullptr) {
        appendText(parts, reference.name, &slot);
        return;
    }
    appendText(parts, predefined->title, &slot);
    for (std::size_t i = 0; i < reference.keys.size(); ++i) {
        // Two keys read as the title, " of ", the first key, ", " and the second key. These
        // joining words belong to the variable's slot, while each key has a slot of its own.
        appendText(parts, i == 0 ? " of " : ", ", &slot);
        Slot key;
        key.path = slot.path + "/key/" + decimal(static_cast<uint64_t>(i));
        if (i < predefined->keyTypes.size()) {
            key.type = predefined->keyTypes[i];
        }
        key.depth = slot.depth + 1;
        appendArgument(parts, reference.keys[i].node, std::move(key));
    }
}

std::vector<PhrasePart> PhraseBuilder::build(const qsl::Event& event, const std::string& linePath) const {
    Parts parts;
    appendCall(parts, event.call, linePath, nullptr, 1);
    return parts;
}

std::vector<PhrasePart> PhraseBuilder::build(const qsl::Condition& condition,
                                             const std::string& linePath) const {
    // The whole expression is one slot at depth 1, so even a condition made of a single call can
    // be picked as a unit; an event's own call has no such slot.
    Parts parts;
    Slot slot;
    slot.path = linePath + "/condition";
    slot.type = qsl::ValueType::boolean;
    appendArgument(parts, condition.expression, std::move(slot));
    return parts;
}

std::vector<PhrasePart> PhraseBuilder::build(const qsl::Action& action, const std::string& linePath) const {
    Parts parts;
    if (const auto* call = std::get_if<qsl::Call>(&action)) {
        appendCall(parts, *call, linePath, nullptr, 1);
    } else if (const auto* set = std::get_if<qsl::SetVariable>(&action)) {
        // The value takes the variable's type, so both slots of the line agree on it.
        const auto type = typer_.typeOf(set->variable.node);
        appendText(parts, "Set ", nullptr);
        Slot target;
        target.path = linePath + "/variable";
        target.type = type;
        target.kind = "variable";
        appendVariable(parts, set->variable.node, std::move(target));
        appendText(parts, " to ", nullptr);
        Slot value;
        value.path = linePath + "/value";
        value.type = type;
        appendArgument(parts, set->value.node, std::move(value));
    } else if (const auto* decision = std::get_if<qsl::IfThenElse>(&action)) {
        // Only the condition is written; the actions inside the branches are not part of this
        // phrase.
        appendText(parts, "If ", nullptr);
        Slot condition;
        condition.path = linePath + "/condition";
        condition.type = qsl::ValueType::boolean;
        appendArgument(parts, decision->condition.node, std::move(condition));
    } else if (const auto* comment = std::get_if<qsl::Comment>(&action)) {
        appendText(parts, comment->text, nullptr);
    }
    return parts;
}

// Gives at most one part, holding all the words; no parts, or only empty ones, give an empty list.
std::vector<PhrasePart> PhraseBuilder::plain(const std::vector<PhrasePart>& parts) {
    std::vector<PhrasePart> result;
    for (const PhrasePart& part : parts) {
        if (part.text.empty()) {
            continue;
        }
        if (result.empty()) {
            result.push_back(PhrasePart{
                .text = part.text, .path = {}, .valueType = {}, .slot = {}, .textForm = {}, .depth = 0});
        } else {
            result.back().text += part.text;
        }
    }
    return result;
}

// Adds no separators, since the spaces are already in the parts' texts.
std::string PhraseBuilder::join(const std::vector<PhrasePart>& parts) {
    std::string result;
    for (const PhrasePart& part : parts) {
        result += part.text;
    }
    return result;
}

}  // namespace qor_editor
