#pragma once

#include <cstdint>
#include <string>

#include "core/qsl/syntax_tree.h"

namespace qsl_test {

// Random trigger sets that canonical text can hold: every construct, texts
// with quotes, backslashes, tabs and multi-byte characters, comments in every
// place that keeps them in their group. Deterministic for a given seed.
class TreeGenerator {
public:
    explicit TreeGenerator(uint64_t seed) : state_(seed ? seed : 1) {}

    qsl::TriggerMap triggerMap();
    qsl::Expression expression(int depth);

    // Canonical text laid out differently: other indentation, blank lines,
    // CRLF line ends. Parses to the same tree.
    std::string relayout(const std::string& canonicalText);

    uint64_t next();
    uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
    bool chance(int percent) { return below(100) < static_cast<uint64_t>(percent); }

private:
    std::string text();
    std::string commentText();
    std::string variableName();
    qsl::Trigger trigger();
    qsl::TreeList<qsl::Spanned<qsl::Action>> actions(int depth);
    qsl::Spanned<qsl::VariableReference> reference(int depth);
    qsl::Call callNode(int depth);

    uint64_t state_;
};

}  // namespace qsl_test
