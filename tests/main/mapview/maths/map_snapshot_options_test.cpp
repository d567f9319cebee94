/*
 * Checks how a snapshot's command-line values become options, and which value lists are refused. A
 * local helper puts four fixed positional values ahead of the options under test, so a refusal in
 * the table of bad options comes from the options alone. Accepted lists are compared field by
 * field; refused ones must give an empty result.
 */
#include "main/mapview/map_snapshot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/comma_locale.h"

namespace {

using qor_app::MapSnapshotOptions;

std::optional<MapSnapshotOptions> parse(std::vector<std::string> options) {
    // The third and fourth values come back as the map and output paths; the tests rely on these
    // exact strings.
    std::vector<std::string> values{"zh", "base", "maps/a.map", "out.png"};
    values.insert(values.end(), options.begin(), options.end());
    return MapSnapshotOptions::parse(values);
}

TEST(MapSnapshotOptionsTest, DefaultsAndEveryOption) {
    const auto plain = parse({});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->map, "maps/a.map");
    EXPECT_EQ(plain->output, "out.png");
    EXPECT_FALSE(plain->top);
    EXPECT_EQ(plain->width, 1280);
    EXPECT_EQ(plain->height, 800);
    EXPECT_FALSE(plain->look);
    EXPECT_FALSE(plain->pick);

    // Stays in force to the end of this test, so 100.5 and 12.25 must be read with a point
    // whatever the locale's decimal sign.
    qor_test::CommaLocale comma;
    // Empty pieces around the x separators are skipped and a plus sign is allowed: "x640xx+480x"
    // leaves 640 and +480, hence 640 by 480.
    const auto all = parse({"--top", "--size", "x640xx+480x", "--look", "100.5", "-20", "900", "45", "30",
                            "--pick", "12.25", "7"});
    ASSERT_TRUE(all);
    EXPECT_TRUE(all->top);
    EXPECT_EQ(all->width, 640);
    EXPECT_EQ(all->height, 480);
    ASSERT_TRUE(all->look);
    EXPECT_FLOAT_EQ(all->look->x, 100.5f);
    EXPECT_FLOAT_EQ(all->look->y, -20);
    EXPECT_FLOAT_EQ(all->look->distance, 900);
    EXPECT_FLOAT_EQ(all->look->yawDegrees, 45);
    EXPECT_FLOAT_EQ(all->look->pitchDegrees, 30);
    ASSERT_TRUE(all->pick);
    EXPECT_DOUBLE_EQ(all->pick->x, 12.25);
    EXPECT_DOUBLE_EQ(all->pick->y, 7);

    // Both ends of the accepted range for a side: 1 and 8192.
    const auto sides = parse({"--size", "1x8192"});
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->width, 1);
    EXPECT_EQ(sides->height, 8192);
}

TEST(MapSnapshotOptionsTest, UsageErrors) {
    struct Row {
        const char* name;
        std::vector<std::string> options;
    };
    // Several rows sit just past a limit: 0 and 8193 for a side, and 1e60, which a double holds
    // but a float does not.
    const Row rows[] = {
        {"unknown option", {"--fast"}},
        {"size without a value", {"--size"}},
        {"size lacking a second number", {"--size", "640x"}},
        {"size with three numbers", {"--size", "1x2x3"}},
        {"size zero", {"--size", "0x480"}},
        {"size negative", {"--size", "640x-480"}},
        {"size past 8192", {"--size", "8193x10"}},
        {"size past 64 bits", {"--size", "99999999999999999999x10"}},
        {"look with four numbers", {"--look", "1", "2", "3", "4"}},
        {"look with a word among five", {"--look", "1", "2", "three", "4", "5"}},
        {"look with a decimal comma", {"--look", "1,5", "2", "3", "4", "5"}},
        {"look not finite", {"--look", "1", "2", "inf", "4", "5"}},
        {"look nan", {"--look", "nan", "2", "3", "4", "5"}},
        {"look out of float range", {"--look", "1e60", "2", "3", "4", "5"}},
        {"pick with one value", {"--pick", "1"}},
        {"pick unreadable", {"--pick", "1", "y"}},
    };
    for (const Row& row : rows) {
        // A failed row does not stop the loop, and its name tells which one it was.
        EXPECT_FALSE(parse(row.options)) << row.name;
    }
    // Calls the parser directly, because the helper would always supply all four positional
    // values.
    EXPECT_FALSE(MapSnapshotOptions::parse(std::vector<std::string>{"zh", "base", "map"})) << "three values";
}

}  // namespace
