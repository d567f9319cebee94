// Property: random trees (fixed seeds) are written, read back and compared;
// the same text laid out differently reads back to the same tree.

#include <gtest/gtest.h>

#include "qsl_test_support.h"
#include "tree_generator.h"

namespace {

TEST(GeneratedRoundTrip, WrittenTreesReadBackEqual) {
    const qsl::Printer printer(qsl_test::table());
    const qsl::Parser parser(qsl_test::table());
    const qsl::NodeComparator comparator;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        // A fresh generator per seed makes each round independent: the seed in a failure message
        // is enough to build the same tree again.
        qsl_test::TreeGenerator generator(seed);
        const qsl::TriggerMap tree = generator.triggerMap();
        const std::string text = printer.print(tree);

        auto parsed = parser.parseTriggerMap(text);
        // The variant holds the parsed result at index 0 and an Error otherwise. The
        // std::get<qsl::Error> in the message runs only when the assertion fails, so it does not
        // throw on success.
        ASSERT_EQ(parsed.index(), 0u)
            << "seed " << seed << ": " << std::get<qsl::Error>(parsed).describe() << "\n"
            << text;
        const qsl::TriggerMap& back = std::get<0>(parsed).node;
        ASSERT_TRUE(comparator.compare(tree, back)) << "seed " << seed << "\n" << text;
        // Equal trees must also print alike, which makes the printed form a fixed point: print,
        // parse and print again changes nothing.
        ASSERT_EQ(printer.print(back), text) << "seed " << seed;

        const std::string relaid = generator.relayout(text);
        auto reread = parser.parseTriggerMap(relaid);
        ASSERT_EQ(reread.index(), 0u)
            << "seed " << seed << ": " << std::get<qsl::Error>(reread).describe() << "\n"
            << relaid;
        ASSERT_TRUE(comparator.compare(tree, std::get<0>(reread).node)) << "seed " << seed << "\n" << relaid;
        // The reread tree is compared with the first printed text, not with the relaid one, since
        // layout must leave no trace in the tree.
        ASSERT_EQ(printer.print(std::get<0>(reread).node), text) << "seed " << seed;
    }
}

TEST(GeneratedRoundTrip, WrittenExpressionsReadBackEqual) {
    const qsl::Printer printer(qsl_test::table());
    const qsl::Parser parser(qsl_test::table());
    // One generator serves all 3000 rounds and the message gives only the index, so a failing case
    // is reached again by running the loop from its start.
    qsl_test::TreeGenerator generator(20261221);
    for (int i = 0; i < 3000; ++i) {
        const qsl::Expression expression = generator.expression(6);
        const std::string text = printer.print(expression);
        auto parsed = parser.parseExpression(text);
        ASSERT_EQ(parsed.index(), 0u) << i << ": " << std::get<qsl::Error>(parsed).describe() << "\n" << text;
        ASSERT_TRUE(qsl::NodeComparator().compare(expression, std::get<0>(parsed).node)) << i << ": " << text;
    }
}

// The comparator notices a change anywhere: a small edit to a generated text
// that still parses to a different canonical text must compare different.
TEST(GeneratedRoundTrip, ComparatorSeesTextChanges) {
    const qsl::Printer printer(qsl_test::table());
    const qsl::Parser parser(qsl_test::table());
    int compared = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        qsl_test::TreeGenerator generator(seed);
        const qsl::TriggerMap tree = generator.triggerMap();
        const std::string text = printer.print(tree);
        std::string changed = text;
        // Only the first '7' is replaced, by a digit of the same width. Texts without one are
        // skipped.
        const std::size_t at = changed.find('7');
        if (at == std::string::npos) {
            continue;
        }
        changed[at] = '8';
        auto parsed = parser.parseTriggerMap(changed);
        // A change that breaks the syntax says nothing about the comparator, so that seed is
        // passed over.
        if (parsed.index() != 0) {
            continue;
        }
        ++compared;
        EXPECT_FALSE(qsl::NodeComparator().compare(tree, std::get<0>(parsed).node)) << "seed " << seed;
    }
    // Guards against a run in which each seed was skipped and the test passed without comparing
    // anything.
    EXPECT_GT(compared, 0);
}

}  // namespace
