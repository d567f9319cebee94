/*
 * Checks equality and moving of LayerFiles, the value that holds a map's ini document, strings and
 * trigger text. Other tests compare such values to prove that an edit changed nothing, so a member
 * left out of the comparison would hide a change.
 */
#include "core/layer/layer_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qor_editor {
namespace {

// Every member differs from its default or holds text, so the changes below have something to
// alter.
LayerFiles sample() {
    LayerFiles files;
    files.ini = ini::Document::parse("Object Tank\r\n  Side = America\r\nEnd\r\n");
    files.strings.parts = {{"", "", "// notes\n"}, {"MAP:Name", "Name", "MAP:Name\n\"Name\"\nEND\n"}};
    files.strings.utf8 = true;
    files.triggers = "trigger text";
    return files;
}

// Each row changes a single member of a fresh sample, which must then compare unequal. A new
// member needs a row here.
TEST(LayerFiles, EqualOnlyWhenEveryMemberIsEqual) {
    struct Row {
        const char* name;
        std::function<void(LayerFiles&)> change;
    };
    const Row rows[] = {
        {"ini line text", [](LayerFiles& f) { f.ini.lines[1].text = "  Side = China"; }},
        {"ini line end", [](LayerFiles& f) { f.ini.lines[0].lineEnd = ini::LineEnd::Lf; }},
        {"ini recovery flag", [](LayerFiles& f) { f.ini.lines[2].recovered = true; }},
        {"ini document line end",
         [](LayerFiles& f) {
             // Flips the value, so the change is real whichever line end the parser chose.
             f.ini.lineEnd = f.ini.lineEnd == ini::LineEnd::CrLf ? ini::LineEnd::Lf : ini::LineEnd::CrLf;
         }},
        {"ini line count", [](LayerFiles& f) { f.ini.lines.pop_back(); }},
        {"string label", [](LayerFiles& f) { f.strings.parts[1].label = "MAP:Other"; }},
        {"string text", [](LayerFiles& f) { f.strings.parts[1].text = "Other"; }},
        {"string raw", [](LayerFiles& f) { f.strings.parts[0].raw = "// other\n"; }},
        {"strings line end", [](LayerFiles& f) { f.strings.lineEnd = "\r\n"; }},
        {"strings utf8", [](LayerFiles& f) { f.strings.utf8 = false; }},
        {"trigger text", [](LayerFiles& f) { f.triggers += " "; }},
    };
    EXPECT_TRUE(sample() == sample());
    for (const Row& row : rows) {
        LayerFiles changed = sample();
        row.change(changed);
        EXPECT_FALSE(changed == sample()) << row.name;
    }
}

TEST(LayerFiles, MovingLeavesTheSourceEmpty) {
    LayerFiles source = sample();
    LayerFiles target;
    target = std::move(source);
    EXPECT_TRUE(target == sample());
    // A moved-from string has no guaranteed content and a moved bool keeps its value, so
    // memberwise moves would not ensure this.
    EXPECT_TRUE(source == LayerFiles{});
    LayerFiles constructed(std::move(target));
    EXPECT_TRUE(constructed == sample());
    EXPECT_TRUE(target == LayerFiles{});
}

}  // namespace
}  // namespace qor_editor
