/*
 * Runs the same table of number checks first in the process's starting locale and then under a
 * locale with a decimal comma, so formatting and reading must give the same text and values in
 * both. The checks reach beyond the formatter into the water and object readers, whose fields hold
 * numbers too. Separate tables then fix which tint, coordinate and weapon slot texts are accepted.
 */
#include "core/gamedata/number_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/gamedata/game_tables.h"
#include "core/gamedata/object_info.h"
#include "core/gamedata/object_values.h"

namespace {

using namespace qor_editor;

// Switches the process to a locale with a decimal comma for one scope, or
// reports that none is installed.
class CommaLocale {
public:
    // The old locale name is copied into a string because a later setlocale call may overwrite the
    // buffer it returned. The destructor restores it even when no candidate was accepted, which
    // also undoes a locale that was set but turned out to have no comma.
    CommaLocale() {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved_ = previous != nullptr ? previous : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name) != nullptr &&
                std::localeconv()->decimal_point[0] == ',') {
                active_ = true;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active() const { return active_; }

private:
    std::string saved_;
    bool active_ = false;
};

void checkNumbers() {
    struct Row {
        double value;
        const char* text;
    };
    // 16777217 is 2^24 + 1, which a float cannot hold, so that row passes only while the value
    // stays a double. The 1e30 row expects the exact digits of the nearest double, and 1e-10 shows
    // that small values never switch to an exponent.
    const Row rows[] = {
        {1.0, "1.0"},           {0.5, "0.5"},       {0.1, "0.1"},
        {1.0 / 3.0, "0.33333333"}, {1234.5678, "1234.5678"}, {100.0, "100.0"},
        {1e-10, "0.000000000"}, {-2.25, "-2.25"},  {0.0, "0.0"},
        {16777217.0, "16777217.0"}, {1e30, "1000000000000000019884624838656.0"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(formatNumber(row.value), row.text) << row.value;
    }
    EXPECT_EQ(formatTint({1.0f, 0.5f, 0.0f}), "R:1.0 G:0.5 B:0.0");
    EXPECT_EQ(readRealNumber("12.5%"), 12.5f);
    EXPECT_EQ(readIntegerNumber("1000;"), 1000);
    EXPECT_EQ(parseTint("R:0.25 G:1.5 B:2"), (std::array<float, 3>{0.25f, 1.5f, 2.0f}));
    EXPECT_EQ(parseCoordinates("X:1.5 Y:-2 Z:3e1"), (std::array<float, 3>{1.5f, -2.0f, 30.0f}));
    // The 2 selects the Afternoon block. Colour parts are scaled from 0..255, so R:127.5 becomes
    // 127.5 / 255 = 0.5.
    WaterLook look = parseWaterLook("WaterSet Afternoon\n  WaterRepeatCount = 2.5\n"
                                    "  DiffuseColor = R:127.5 G:0,5\nEnd\n",
                                    2);
    EXPECT_EQ(look.waterRepeatCount, 2.5f);
    EXPECT_EQ(look.diffuseColor[0], 0.5f);
    EXPECT_EQ(look.diffuseColor[1], 0.0f);  // "0,5" reads as 0 and stops at the comma
    auto objects = parseObjects("Object A\n  BuildTime = 2.5\n  Scale = 0,5\nEnd\n", "a.ini");
    ASSERT_EQ(objects.objects.size(), 1u);
    EXPECT_EQ(objects.objects[0].buildTime, 2.5f);
    // An object field refuses "0,5" as a whole and stays unset, unlike the water colour above,
    // which keeps the part before the comma.
    EXPECT_EQ(objects.objects[0].scale, std::nullopt);
}

TEST(NumberFormat, FormatsAndReadsInTheCLocale) {
    checkNumbers();
}

TEST(NumberFormat, FormatsAndReadsUnderACommaLocale) {
    CommaLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no de_DE or fr_FR locale is installed";
    }
    checkNumbers();
}

TEST(NumberFormat, LargeValuesAreNotCut) {
    std::string text = formatNumber(1e300);
    EXPECT_EQ(text.size(), 303u);  // 301 digits, the point and one decimal
    EXPECT_EQ(text.substr(text.size() - 2), ".0");
}

struct TintCase {
    const char* name;
    const char* text;
    bool ok;
};

TEST(ObjectValues, TintsAndCoordinates) {
    // Labels must come in the order R, G, B in either case, with the number directly after the
    // colon. Words after the third are ignored.
    const TintCase tints[] = {
        {"plain", "R:1 G:2 B:3", true},
        {"lower case", "r:1 g:2 b:3 extra", true},
        {"wrong order", "G:1 R:2 B:3", false},
        {"missing number", "R: G:2 B:3", false},
        {"blank after colon", "R: 1 G:2 B:3", false},
        {"two words only", "R:1 G:2", false},
        {"inf", "R:inf G:2 B:3", false},
        {"comma decimal", "R:0,5 G:2 B:3", false},
    };
    for (const TintCase& c : tints) {
        EXPECT_EQ(parseTint(c.text).has_value(), c.ok) << c.name;
    }
    // Blanks, tabs and colons all separate here, and a run of them counts as one, so "x::1" reads
    // like "X 1".
    const TintCase coordinates[] = {
        {"colons", "X:1 Y:2 Z:3", true},
        {"spaces", "X 1 Y 2 Z 3", true},
        {"runs of cuts", "x::1\t y 2 :Z:3 W", true},
        {"missing Z", "X:1 Y:2", false},
        {"word for letter", "XX:1 Y:2 Z:3", false},
        {"nan", "X:nan Y:2 Z:3", false},
    };
    for (const TintCase& c : coordinates) {
        EXPECT_EQ(parseCoordinates(c.text).has_value(), c.ok) << c.name;
    }
    // Slots count from zero and match the whole word in any case.
    EXPECT_EQ(weaponSlotIndex("secondary"), 1);
    EXPECT_EQ(weaponSlotIndex("PRIMARY1"), std::nullopt);
}

}  // namespace
