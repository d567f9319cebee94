// The prepared list search says what QString::contains(Qt::CaseInsensitive)
// says, on plain ASCII names and on the texts where folding goes beyond it.

#include "main/shell/text_search.h"

#include <gtest/gtest.h>

namespace {

using qor_app::SearchText;

TEST(SearchText, MatchesQtsCaseIgnoringContainment) {
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    };
    const Case cases[] = {
        {"AmericaTankCrusader", "", true},
        {"", "", true},
        {"", "a", false},
        {"AmericaTankCrusader", "tank", true},
        {"AmericaTankCrusader", "TANKC", true},
        {"AmericaTankCrusader", " tank", false},
        {"AmericaTankCrusader", "crusaders", false},
        {"Tank_01 [x]", "_01 [X", true},
        {"Kelvin", "\u212a", true},           // the Kelvin sign folds to k
        {"\u212aelvin", "kel", true},
        {"Stra\u00dfe", "STRASSE", false},    // one letter folds to one letter only
        {"Stra\u00dfe", "STRA\u00dfE", true},
        {"Caf\u00e9", "CAF\u00c9", true},
        {"Caf\u00e9", "cafe", false},          // accents count
        {"\u00c9cole", "\u00e9co", true},
        {"Tank", "t\u0301", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
        const QString text = QString::fromUtf8(c.text);
        const QString needle = QString::fromUtf8(c.needle);
        EXPECT_EQ(text.contains(needle, Qt::CaseInsensitive), c.found) << "the case itself";
        EXPECT_EQ(SearchText::of(std::string(c.text)).contains(SearchText::of(needle)), c.found);
        EXPECT_EQ(SearchText::of(text).contains(SearchText::of(std::string(c.needle))), c.found);
    }
}

TEST(SearchText, ComposedTextsMatchTheirDecomposedForms) {
    // e and a combining acute against the one letter é, both ways round.
    const std::string decomposed = "Cafe\xcc\x81";
    const std::string composed = "Caf\xc3\xa9";
    EXPECT_TRUE(SearchText::of(decomposed, true).contains(SearchText::of(composed, true)));
    EXPECT_TRUE(SearchText::of(composed, true).contains(SearchText::of(decomposed, true)));
    EXPECT_FALSE(SearchText::of(decomposed).contains(SearchText::of(composed)));
}

}  // namespace
