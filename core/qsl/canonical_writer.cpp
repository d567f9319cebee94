/*
 * Turns a trigger map, or a single node of one, into its canonical text. Control follows the tree:
 * the set writes its triggers, these write their events, conditions and actions, and std::visit
 * picks the overload for each action or expression. Text collects in buffer_ and drain() moves it
 * on to output_, so anything appended to output_ directly must come after a drain, or the order
 * breaks. Parentheses are worked out from operator precedence alone. The Printer functions at the
 * end run a writer over a fresh string for each call.
 */
#include "core/qsl/canonical_writer.h"

#include <array>
#include <charconv>

#include "core/qsl/catalogue.h"

namespace qsl {
namespace {

struct Thresholds {
    int left;   // the left operand is parenthesised below this
    int right;  // the right operand is parenthesised at or below this
};

// Indexed by BinaryOperator.
constexpr std::array<int, 16> binaryPrecedence = {5, 5, 6, 5, 5, 6, 6, 6, 4, 4, 4, 4, 4, 4, 2, 1};

// An operator outside the table binds like a comparison (its text then fails).
int operatorPrecedence(BinaryOperator op) {
    const auto index = static_cast<std::size_t>(op);
    return index < binaryPrecedence.size() ? binaryPrecedence[index] : 4;
}

// For most operators an equal precedence is bare on the left and parenthesised on the right, which
// keeps left-to-right grouping: at precedence 5, {5, 5} prints (a - b) - c as a - b - c but keeps
// a - (b - c). Precedence 4 gets {5, 4}, so an operand that is itself of precedence 4 is
// parenthesised on both sides and such operators never chain.
Thresholds thresholdsOf(BinaryOperator op) {
    const int precedence = operatorPrecedence(op);
    return precedence == 4 ? Thresholds{5, 4} : Thresholds{precedence, precedence};
}

// A big set's text is reserved once, from what its first entries took,
// instead of growing by doubling: every growth copied the text into memory
// the system had to fault in anew. The average is capped, so a few huge first
// entries cannot ask for absurd room; a text that needs more grows as before.
constexpr std::size_t sampledEntries = 64;
constexpr std::size_t largestSampledEntry = 16 * 1024;

constexpr std::string_view spaces = "                                                                ";

}  // namespace

// Only reached by an exception: what was written stays written, and a second
// failure here gives way to the first.
void CanonicalWriter::drainUnwinding() noexcept {
    try {
        drain();
    } catch (...) {
        // When the append throws, drain() has not reached its own reset, so the pending bytes are
        // dropped here and cannot be appended by a later drain.
        used_ = 0;
    }
}

void CanonicalWriter::drain() {
    output_.append(buffer_, used_);
    used_ = 0;
}

void CanonicalWriter::putNumber(int32_t value) {
    constexpr std::size_t longest = 11;  // "-2147483648"
    // Room for the longest number is made before converting, so to_chars cannot run out of space
    // and its error code needs no check. This relies on bufferSize being at least 11.
    if (bufferSize - used_ < longest) {
        drain();
    }
    const auto result = std::to_chars(buffer_ + used_, buffer_ + used_ + longest, value);
    used_ = static_cast<std::size_t>(result.ptr - buffer_);
}

// Draining first keeps the earlier text ahead of these bytes. It also leaves the buffer empty, so
// a piece of up to bufferSize bytes is sure to fit in the copy, while a longer one goes to output_
// without passing through the buffer.
void CanonicalWriter::putLong(std::string_view bytes) {
    drain();
    if (bytes.size() > bufferSize) {
        output_.append(bytes);
        return;
    }
    std::memcpy(buffer_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

// A higher number binds tighter. Binary operators take 1 to 6 from the table, negation is 7, and
// the other unary operator is 3, between the operators of precedence 4 and those of 2. Literals,
// references and calls are 8, so as operands of a binary operator they are never parenthesised,
// not even a negative literal.
int CanonicalWriter::precedenceOf(const Expression& expression) {
    if (const auto* unary = std::get_if<UnaryOperation>(&expression)) {
        return unary->op == UnaryOperator::negation ? 7 : 3;
    }
    if (const auto* binary = std::get_if<BinaryOperation>(&expression)) {
        return operatorPrecedence(binary->op);
    }
    return 8;
}

void CanonicalWriter::write(const TriggerMap& set) {
    // Writers that open a Batch do so before their first put and call done() as their last
    // statement. Batches nest as the tree does, since the writers called in between open their
    // own.
    const Batch batch(*this);
    put("qsl ");
    putNumber(set.formatVersion);
    put('\n');
    // Each group brings its own leading empty line, so an empty group leaves no trace in the text.
    if (!set.categories.empty()) {
        put('\n');
        writeGroup(set.categories);
    }
    if (!set.variables.empty()) {
        put('\n');
        writeGroup(set.variables);
    }
    if (!set.initialValues.empty()) {
        put('\n');
        writeGroup(set.initialValues);
    }
    // Comments stick to the trigger after them; an empty line goes before
    // every entry that does not directly follow a comment.
    bool afterComment = false;
    const std::size_t entries = set.triggers.size();
    const std::size_t start = written();
    for (std::size_t i = 0; i < entries; ++i) {
        const TriggerEntry& entry = set.triggers[i];
        if (i + 1 < entries) {
            // the next trigger's nodes arrive while this one is written
            if (const auto* next = std::get_if<Spanned<Trigger>>(&set.triggers[i + 1])) {
                prefetchNodes(next->node);
            }
        }
        if (i == sampledEntries && entries >= 4 * sampledEntries) {
            // With 1000 entries of which the first 64 took 32000 bytes, the average is 500, the
            // remaining 936 are expected to take 468000, and an eighth more (58500) is added as
            // slack. Sets of fewer than 256 entries skip this. The estimate affects only the
            // reservation, never the text.
            std::size_t average = (written() - start) / sampledEntries;
            if (average > largestSampledEntry) {
                average = largestSampledEntry;
            }
            const std::size_t left = average * (entries - sampledEntries);
            output_.reserve(written() + left + left / 8);
        }
        // The flag starts out false, so the first entry is set off from the header even when it is
        // a comment. Comments in a row get no empty line between them and stay together with the
        // trigger that follows.
        if (!afterComment) {
            put('\n');
        }
        if (const auto* trigger = std::get_if<Spanned<Trigger>>(&entry)) {
            write(trigger->node);
            afterComment = false;
        } else {
            writeLine(std::get<Spanned<Comment>>(entry).node);
            afterComment = true;
        }
    }
    batch.done();
}

void CanonicalWriter::write(const Trigger& trigger) {
    const Batch batch(*this);
    put("trigger ");
    writeQuoted(trigger.name);
    if (!trigger.category.empty()) {
        put(" category ");
        writeQuoted(trigger.category);
    }
    // Only departures from the usual state are written: an enabled trigger that is initially on
    // gets neither word.
    if (!trigger.enabled) {
        put(" disabled");
    }
    if (!trigger.initiallyOn) {
        put(" initially_off");
    }
    put(" {\n");
    for (const Spanned<Comment>& comment : trigger.comments) {
        indent(1);
        writeLine(comment.node);
    }

    // The events and actions blocks are written even when empty, whereas the conditions block is
    // left out when it has no entries.
    put("  events {\n");
    for (const EventEntry& entry : trigger.events) {
        indent(2);
        if (const auto* event = std::get_if<Spanned<Event>>(&entry)) {
            write(event->node.call);
        } else {
            write(std::get<Spanned<Comment>>(entry).node);
        }
        put('\n');
    }
    put("  }\n");

    if (!trigger.conditions.empty()) {
        put("  conditions {\n");
        for (const ConditionEntry& entry : trigger.conditions) {
            indent(2);
            if (const auto* condition = std::get_if<Spanned<Condition>>(&entry)) {
                write(condition->node.expression);
            } else {
                write(std::get<Spanned<Comment>>(entry).node);
            }
            put('\n');
        }
        put("  }\n");
    }

    put("  actions {\n");
    writeActions(trigger.actions, 2);
    put("  }\n}\n");
    batch.done();
}

void CanonicalWriter::writeLine(const Category& category) {
    const Batch batch(*this);
    put("category ");
    writeQuoted(category.name);
    put('\n');
    batch.done();
}

void CanonicalWriter::writeLine(const Variable& variable) {
    const Batch batch(*this);
    put("variable ");
    put(valueTypeNames.at(static_cast<std::size_t>(variable.type)));
    put(' ');
    put(variable.name);
    put(" = ");
    write(variable.initialValue.node);
    put('\n');
    batch.done();
}

void CanonicalWriter::writeLine(const PredefinedInitialValue& initial) {
    const Batch batch(*this);
    put("initial ");
    write(initial.variable.node);
    put(" = ");
    write(initial.value.node);
    put('\n');
    batch.done();
}

void CanonicalWriter::writeLine(const Comment& comment) {
    const Batch batch(*this);
    write(comment);
    put('\n');
    batch.done();
}

// The indentation and the line end belong to this loop, so a writeAction overload starts at the
// right column and must not end with a newline of its own.
void CanonicalWriter::writeActions(const TreeList<Spanned<Action>>& actions, int level) {
    const Batch batch(*this);
    for (const Spanned<Action>& action : actions) {
        indent(level);
        writeAction(action.node, level);
        put('\n');
    }
    batch.done();
}

// The level goes to every alternative, but only the if form uses it, for its nested lines. That
// form calls writeActions again, so the recursion is as deep as the ifs are nested.
void CanonicalWriter::writeAction(const Action& action, int level) {
    std::visit([this, level](const auto& node) { writeAction(node, level); }, action);
}

void CanonicalWriter::writeAction(const Call& call, int) {
    write(call);
}

void CanonicalWriter::writeAction(const SetVariable& set, int) {
    const Batch batch(*this);
    put("set ");
    write(set.variable.node);
    put(" = ");
    write(set.value.node);
    batch.done();
}

void CanonicalWriter::writeAction(const IfThenElse& decision, int level) {
    const Batch batch(*this);
    put("if ");
    write(decision.condition.node);
    put(" {\n");
    // An if at level 2 stands at 4 spaces, its actions at level 3 at 6, and the closing brace
    // returns to 4. The brace is indented here because writeActions has just ended a line.
    writeActions(decision.thenActions, level + 1);
    indent(level);
    put('}');
    if (!decision.elseActions.empty()) {
        put(" else {\n");
        writeActions(decision.elseActions, level + 1);
        indent(level);
        put('}');
    }
    batch.done();
}

void CanonicalWriter::writeAction(const Comment& comment, int) {
    write(comment);
}

void CanonicalWriter::write(const Expression& expression) {
    std::visit([this](const auto& node) { write(node); }, expression);
}

void CanonicalWriter::write(const IntegerLiteral& literal) {
    const Batch batch(*this);
    putNumber(literal.value);
    batch.done();
}

void CanonicalWriter::write(const BooleanLiteral& literal) {
    const Batch batch(*this);
    put(literal.value ? std::string_view("true") : std::string_view("false"));
    batch.done();
}

void CanonicalWriter::write(const TextLiteral& literal) {
    writeQuoted(literal.text);
}

void CanonicalWriter::write(const VariableReference& reference) {
    const Batch batch(*this);
    put(reference.name);
    // A reference without keys is the bare name; empty brackets are never written.
    if (!reference.keys.empty()) {
        put('[');
        writeList(reference.keys);
        put(']');
    }
    batch.done();
}

void CanonicalWriter::write(const Call& call) {
    const Batch batch(*this);
    put(table_.at(call.function).name);
    put('(');
    writeList(call.arguments);
    put(')');
    batch.done();
}

void CanonicalWriter::write(const UnaryOperation& operation) {
    const Batch batch(*this);
    const Expression& operand = operation.operand->node;
    const int precedence = precedenceOf(operand);
    if (operation.op == UnaryOperator::negation) {
        // -(5) is the negation of 5; -5 is the literal itself.
        put('-');
        // Only an operand of precedence 8 that is no integer literal stays bare, as in -x. A
        // nested negation has 7 and becomes -(-x), so two minus signs never touch.
        writeOperand(operand, precedence != 8 || std::holds_alternative<IntegerLiteral>(operand));
    } else {
        put("not ");
        // Only operands of precedence 2 and 1 need parentheses. A comparison at 4 stays bare, and
        // so does a nested "not" at 3, giving "not not x".
        writeOperand(operand, precedence <= 2);
    }
    batch.done();
}

void CanonicalWriter::write(const BinaryOperation& operation) {
    const Batch batch(*this);
    const Thresholds thresholds = thresholdsOf(operation.op);
    // The two tests differ on purpose: below the threshold on the left, at or below it on the
    // right. For an operator of precedence 5, a right operand of 6 stays bare (6 <= 5 is false),
    // while one of 5 is parenthesised.
    writeOperand(operation.left->node, precedenceOf(operation.left->node) < thresholds.left);
    put(' ');
    put(binaryOperatorTexts.at(static_cast<std::size_t>(operation.op)));
    put(' ');
    writeOperand(operation.right->node, precedenceOf(operation.right->node) <= thresholds.right);
    batch.done();
}

void CanonicalWriter::write(const Comment& comment) {
    const Batch batch(*this);
    put("//");
    // An empty comment is just the two slashes, without a trailing space.
    if (!comment.text.empty()) {
        put(' ');
        put(comment.text);
    }
    batch.done();
}

void CanonicalWriter::writeList(const TreeList<Spanned<Expression>>& expressions) {
    const Batch batch(*this);
    bool first = true;
    for (const Spanned<Expression>& expression : expressions) {
        // The separator goes before every item but the first, so an empty list writes nothing and
        // a call without arguments ends in "()".
        if (!first) {
            put(", ");
        }
        first = false;
        write(expression.node);
    }
    batch.done();
}

void CanonicalWriter::writeOperand(const Expression& expression, bool parenthesise) {
    const Batch batch(*this);
    if (parenthesise) {
        put('(');
    }
    write(expression);
    if (parenthesise) {
        put(')');
    }
    batch.done();
}

void CanonicalWriter::writeQuoted(std::string_view text) {
    const Batch batch(*this);
    put('"');
    // runs between the characters that take a backslash go in whole
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\\') {
            put(text.substr(plain, i - plain));
            put('\\');
            // The next run starts at the escaped character itself, so it is written right after
            // its backslash. For a"b the pieces are a, the backslash, then "b. Other characters,
            // line breaks included, go through unchanged.
            plain = i;
        }
    }
    put(text.substr(plain));
    put('"');
    batch.done();
}

void CanonicalWriter::indent(int level) {
    const Batch batch(*this);
    // Each level is two spaces, and a level of zero or less writes none. Indentation wider than
    // the constant is written in several runs, so depth has no limit here.
    for (std::size_t left = level > 0 ? 2 * static_cast<std::size_t>(level) : 0; left > 0;) {
        const std::size_t run = left < spaces.size() ? left : spaces.size();
        put(spaces.substr(0, run));
        left -= run;
    }
    batch.done();
}

namespace {

// The type of the node selects the write overload. The writer is a temporary that is destroyed at
// the end of its statement, before out is returned.
template <class Node>
std::string printWith(const FunctionTable& table, const Node& node) {
    std::string out;
    CanonicalWriter(out, table).write(node);
    return out;
}

}  // namespace

std::string Printer::print(const TriggerMap& set) const {
    return printWith(table_, set);
}
std::string Printer::print(const Trigger& trigger) const {
    return printWith(table_, trigger);
}
// Expressions, calls, references and comments come back without a line end, unlike a trigger,
// whose text closes with one. The outermost expression gets no parentheses around it.
std::string Printer::print(const Expression& expression) const {
    return printWith(table_, expression);
}
std::string Printer::print(const Call& call) const {
    return printWith(table_, call);
}
std::string Printer::print(const VariableReference& reference) const {
    return printWith(table_, reference);
}
std::string Printer::print(const Comment& comment) const {
    return printWith(table_, comment);
}

}  // namespace qsl
