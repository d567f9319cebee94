#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/qsl/syntax_tree.h"

namespace qsl {

class FunctionTable;

// Writes the one canonical text of a tree. The layout is fixed to the byte:
// the same tree always gives the same text, and the text parses back to an
// equal tree (the open map relies on both). Appends only; never clears or
// rewrites the caller's string. A call id missing from the table throws the
// table's std::out_of_range and leaves what was written so far.
class CanonicalWriter {
public:
    CanonicalWriter(std::string& output, const FunctionTable& table) : output_(output), table_(table) {}
    CanonicalWriter(const CanonicalWriter&) = delete;
    CanonicalWriter& operator=(const CanonicalWriter&) = delete;

    void write(const TriggerMap& set);
    void write(const Trigger& trigger);  // "trigger ..." to the closing brace and its line feed

    // Nodes, without indentation or line feed.
    void write(const Expression& expression);
    void write(const Call& call);
    void write(const VariableReference& reference);
    void write(const Comment& comment);
    void write(const IntegerLiteral& literal);
    void write(const BooleanLiteral& literal);
    void write(const TextLiteral& literal);
    void write(const UnaryOperation& operation);
    void write(const BinaryOperation& operation);

    // Top-level lines, each with its line feed.
    void writeLine(const Category& category);
    void writeLine(const Variable& variable);
    void writeLine(const PredefinedInitialValue& initial);
    void writeLine(const Comment& comment);

    template <class Item>
    void writeGroup(const TreeList<std::variant<Spanned<Item>, Spanned<Comment>>>& group) {
        const Batch batch(*this);
        for (const auto& entry : group) {
            std::visit([this](const auto& line) { writeLine(line.node); }, entry);
        }
        batch.done();
    }

    void writeActions(const TreeList<Spanned<Action>>& actions, int level);
    void writeAction(const Action& action, int level);
    void writeAction(const Call& call, int level);
    void writeAction(const SetVariable& set, int level);
    void writeAction(const IfThenElse& decision, int level);
    void writeAction(const Comment& comment, int level);

    void writeList(const TreeList<Spanned<Expression>>& expressions);
    void writeOperand(const Expression& expression, bool parenthesise);
    void writeQuoted(std::string_view text);
    void indent(int level);

    // Higher binds tighter: 8 literals, references and calls; 7 unary "-";
    // 6 "*" family; 5 "+" family; 4 comparisons; 3 "not"; 2 "and"; 1 "or".
    static int precedenceOf(const Expression& expression);

private:
    // Bytes gather in a buffer of the writer's own and reach the output in
    // runs: a string append per token cost more than the rest of the write.
    // Every public operation opens a batch, and the outermost one hands the
    // buffer over when it ends, also when it ends by an exception, so the
    // output holds everything written as soon as any operation returns.
    class Batch {
    public:
        explicit Batch(CanonicalWriter& writer) : writer_(writer) { ++writer_.open_; }
        ~Batch() {
            if (--writer_.open_ == 0 && writer_.used_ != 0) {
                writer_.drainUnwinding();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // The normal end: a failing hand-over may throw here, not from the destructor.
        void done() const {
            if (writer_.open_ == 1) {
                writer_.drain();
            }
        }

    private:
        CanonicalWriter& writer_;
    };

    void put(char byte) {
        if (used_ == bufferSize) {
            drain();
        }
        buffer_[used_++] = byte;
    }
    void put(std::string_view bytes) {
        const std::size_t size = bytes.size();
        if (size > bufferSize - used_) {
            putLong(bytes);
            return;
        }
        char* to = buffer_ + used_;
        const char* from = bytes.data();
        // Most pieces are a few bytes long: two overlapping fixed-size moves
        // instead of a call into the library's memcpy for each.
        if (size >= 16 && size <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 8 && size < 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size < 4) {
            for (std::size_t i = 0; i < size; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(to, from, size);
        }
        used_ += size;
    }
    std::size_t written() const { return output_.size() + used_; }
    void putNumber(int32_t value);
    void putLong(std::string_view bytes);
    void drain();
    void drainUnwinding() noexcept;

    static constexpr std::size_t bufferSize = 4096;

    std::string& output_;
    const FunctionTable& table_;
    std::size_t used_ = 0;
    int open_ = 0;
    char buffer_[bufferSize];
};

// Convenience front: one new string per call, holding exactly what the writer
// appends for that node.
class Printer {
public:
    explicit Printer(const FunctionTable& table) : table_(table) {}

    std::string print(const TriggerMap& set) const;
    std::string print(const Trigger& trigger) const;
    std::string print(const Expression& expression) const;
    std::string print(const Call& call) const;
    std::string print(const VariableReference& reference) const;
    std::string print(const Comment& comment) const;

private:
    const FunctionTable& table_;
};

}  // namespace qsl
