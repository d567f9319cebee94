// The launch decisions from the process arguments: which mode runs, which
// usage text a malformed switch gets, and when the run counts as automated.

#include "main/shell/launch_arguments.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "main/shell/editor_mode.h"
#include "tests/fixtures/comma_locale.h"

namespace {

using qor_app::LaunchPlan;
using qor_app::PictureMode;
using Args = std::vector<std::string>;

// Turns a kind into a word so that a failed row prints "picture" against "editor" and not two
// numbers. The switch has no default, which lets a compiler warn when a new kind is not handled;
// "?" is left for a value outside the enum.
const char* kindName(LaunchPlan::Kind kind) {
    switch (kind) {
        case LaunchPlan::Kind::editor:
            return "editor";
        case LaunchPlan::Kind::picture:
            return "picture";
        case LaunchPlan::Kind::findGame:
            return "findGame";
        case LaunchPlan::Kind::usageError:
            return "usageError";
    }
    return "?";
}

// One row of the launch table: the arguments with the program path first, and the plan expected
// from them. The last two fields default to empty, so only usage errors and accepted harnesses
// have to fill them.
struct PlanCase {
    const char* name;
    Args arguments;
    LaunchPlan::Kind kind;
    bool automated;
    std::string usagePrefix = {};  // the usage text begins with this
    // The names of the harness switches the plan should hold, in order.
    std::vector<std::string> checks = {};
};

TEST(LaunchPlan, ModesFollowTheLaunchOrder) {
    const Args four = {"zh", "base", "map", "out.txt"};
    // The head is a copy, so each call gives a new list and calls can be nested to put two
    // harnesses in one command line.
    auto with = [](Args head, const Args& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // The rows fix the precedence. A picture switch is found at any position and comes before
    // --find-game, which counts only as the first argument after the program path and then beats a
    // malformed harness. Any later argument beginning with two dashes makes the run automated,
    // even an unknown one. With two harnesses of four values, the one written first sees 4 + 1 + 4
    // = 9 values and gets the usage error.
    const PlanCase cases[] = {
        {"no arguments", {"qor-editor"}, LaunchPlan::Kind::editor, false},
        {"program path only counts as no switch", {"--snapshot"}, LaunchPlan::Kind::editor, false},
        {"single dash is no switch", {"qor-editor", "-psn_0_1"}, LaunchPlan::Kind::editor, false},
        {"unknown double dash is automated", {"qor-editor", "--whatever"}, LaunchPlan::Kind::editor, true},
        {"find-game first", {"qor-editor", "--find-game"}, LaunchPlan::Kind::findGame, true},
        {"find-game with values still first", {"qor-editor", "--find-game", "x"}, LaunchPlan::Kind::findGame, true},
        {"find-game second is the editor", {"qor-editor", "x", "--find-game"}, LaunchPlan::Kind::editor, true},
        {"snapshot wins over find-game",
         {"qor-editor", "--find-game", "--snapshot", "zh", "base", "m", "-", "0", "o.png"},
         LaunchPlan::Kind::picture,
         true},
        {"snapshot usage before find-game",
         {"qor-editor", "--find-game", "--snapshot", "zh"},
         LaunchPlan::Kind::usageError,
         true,
         "--snapshot <zh>"},
        {"snapshot over map-snapshot",
         {"qor-editor", "--map-snapshot", "zh", "base", "m", "o", "--snapshot", "zh", "base", "m", "-", "0", "o"},
         LaunchPlan::Kind::picture,
         true},
        {"harness accepted", with({"qor-editor", "--ui-check-water"}, four), LaunchPlan::Kind::editor, true, "",
         {"--ui-check-water"}},
        {"harness one value short",
         {"qor-editor", "--ui-check-water", "zh", "base", "map"},
         LaunchPlan::Kind::usageError,
         true,
         "--ui-check-water <zh> <base> <map> <out.txt>"},
        {"harness one value over", with({"qor-editor", "--perf", "x"}, four), LaunchPlan::Kind::usageError, true,
         "--perf <zh> <base> <map path> <out.txt>"},
        {"ui-check values may look like switches",
         {"qor-editor", "--ui-check", "zh", "base", "--ui-check-watery", "t", "s", "app", "out.txt"},
         LaunchPlan::Kind::editor, true, "", {"--ui-check"}},
        {"two harnesses: the earlier reader sees the other's values",
         with(with({"qor-editor", "--ui-check-heights"}, four), with({"--ui-check-water"}, four)),
         LaunchPlan::Kind::usageError, true, "--ui-check-heights"},
        {"two harnesses the other way round",
         with(with({"qor-editor", "--ui-check-water"}, four), with({"--ui-check-heights"}, four)),
         LaunchPlan::Kind::usageError, true, "--ui-check-water"},
        {"find-game first beats a malformed harness", {"qor-editor", "--find-game", "--ui-check"},
         LaunchPlan::Kind::findGame, true},
    };
    for (const PlanCase& c : cases) {
        LaunchPlan plan = qor_app::planLaunch(c.arguments);
        EXPECT_STREQ(kindName(plan.kind), kindName(c.kind)) << c.name;
        EXPECT_EQ(plan.automated, c.automated) << c.name;
        // Compares only as many characters as the row gives. An empty prefix always matches, so
        // the check below separately demands an empty usage text from every plan that is not a
        // usage error.
        EXPECT_EQ(plan.usage.substr(0, c.usagePrefix.size()), c.usagePrefix) << c.name << ": " << plan.usage;
        if (c.kind != LaunchPlan::Kind::usageError) {
            EXPECT_TRUE(plan.usage.empty()) << c.name;
        }
        // The plan holds pointers to the switches, so their names are collected to compare the
        // list, order included, with the row.
        std::vector<std::string> checks;
        for (const auto& request : plan.checks) {
            checks.emplace_back(request.check->name);
        }
        EXPECT_EQ(checks, c.checks) << c.name;
    }
}

TEST(LaunchPlan, EveryHarnessTakesExactlyItsCountOfValues) {
    // Pins the size of the table: adding or removing a harness switch means changing this number
    // too.
    ASSERT_EQ(qor_app::kCheckSwitches.size(), 13u);
    for (const auto& check : qor_app::kCheckSwitches) {
        // Tries none, one too few, the exact count and one too many; a switch taking four values
        // is run with 0, 3, 4 and 5. The counts are unsigned, so a switch taking no values would
        // wrap around at the subtraction.
        for (size_t count : {size_t{0}, check.valueCount - 1, check.valueCount, check.valueCount + 1}) {
            Args arguments = {"qor-editor", std::string(check.name)};
            for (size_t i = 0; i < count; ++i) {
                arguments.push_back("v" + std::to_string(i));
            }
            LaunchPlan plan = qor_app::planLaunch(arguments);
            if (count == check.valueCount) {
                ASSERT_EQ(plan.kind, LaunchPlan::Kind::editor) << check.name << " " << count;
                ASSERT_EQ(plan.checks.size(), 1u);
                // Compares addresses: the plan must point at the entry in kCheckSwitches itself.
                // This is why the loop goes over references; a copy of the entry would have
                // another address.
                EXPECT_EQ(plan.checks[0].check, &check);
                // The program path and the switch are skipped; everything behind them must arrive
                // unchanged and in order.
                EXPECT_EQ(plan.checks[0].values, Args(arguments.begin() + 2, arguments.end()));
            } else {
                EXPECT_EQ(plan.kind, LaunchPlan::Kind::usageError) << check.name << " " << count;
                EXPECT_EQ(plan.usage, check.usage);
                // The blank after the name matters, since some names begin with another one:
                // without it, the usage of --ui-check-water would also pass for --ui-check.
                EXPECT_TRUE(plan.usage.starts_with(std::string(check.name) + " <zh> <base> "));
            }
        }
    }
}

TEST(LaunchPlan, PictureValuesAreCheckedBeforeTheModeRuns) {
    // The values are those behind the switch. The mode picks both the switch to put in front of
    // them and the usage text expected when they are malformed.
    struct Case {
        const char* name;
        Args values;
        PictureMode mode;
        bool wellFormed;
    };
    // A frame may be signed but must be a whole number; 9223372036854775808 is one more than a
    // signed 64-bit integer holds. A size is split at each x and empty pieces are dropped, so
    // "x640xx480x" is 640 by 480, while "640x" has one number and "1x2x3" has three. Both sides
    // must lie from 1 to 8192. --look takes five finite numbers in single precision, so 1e39 is
    // refused although a double holds it, and --pick takes two doubles, which 1e999 exceeds.
    const Case cases[] = {
        {"snapshot six", {"zh", "b", "m", "-", "12", "o.png"}, PictureMode::snapshot, true},
        {"snapshot signed frame", {"zh", "b", "m", "a", "+3", "o.png"}, PictureMode::snapshot, true},
        {"snapshot negative frame", {"zh", "b", "m", "a", "-3", "o.png"}, PictureMode::snapshot, true},
        {"snapshot five", {"zh", "b", "m", "-", "12"}, PictureMode::snapshot, false},
        {"snapshot seven", {"zh", "b", "m", "-", "12", "o", "x"}, PictureMode::snapshot, false},
        {"snapshot letter in frame", {"zh", "b", "m", "-", "1a", "o"}, PictureMode::snapshot, false},
        {"snapshot empty frame", {"zh", "b", "m", "-", "", "o"}, PictureMode::snapshot, false},
        {"snapshot blank in frame", {"zh", "b", "m", "-", " 1", "o"}, PictureMode::snapshot, false},
        {"snapshot frame overflow", {"zh", "b", "m", "-", "9223372036854775808", "o"}, PictureMode::snapshot, false},
        {"gif square", {"zh", "b", "m", "a", "square", "o.gif"}, PictureMode::gif, true},
        {"gif wide", {"zh", "b", "m", "a", "wide", "o.gif"}, PictureMode::gif, true},
        {"gif other format", {"zh", "b", "m", "a", "round", "o.gif"}, PictureMode::gif, false},
        {"gif five", {"zh", "b", "m", "a", "wide"}, PictureMode::gif, false},
        {"map four", {"zh", "b", "m.map", "o.png"}, PictureMode::mapSnapshot, true},
        {"map three", {"zh", "b", "m.map"}, PictureMode::mapSnapshot, false},
        {"map all options",
         {"zh", "b", "m", "o", "--top", "--size", "640x480", "--look", "1", "2.5", "300", "-45", "30", "--pick", "3",
          "4"},
         PictureMode::mapSnapshot,
         true},
        {"map size with empty pieces", {"zh", "b", "m", "o", "--size", "x640xx480x"}, PictureMode::mapSnapshot, true},
        {"map size lacking a number", {"zh", "b", "m", "o", "--size", "640x"}, PictureMode::mapSnapshot, false},
        {"map size missing", {"zh", "b", "m", "o", "--size"}, PictureMode::mapSnapshot, false},
        {"map size of no pixels", {"zh", "b", "m", "o", "--size", "0x480"}, PictureMode::mapSnapshot, false},
        {"map size negative", {"zh", "b", "m", "o", "--size", "640x-480"}, PictureMode::mapSnapshot, false},
        {"map size with three numbers", {"zh", "b", "m", "o", "--size", "1x2x3"}, PictureMode::mapSnapshot, false},
        {"map size at the largest side", {"zh", "b", "m", "o", "--size", "1x8192"}, PictureMode::mapSnapshot, true},
        {"map size past the largest side", {"zh", "b", "m", "o", "--size", "8193x10"}, PictureMode::mapSnapshot,
         false},
        {"map size past 64 bits", {"zh", "b", "m", "o", "--size", "99999999999999999999x10"},
         PictureMode::mapSnapshot, false},
        {"map look four numbers", {"zh", "b", "m", "o", "--look", "1", "2", "3", "4"}, PictureMode::mapSnapshot, false},
        {"map look with a word", {"zh", "b", "m", "o", "--look", "1", "2", "x", "4", "5"}, PictureMode::mapSnapshot,
         false},
        {"map look with a comma decimal", {"zh", "b", "m", "o", "--look", "1,5", "2", "3", "4", "5"},
         PictureMode::mapSnapshot, false},
        {"map look infinite", {"zh", "b", "m", "o", "--look", "inf", "2", "3", "4", "5"}, PictureMode::mapSnapshot,
         false},
        {"map look not a number", {"zh", "b", "m", "o", "--look", "nan", "2", "3", "4", "5"},
         PictureMode::mapSnapshot, false},
        {"map look beyond single precision", {"zh", "b", "m", "o", "--look", "1e39", "2", "3", "4", "5"},
         PictureMode::mapSnapshot, false},
        {"map look signed and pointed", {"zh", "b", "m", "o", "--look", "+1", ".5", "3.", "-4", "5e1"},
         PictureMode::mapSnapshot, true},
        {"map pick one value", {"zh", "b", "m", "o", "--pick", "1"}, PictureMode::mapSnapshot, false},
        {"map pick unreadable", {"zh", "b", "m", "o", "--pick", "1", "y"}, PictureMode::mapSnapshot, false},
        {"map pick beyond double", {"zh", "b", "m", "o", "--pick", "1e999", "2"}, PictureMode::mapSnapshot, false},
        {"map other option", {"zh", "b", "m", "o", "--wide"}, PictureMode::mapSnapshot, false},
    };
    // Indexed by the number of the mode, so the order has to follow PictureMode; reordering that
    // enum would pair the rows with the wrong switches. No row uses the empty first slot.
    const char* switches[] = {"", "--snapshot", "--map-snapshot", "--gif"};
    for (const Case& c : cases) {
        Args arguments = {"qor-editor", switches[static_cast<int>(c.mode)]};
        arguments.insert(arguments.end(), c.values.begin(), c.values.end());
        LaunchPlan plan = qor_app::planLaunch(arguments);
        // Mode and values are checked for malformed rows as well: the plan keeps them even when it
        // ends as a usage error.
        EXPECT_EQ(plan.picture.mode, c.mode) << c.name;
        EXPECT_EQ(plan.picture.values, c.values) << c.name;
        if (c.wellFormed) {
            EXPECT_EQ(plan.kind, LaunchPlan::Kind::picture) << c.name;
        } else {
            EXPECT_EQ(plan.kind, LaunchPlan::Kind::usageError) << c.name;
            // The whole text is compared, so a malformed --gif cannot answer with the usage of
            // --snapshot.
            EXPECT_EQ(plan.usage, qor_app::pictureUsage(c.mode)) << c.name;
        }
    }
}

TEST(LaunchPlan, MapOptionsReadInAnyOrderAndTheLaterRepetitionWins) {
    // The list starts with the four plain values and the options follow. --size stands here twice,
    // on both sides of --look, and the later 30x40 must replace 10x20 without disturbing the five
    // numbers between them.
    auto options = qor_app::parseMapSnapshotOptions(
        {"zh", "b", "m", "o", "--size", "10x20", "--look", "1", "2", "3", "4", "5", "--size", "30x40", "--top"});
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->top);
    EXPECT_EQ(options->width, 30);
    EXPECT_EQ(options->height, 40);
    ASSERT_TRUE(options->look.has_value());
    // The fifth number is checked because it stands right before the next option, where a miscount
    // would show.
    EXPECT_FLOAT_EQ((*options->look)[4], 5.0f);
    // An option that was not given stays empty, which keeps it apart from one given as zeros.
    EXPECT_FALSE(options->pick.has_value());

    // The values read the same under a decimal-comma locale.
    qor_test::CommaLocale comma;
    // A reader that follows the locale would stop at the point in "100.5" and see 100. The size
    // also carries empty pieces and a plus sign, which must still give 640 and 480. The locale
    // object lives to the end of the test, so the defaults below are read under it too.
    auto all = qor_app::parseMapSnapshotOptions({"zh", "b", "m", "o", "--size", "x640xx+480x", "--look", "100.5",
                                                 "-20", "900", "45", "30", "--pick", "12.25", "7"});
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->width, 640);
    EXPECT_EQ(all->height, 480);
    ASSERT_TRUE(all->look.has_value());
    // Exact comparison works here because 100.5, and 12.25 below, are exact in binary; a value
    // such as 0.1 would differ between float and double.
    EXPECT_EQ(*all->look, (std::array<float, 5>{100.5f, -20, 900, 45, 30}));
    ASSERT_TRUE(all->pick.has_value());
    EXPECT_EQ(*all->pick, (std::array<double, 2>{12.25, 7}));

    // The four plain values alone are a complete request: the result is present and carries the
    // default size of 1280x800.
    auto defaults = qor_app::parseMapSnapshotOptions({"zh", "b", "m", "o"});
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->width, 1280);
    EXPECT_EQ(defaults->height, 800);
    EXPECT_FALSE(defaults->top);
}

TEST(EditorMode, RawValuesAndTheFallback) {
    // These words are what editorModeOrDefault reads back, so changing one would turn a stored
    // "Maps" into the fallback.
    EXPECT_EQ(qor_app::rawValue(qor_app::EditorMode::objects), "Objects");
    EXPECT_EQ(qor_app::rawValue(qor_app::EditorMode::maps), "Maps");
    EXPECT_EQ(qor_app::editorModeOrDefault("Maps"), qor_app::EditorMode::maps);
    // The match is exact: another case, a trailing blank, an empty string and an unknown word all
    // fail. editorMode reports that as an empty result, while editorModeOrDefault turns it into
    // objects, so only the first can tell an unknown word from a stored "Objects".
    for (const char* stored : {"", "maps", "MAPS", "Objects ", "Triggers"}) {
        EXPECT_EQ(qor_app::editorModeOrDefault(stored), qor_app::EditorMode::objects) << stored;
        EXPECT_EQ(qor_app::editorMode(stored).has_value(), false) << stored;
    }
}

}  // namespace
