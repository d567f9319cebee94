// The trigger tree's model and delegate on a snapshot made in code: rows and
// their identifiers, and what a selected row draws: every mark (the map's
// purple name, the red "errors: 1" and failed mark) reads on the selection.

#include "main/triggers/trigger_tree.h"

#include <gtest/gtest.h>

#include <QAccessibleInterface>
#include <QImage>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/trigger_style.h"
#include "support/drawn.h"

namespace qor_app {
namespace {

TriggerItem trigger(std::int64_t id, const char* name, const char* category, bool enabled) {
    TriggerItem t;
    t.id = id;
    t.position = static_cast<int>(id - 1);
    t.name = name;
    t.category = category;
    t.enabled = enabled;
    return t;
}

MapTriggers sample() {
    MapTriggers t;
    TriggerCategoryItem base;
    base.name = "Base";
    base.purple = true;
    t.categories = {base};
    TriggerItem own = trigger(1, "Own", "", true);
    own.errorCount = 1;
    own.purple = true;
    own.failed = true;
    t.triggers = {own, trigger(2, "Plain", "Base", true), trigger(3, "Off", "", false)};
    return t;
}

TEST(TriggerTree, RowsCarryTheirIdentifiersAndMarks) {
    TriggerTreeModel model;
    model.setSnapshot(sample());
    ASSERT_EQ(model.rowCount(), 3);  // Own, Off, then the category
    const QModelIndex own = model.index(0, 0);
    const QModelIndex base = model.index(2, 0);
    EXPECT_EQ(own.data(accessibility::kAccessibilityIdentifierRole).toString(), "triggers.tree.Own");
    EXPECT_EQ(model.index(1, 0).data(accessibility::kAccessibilityIdentifierRole).toString(), "triggers.tree.Off");
    EXPECT_EQ(base.data(accessibility::kAccessibilityIdentifierRole).toString(), "triggers.category.Base");
    EXPECT_EQ(own.data(Qt::AccessibleDescriptionRole).toString(), "1., purple, errors: 1, failed in test play");
    EXPECT_EQ(own.data(TriggerTreeModel::kRowMarksRole).toStringList(),
              (QStringList{"triggers.tree.name.Own", "triggers.failed.Own"}));
    EXPECT_EQ(model.rowCount(base), 1);
    EXPECT_EQ(model.index(0, 0, base).data(TriggerTreeModel::kNameRole).toString(), "Plain");
    EXPECT_FALSE(model.flags(base) & Qt::ItemIsSelectable) << "a category is not selectable";
    EXPECT_TRUE(model.flags(own) & Qt::ItemIsSelectable);
    EXPECT_EQ(model.triggerIndex("Plain"), model.index(0, 0, base));
    EXPECT_FALSE(model.triggerIndex("Gone").isValid());
}

// The sample in a shown tree view with the pane's delegate.
class ShownTree : public ::testing::Test {
protected:
    void SetUp() override {
        model.setSnapshot(sample());
        delegate = new TriggerTreeDelegate(&view);
        view.setItemDelegate(delegate);
        view.setHeaderHidden(true);
        view.setModel(&model);
        view.resize(420, 200);
        view.show();
        ASSERT_TRUE(synthetic::activate(&view));
    }

    TriggerTreeModel model;
    TriggerTreeView view;
    TriggerTreeDelegate* delegate = nullptr;
};

// A trigger's name is an element of its own below its row, found by the
// accessibility lookup; its value says how the name is drawn and its frame
// is where it is drawn. A closed category's triggers show no element.
TEST_F(ShownTree, TheNameIsAnElementWhoseValueSaysHowItIsDrawn) {

    const struct {
        const char* name;
        bool open;  // Base opened first
        const char* value;
    } rows[] = {
        {"Own", false, "purple"},
        {"Off", false, "plain"},
        {"Plain", false, nullptr},
        {"Plain", true, "plain"},
    };
    for (const auto& row : rows) {
        view.setExpanded(model.categoryIndex("Base"), row.open);
        synthetic::wait(20);
        QAccessibleInterface* name = accessibility::find(&view, QStringLiteral("triggers.tree.name.") + row.name);
        if (!row.value) {
            EXPECT_EQ(name, nullptr) << row.name << " lies in a closed category";
            continue;
        }
        ASSERT_NE(name, nullptr) << row.name;
        EXPECT_EQ(accessibility::value(name), row.value) << row.name;
        EXPECT_EQ(accessibility::text(name), row.name);
        const QModelIndex index = model.triggerIndex(row.name);
        const QRect rowFrame(view.viewport()->mapToGlobal(view.visualRect(index).topLeft()),
                             view.visualRect(index).size());
        const QRect frame = name->rect();
        EXPECT_TRUE(rowFrame.contains(frame)) << row.name << ": inside its row";
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(index);
        option.font = view.font();
        const auto pieces = delegate->pieces(option, index);
        ASSERT_GE(pieces.size(), 3u);
        EXPECT_EQ(frame, QRect(view.viewport()->mapToGlobal(pieces[2].rect.topLeft()), pieces[2].rect.size()))
            << row.name << ": where the name is drawn";
        EXPECT_EQ(pieces[2].text, QString::fromUtf8(row.name));
    }

    // A new snapshot: the element follows what the row draws now.
    MapTriggers plain = sample();
    plain.triggers[0].purple = false;
    model.setSnapshot(plain);
    synthetic::wait(20);
    QAccessibleInterface* own = accessibility::find(&view, QStringLiteral("triggers.tree.name.Own"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(accessibility::value(own), "plain");
}

TEST_F(ShownTree, MarksOnASelectedRowReadOnTheSelection) {
    const QModelIndex own = model.index(0, 0);
    view.selectionModel()->setCurrentIndex(own, QItemSelectionModel::ClearAndSelect);
    synthetic::wait(30);
    const QImage shot = view.viewport()->grab().toImage();
    const QRect row = view.visualRect(own);
    // The selection's own colour, beside the drawn pieces.
    const QColor background = qor_app_test::drawn::background(shot, row);
    ASSERT_GT(style::contrast(background, view.palette().color(QPalette::Base)), 1.2) << "the row is drawn selected";

    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = row;
    option.font = view.font();
    option.state |= QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
    const auto pieces = delegate->pieces(option, own);
    ASSERT_EQ(pieces.size(), 5u) << "place, bolt, name, errors, failed";
    for (std::size_t i : {2u, 3u, 4u}) {
        const auto& p = pieces[i];
        // The core of a glyph stroke is drawn in the text's own colour.
        const std::optional<QColor> ink = qor_app_test::drawn::ink(shot, p.rect.intersected(row));
        ASSERT_TRUE(ink.has_value()) << p.text.toStdString() << " is drawn";
        EXPECT_GE(style::contrast(*ink, background), 3.0)
            << p.text.toStdString() << " does not read on the selection: " << qor_app_test::drawn::colourText(*ink)
            << " on " << qor_app_test::drawn::colourText(background);
    }
    // Not selected, the marks keep their own colours.
    option.state &= ~QStyle::State_Selected;
    const auto plain = delegate->pieces(option, own);
    EXPECT_EQ(plain[2].colour, style::purple());
    EXPECT_EQ(plain[3].colour, style::red());
}

}  // namespace
}  // namespace qor_app
