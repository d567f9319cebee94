// Operand nodes are cut from per-thread blocks and a block is given back when
// its last node goes, on whatever thread. Trees that outlive the thread that
// made them, or die on another thread while it goes on making nodes, must
// keep every node intact.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qsl_test_support.h"

namespace {

// Long operator chains: mostly operand nodes, many blocks' worth.
std::string chainedText(int trigger) {
    std::string text = "qsl 1\n";
    for (int i = 0; i < 40; ++i) {
        text += "variable integer v" + std::to_string(i) + " = 1";
        for (int j = 0; j < 60; ++j) {
            text += " + " + std::to_string(trigger * 1000 + i * 60 + j) + " * -x";
        }
        text += '\n';
    }
    return text;
}

struct Made {
    qsl::TriggerMap tree;
    std::string text;
};

std::vector<Made> makeTrees(int first, int count) {
    std::vector<Made> made;
    for (int i = first; i < first + count; ++i) {
        Made one;
        one.tree = qsl_test::parseMap(chainedText(i)).node;
        one.text = qsl_test::canonical(one.tree);
        made.push_back(std::move(one));
    }
    return made;
}

TEST(OperandArena, TreesOutliveTheirThreadAndDieOnAnother) {
    struct Row {
        const char* name;
        bool makerEndsFirst;  // else the maker goes on making while the others die
    };
    const Row rows[] = {{"the maker has ended", true}, {"the maker is still making", false}};
    for (const Row& row : rows) {
        std::vector<Made> trees;
        std::thread maker([&] { trees = makeTrees(0, 6); });
        maker.join();
        const std::string expected = chainedText(3);

        std::vector<Made> later;
        std::thread killer([&] {
            // Half the trees die here, interleaved with the ones kept.
            for (std::size_t i = 0; i < trees.size(); i += 2) {
                trees[i].tree = qsl::TriggerMap{};
            }
        });
        if (!row.makerEndsFirst) {
            later = makeTrees(10, 6);
        }
        killer.join();

        for (std::size_t i = 1; i < trees.size(); i += 2) {
            EXPECT_EQ(qsl_test::canonical(trees[i].tree), trees[i].text) << row.name << ": tree " << i;
        }
        for (const Made& one : later) {
            EXPECT_EQ(qsl_test::canonical(one.tree), one.text) << row.name;
        }
        // A fresh parse after all this still reads the text back whole.
        EXPECT_EQ(qsl_test::canonical(qsl_test::parseMap(expected).node), qsl_test::canonical(trees[3].tree))
            << row.name;
    }
}

TEST(OperandArena, ABlockHeldByOneNodeStaysWhileItLives) {
    // Keep one negation of every few hundred: each block is then held by a
    // single node, and the memory of the others is made into new nodes.
    std::vector<qsl::Spanned<qsl::Expression>> kept;
    std::vector<std::string> names;
    {
        std::vector<qsl::Spanned<qsl::Expression>> dropped;
        for (int i = 0; i < 20000; ++i) {
            const std::string text = "-name" + std::to_string(i);
            if (i % 300 == 7) {
                kept.push_back(qsl_test::parseExpression(text));
                names.push_back(text);
            } else {
                dropped.push_back(qsl_test::parseExpression(text));
            }
        }
    }
    std::thread other([] { makeTrees(0, 2); });
    const std::vector<Made> more = makeTrees(20, 2);
    other.join();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(qsl_test::canonical(kept[i].node), names[i]);
    }
    for (const Made& one : more) {
        EXPECT_EQ(qsl_test::canonical(one.tree), one.text);
    }
}

// Lists of every length around the arena's longest run, grown one element at a
// time (each growth frees a run and takes a longer one, from the arena or the
// heap), interleaved with operand nodes, then freed on another thread while
// this one makes more.
TEST(OperandArena, ListsOnBothSidesOfTheLongestRunKeepTheirElements) {
    using List = qsl::TreeList<qsl::Spanned<qsl::Expression>>;
    const std::size_t longest = qsl::OperandArena::largestRun / sizeof(qsl::Spanned<qsl::Expression>);
    const std::size_t lengths[] = {0, 1, 2, 3, longest - 1, longest, longest + 1, 2 * longest + 3};
    std::vector<List> lists;
    for (std::size_t length : lengths) {
        List list;
        for (std::size_t i = 0; i < length; ++i) {
            list.push_back(qsl_test::parseExpression("-v" + std::to_string(i)));
        }
        lists.push_back(std::move(list));
    }
    const auto intact = [&](const List& list, std::size_t length) {
        if (list.size() != length) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (qsl_test::canonical(list[i].node) != "-v" + std::to_string(i)) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_TRUE(intact(lists[i], lengths[i])) << "length " << lengths[i];
    }
    std::vector<List> kept;
    for (std::size_t i = 1; i < lists.size(); i += 2) {
        kept.push_back(std::move(lists[i]));
    }
    std::thread killer([&] { lists.clear(); });
    const std::vector<Made> more = makeTrees(30, 2);
    killer.join();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(intact(kept[i], lengths[2 * i + 1])) << "length " << lengths[2 * i + 1];
    }
    for (const Made& one : more) {
        EXPECT_EQ(qsl_test::canonical(one.tree), one.text);
    }
}

}  // namespace
