// Trigger text: lexer and parser on any bytes; an accepted set, trigger or
// expression is written canonically, read back and compared (must be equal,
// and the canonical text must be a fixed point). The highlighter runs too.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/canonical_writer.h"
#include "core/qsl/catalogue.h"
#include "core/qsl/highlighter.h"
#include "core/qsl/node_comparator.h"
#include "core/qsl/parser.h"

namespace {

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "qsl_parse: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The canonical text may nest one level deeper than the text it came from
// ("- 5" is written "-(5)", "--x" as "-(-x)"), so a text at the nesting limit
// can write a canonical text the limit refuses. That is the only refusal
// allowed on reading canonical text back.
template <class Result>
bool refusedOnlyForDepth(const Result& result) {
    return result.index() == 1 && std::get<1>(result).kind == qsl::ErrorKind::too_deep;
}

template <class Node, class Parse>
void roundTrip(const Node& tree, Parse parse, std::string_view input) {
    const qsl::Printer printer(qsl::builtInFunctionTable());
    const std::string text = printer.print(tree);
    auto again = parse(text);
    if (refusedOnlyForDepth(again)) {
        return;
    }
    if (again.index() != 0) {
        finding("canonical text does not parse", input);
    }
    if (!qsl::NodeComparator().compare(tree, std::get<0>(again).node)) {
        finding("canonical text parses to a different tree", input);
    }
    if (printer.print(std::get<0>(again).node) != text) {
        finding("canonical text is not a fixed point", input);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    const qsl::Parser parser(table);

    auto set = parser.parseTriggerMap(input);
    if (set.index() == 0) {
        roundTrip(
            std::get<0>(set).node, [&](std::string_view text) { return parser.parseTriggerMap(text); },
            input);
    }
    auto trigger = parser.parseTrigger(input);
    if (trigger.index() == 0) {
        roundTrip(
            std::get<0>(trigger).node, [&](std::string_view text) { return parser.parseTrigger(text); },
            input);
    }
    auto expression = parser.parseExpression(input);
    if (expression.index() == 0) {
        roundTrip(
            std::get<0>(expression).node, [&](std::string_view text) { return parser.parseExpression(text); },
            input);
    }
    if (set.index() == 1 && std::get<1>(set).span.length != 1) {
        finding("parse error span without length 1", input);
    }

    const auto tokens = qsl::Highlighter(table).highlight(input);
    int64_t previousEnd = 0;
    int64_t previousUtf16End = 0;
    for (const qsl::HighlightToken& token : tokens) {
        if (token.byte_start < previousEnd || token.byte_length < 0 ||
            static_cast<uint64_t>(token.byte_start) + static_cast<uint64_t>(token.byte_length) > size ||
            token.utf16_start < previousUtf16End || token.character_length > token.byte_length ||
            token.kind < 0 || token.kind > 13) {
            finding("highlight tokens out of order or out of range", input);
        }
        previousEnd = int64_t{token.byte_start} + token.byte_length;
        previousUtf16End = int64_t{token.utf16_start} + token.utf16_length;
    }
    return 0;
}
