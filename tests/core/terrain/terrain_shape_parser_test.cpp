/*
 * Pins the text form of brush shapes that TerrainShapeParser reads: a kind, a colon, then numbers
 * split by commas and, for polygons and paths, points split by semicolons. parseNumbers handles
 * one comma list and parse a whole shape; both answer with an empty optional for text they refuse.
 * Numbers run from -81920 to 81920, both included, and spaces are refused.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/terrain/terrain_shape.h"

namespace qor_editor {
namespace {

TEST(TerrainShapeParser, NumbersSplitAtEveryComma) {
    struct Row {
        const char* text;
        bool ok;
        std::vector<double> numbers;
    };
    // An empty piece between, before or after commas refuses the whole list, and so does a single
    // number out of range; no partial result comes back.
    const Row rows[] = {
        {"1,2.5,-3", true, {1, 2.5, -3}},
        {"81920,-81920", true, {81920, -81920}},
        {"7", true, {7}},
        {"", false, {}},
        {"1,,2", false, {}},
        {"1,2,", false, {}},
        {",1", false, {}},
        {"81920.5", false, {}},
        {"1, 2", false, {}},
        {"1;2", false, {}},
        {"x", false, {}},
    };
    for (const Row& row : rows) {
        const auto numbers = TerrainShapeParser::parseNumbers(row.text);
        // Stops here on a mismatch, so the dereference below can't touch an empty optional.
        ASSERT_EQ(numbers.has_value(), row.ok) << '"' << row.text << '"';
        if (row.ok) {
            EXPECT_EQ(*numbers, row.numbers) << row.text;
        }
    }
}

TEST(TerrainShapeParser, ReadsEachKind) {
    struct Row {
        const char* text;
        TerrainShape shape;
    };
    // A rectangle's corners may come in any order and are sorted per axis: 300,0,0,150 becomes
    // 0,0,300,150. A rectangle without width is accepted. Empty pieces between semicolons are
    // skipped, unlike those between commas, so a path's width is its first piece that isn't empty.
    const Row rows[] = {
        {"disc:100,200,50", ShapeDisc{100, 200, 50}},
        {"rect:0,0,300,150", ShapeRectangle{0, 0, 300, 150}},
        {"rect:300,150,0,0", ShapeRectangle{0, 0, 300, 150}},
        {"rect:300,0,0,150", ShapeRectangle{0, 0, 300, 150}},
        {"rect:5,5,5,9", ShapeRectangle{5, 5, 5, 9}},
        {"polygon:0,0;100,0;50,80", ShapePolygon{{{0, 0}, {100, 0}, {50, 80}}}},
        {"polygon:;0,0;;100,0;50,80;", ShapePolygon{{{0, 0}, {100, 0}, {50, 80}}}},
        {"path:40;0,0;200,0;200,200", ShapePath{40, {{0, 0}, {200, 0}, {200, 200}}}},
        {"path:;40;;0,0;10,0;", ShapePath{40, {{0, 0}, {10, 0}}}},
        {"disc:81920,-81920,81920", ShapeDisc{81920, -81920, 81920}},
        {"disc:0.5,1e2,2", ShapeDisc{0.5f, 100, 2}},
    };
    for (const Row& row : rows) {
        const auto shape = TerrainShapeParser::parse(row.text);
        ASSERT_TRUE(shape.has_value()) << row.text;
        EXPECT_EQ(*shape, row.shape) << row.text;
    }
}

TEST(TerrainShapeParser, RefusesBadShapes) {
    // The limits next to the accepted rows: a radius or path width must be above 0, a polygon
    // needs three points and a path two, and a point is exactly two numbers. Kinds are matched
    // with their case.
    const char* const rows[] = {
        "disc:0,0,0",         "disc:0,0,-5",      "disc:1,2",         "disc:1,2,3,4",     "Disc:0,0,5",
        "circle:0,0,5",       "disc 0,0,5",       "disc:0, 0,5",      "disc:",            "disc:81920.5,0,1",
        "rect:0,0,1",         "rect:0,0,1,2,3",   "rect:",            "polygon:0,0;100,0", "polygon:0,0;1,1;2",
        "polygon:0,0;1,1;2,2,2", "polygon:",      "polygon:;;;",      "path:0;0,0;10,0",  "path:5,6;0,0;10,0",
        "path:40;0,0",        "path:-1;0,0;1,1",  "path:81920.5;0,0;1,1", "path:",         ":1,2,3",
        "",                   "disc",             "rect:0,0,1,2:",    "disc:1,2,3 ",
    };
    for (const char* text : rows) {
        EXPECT_FALSE(TerrainShapeParser::parse(text).has_value()) << '"' << text << '"';
    }
}

TEST(TerrainShapeParser, IgnoresTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text behind the pointer.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        // A failed setlocale leaves the locale as it was, so there is nothing to restore here.
        GTEST_SKIP() << "no comma locale installed";
    }
    // In this locale the decimal sign is a comma, and a number reader that follows the locale
    // would stop at the point in 1.5.
    const auto shape = TerrainShapeParser::parse("disc:1.5,2.25,3");
    // Restored before the assertion, which returns on failure and would leave the comma locale set
    // for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(*shape, (TerrainShape{ShapeDisc{1.5f, 2.25f, 3}}));
}

}  // namespace
}  // namespace qor_editor
