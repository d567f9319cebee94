// What the lines list and the argument sheet draw, measured on real geometry:
// every row as high as its layout asks at the width it got (a wrapped phrase
// whole, no blank band under a one-row phrase), error texts wrapped inside the
// list, and the sheet's short kinds only as tall as they should be.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollBar>

#include <cstdlib>
#include <string>
#include <vector>

#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/argument_sheet.h"
#include "main/triggers/trigger_lines_view.h"

namespace {

using qor_app::TriggerLineItem;
using qor_app::TriggerPartItem;
namespace synthetic = qor_app::synthetic;

// A section heading is a line like the others, told apart by its kind, and has no parts. Its path
// may equal that of the first line below it, as "events/0" does in the test.
TriggerLineItem header(std::int64_t id, const std::string& section, const std::string& path) {
    TriggerLineItem l;
    l.id = id;
    l.section = section;
    l.kind = "section";
    l.path = path;
    l.dropPath = path;
    l.addPath = path;
    l.enabled = true;
    l.phrase = section;
    return l;
}

// A phrase of words with an argument every third piece.
TriggerLineItem phrase(std::int64_t id, const std::string& path, const std::vector<std::string>& words,
                       const std::string& error = {}) {
    // The phrase is put together from the same pieces as the parts, so the two agree, including
    // the blank after each word.
    TriggerLineItem l;
    l.id = id;
    l.section = "actions";
    l.kind = "call";
    l.path = path;
    l.dropPath = path;
    l.enabled = true;
    l.error = error;
    for (std::size_t i = 0; i < words.size(); ++i) {
        TriggerPartItem p;
        p.text = words[i] + " ";
        // Pieces 2, 5, 8 and so on become arguments by getting a path, a type and a text form; the
        // others keep an empty path and are plain words. Three words give one argument, forty give
        // thirteen, and a single word gives none.
        if (i % 3 == 2) {
            p.path = path + "/argument/" + std::to_string(i);
            p.valueType = "integer";
            p.textForm = words[i];
        }
        l.phrase += p.text;
        l.parts.push_back(p);
    }
    return l;
}

std::vector<std::string> manyWords(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back("word" + std::to_string(i));
    }
    return out;
}

// The parameter is the size of the view, so the same rows are laid out at several widths.
class LinesLayout : public ::testing::TestWithParam<QSize> {};

// The lines cover the cases that differ in height: headings, short phrases, a long phrase that
// wraps, and a phrase with a long error.
TEST_P(LinesLayout, EveryRowIsAsHighAsItsLayoutAndTextsWrapInsideTheList) {
    qor_app::EditorModel editor;
    qor_app::TriggerLinesView view(&editor);
    view.resize(GetParam());
    const std::string longError =
        "the argument is a text where the action needs an integer, and this message is long enough to need "
        "several rows in a list of any of the widths tried here";
    std::vector<TriggerLineItem> lines{header(1, "events", "events/0"),
                                       phrase(2, "events/0", {"when", "the", "map", "starts"}),
                                       header(3, "actions", "actions/0"),
                                       phrase(4, "actions/0", manyWords(40)),
                                       phrase(5, "actions/1", {"show", "a", "message"}),
                                       phrase(6, "actions/2", manyWords(12), longError),
                                       phrase(7, "actions/3", {"end"})};
    view.setLines("T", lines);
    view.show();
    // Lets the event loop run so that the sizes are settled before they are read.
    synthetic::wait(50);

    if (const char* dir = std::getenv("QOR_TRIGGERS_GRAB")) {
        view.grab().save(QString::fromUtf8(dir) + "/trigger-lines-" + QString::number(GetParam().width()) + ".png");
    }
    const int listWidth = view.viewport()->width();
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible()) << "nothing is wider than the list";
    EXPECT_LE(view.widget()->width(), listWidth);
    for (const TriggerLineItem& line : lines) {
        // Rows are looked up by id, because a heading and the first line of its section share a
        // path.
        QWidget* row = view.rowOf(line.id);
        ASSERT_NE(row, nullptr) << line.path;
        ASSERT_TRUE(row->layout()) << line.path;
        // A row whose height depends on its width is asked for the height at the width it really
        // got; the others answer with their size hint. Both totals include the layout's margins,
        // as row->height() does.
        const int wanted = row->layout()->hasHeightForWidth() ? row->layout()->totalHeightForWidth(row->width())
                                                              : row->layout()->totalSizeHint().height();
        // Equality catches both faults: a lower row would cut its contents and a higher one would
        // leave a blank band.
        EXPECT_EQ(row->height(), wanted) << line.path << " at width " << row->width();
        EXPECT_LE(row->geometry().right(), view.widget()->width()) << line.path;
        // Every piece of the phrase lies whole inside its row.
        for (QWidget* piece : row->findChildren<QWidget*>()) {
            // Hidden widgets have no meaningful place, and direct children of the row are passed
            // over; what is checked are the widgets nested deeper.
            if (!piece->isVisibleTo(row) || piece->parentWidget() == row) {
                continue;
            }
            // A nested widget's position is relative to its own parent, so it is mapped to the row
            // before the comparison.
            const QRect inRow(piece->mapTo(row, QPoint(0, 0)), piece->size());
            EXPECT_TRUE(row->rect().contains(inRow))
                << line.path << ": a piece at " << inRow.y() << "+" << inRow.height() << " in a row "
                << row->height() << " high";
        }
    }
    // The long phrase needs more than one row of pieces and got them.
    QWidget* wrapped = view.rowOf(4);
    // The start values lie outside any expected range, so the first button replaces both. After
    // the loop they hold the upper and lower edge of all buttons together.
    int top = 1 << 20, bottom = 0;
    for (QAbstractButton* b : wrapped->findChildren<QAbstractButton*>()) {
        top = std::min(top, b->mapTo(wrapped, QPoint(0, 0)).y());
        bottom = std::max(bottom, b->mapTo(wrapped, QPoint(0, b->height())).y());
    }
    // Buttons side by side in a single row span about one button height; a span of two or more
    // needs further rows.
    EXPECT_GE(bottom - top, 2 * wrapped->findChildren<QAbstractButton*>().front()->height());

    auto* error = view.findChild<QLabel*>("trigger.error.actions/2");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->wordWrap());
    // The right edge of the label is mapped to the viewport, so a label that runs past the visible
    // width is caught whatever it is nested in.
    EXPECT_LE(error->mapTo(view.viewport(), QPoint(error->width(), 0)).x(), listWidth);
    EXPECT_GE(error->height(), error->heightForWidth(error->width())) << "the error is not cut";
}

// From narrow to wide, so that wrapping is tried with few and with many pieces to a row.
INSTANTIATE_TEST_SUITE_P(Widths, LinesLayout, ::testing::Values(QSize(360, 500), QSize(600, 700), QSize(1100, 900)));

// The Value, Arithmetic and Text kinds hold a 40-point group; only the lists
// of the other kinds take 200.
TEST(ArgumentSheetLayout, ShortKindsLeaveFortyPointsBetweenThePickerAndTheField) {
    qor_app::EditorModel editor;
    TriggerPartItem part;
    part.path = "actions/0/argument/0";
    part.valueType = "integer";
    part.slot = "argument";
    part.textForm = "5";
    qor_app::ArgumentSheet sheet(&editor, "T", part);
    sheet.show();
    synthetic::wait(50);
    // Both widgets are looked up once and measured for each kind, so the sheet has to keep them
    // while the kind changes.
    auto* kind = sheet.findChild<QWidget*>("argument.kind");
    auto* field = sheet.findChild<QLineEdit*>("argument.text");
    ASSERT_TRUE(kind && field);
    const int spacing = sheet.layout()->spacing();
    const struct {
        const char* kind;
        int group;
    } rows[] = {{"Text", 40}, {"Value", 40}, {"Arithmetic", 40}, {"Preset", 200}, {"Function", 200}, {"Text", 40}};
    // "Text" comes again at the end, after two tall kinds, to show that the group shrinks back to
    // 40 and does not keep the 200.
    for (const auto& row : rows) {
        auto* button = sheet.findChild<QAbstractButton*>(QStringLiteral("argument.kind.") + row.kind);
        ASSERT_NE(button, nullptr) << row.kind;
        button->click();
        // The click is handled at once, but the new geometry may need a pass of the event loop
        // before it can be measured.
        synthetic::wait(20);
        // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1: a
        // picker covering 0 to 29 and a field starting at 30 have a gap of 0.
        const int gap = field->geometry().top() - kind->geometry().bottom() - 1;
        // The group has one layout spacing above it and one below, which is why the spacing counts
        // twice.
        EXPECT_EQ(gap, row.group + 2 * spacing) << row.kind;
    }
}

}  // namespace
