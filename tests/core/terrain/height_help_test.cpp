/*
 * Fixes the order, the subject and some exact texts of the rows that HeightHelp::terms returns, so
 * a change to them has to be repeated here.
 */
#include "core/terrain/height_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor_editor {
namespace {

TEST(HeightHelp, ThirteenTermsInOrderUnderTerrain) {
    const std::vector<EditorTermRow> rows = HeightHelp::terms();
    const std::vector<std::string> terms = {"height",  "raise", "lower",    "plateau", "smooth",
                                            "ramp",    "brush", "feather",  "strength", "target",
                                            "smoothing", "ramp_width", "passability"};
    // Stops on a wrong count, since the loop and the fixed positions below index into rows.
    ASSERT_EQ(rows.size(), terms.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].term, terms[i]) << i;
        EXPECT_EQ(rows[i].subject, "terrain") << terms[i];
        EXPECT_FALSE(rows[i].title.empty()) << terms[i];
        EXPECT_FALSE(rows[i].help.empty()) << terms[i];
    }
    // Positions follow the list above: 9 is target and 10 is smoothing, so inserting an earlier
    // term shifts these checks.
    EXPECT_EQ(rows[1].title, "Raise");
    EXPECT_EQ(rows[2].help, "VededEduziru's Dig tool: like Raise, the other way, never below 0.");
    EXPECT_EQ(rows[9].title, "Plateau height");
    EXPECT_EQ(rows[12].title, "Passability (cliff)");
    // The quoted 5 x rate / 255 agrees with the brush, where rate 10 adds an amount of 50.
    EXPECT_EQ(rows[10].help,
              "Smooth's rate (1 to 10): with every mouse move a sample takes 5 x rate / 255 more of the average. "
              "The radius (1 to 5 samples) is how far around it is averaged. VededEduziru's feather options, "
              "default rate 2, radius 1.");
}

}  // namespace
}  // namespace qor_editor
