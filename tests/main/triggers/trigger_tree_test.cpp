// The trigger tree's model and delegate on a snapshot made in code: rows and
// their identifiers, and what a selected row draws: every mark (the map's
// purple name, the red "errors: 1" and failed mark) reads on the selection.

#include "main/triggers/trigger_tree.h"

#include <gtest/gtest.h>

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

TEST(TriggerTree, MarksOnASelectedRowReadOnTheSelection) {
    TriggerTreeModel model;
    model.setSnapshot(sample());
    TriggerTreeView view;
    auto* delegate = new TriggerTreeDelegate(&view);
    view.setItemDelegate(delegate);
    view.setHeaderHidden(true);
    view.setModel(&model);
    view.resize(420, 200);
    view.show();
    ASSERT_TRUE(synthetic::activate(&view));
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
