// The "Choose an object…" list over a model holding as many templates as the
// real game: typed keys narrow it, rows carry their identifiers, a click
// anywhere in a row chooses it, and a new publication of the objects keeps
// the list where the user scrolled it, with its selected row.

#include "main/mapscreen/template_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>

#include <string>
#include <vector>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"

namespace {

namespace synthetic = qor_app::synthetic;
using qor_app::accessibility::kAccessibilityIdentifierRole;

std::vector<qor_app::ObjectItem> templates(int count) {
    const char* sides[] = {"America", "China", "GLA", "Civilian", ""};
    std::vector<qor_app::ObjectItem> objects(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto& item = objects[static_cast<std::size_t>(i)];
        item.side = sides[i % 5];
        item.name = (item.side.empty() ? std::string("Tree") : item.side) + "Object" + std::to_string(1000 + i);
    }
    return objects;
}

std::vector<std::string> shownNames(const QListView* list) {
    std::vector<std::string> names;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        names.push_back(list->model()->index(row, 0).data(Qt::DisplayRole).toString().toStdString());
    }
    return names;
}

class TemplatePickerOnModel : public ::testing::Test {
protected:
    void SetUp() override {
        model.setObjects(templates(2104));
        picker = std::make_unique<qor_app::TemplatePicker>(model);
        ASSERT_TRUE(synthetic::activate(picker.get()));
        list = picker->list();
    }

    qor_app::EditorModel model;
    std::unique_ptr<qor_app::TemplatePicker> picker;
    QListView* list = nullptr;
};

TEST_F(TemplatePickerOnModel, TypedKeysNarrowTheRowsAndARowChoosesItsTemplate) {
    EXPECT_EQ(list->model()->rowCount(), 2104);
    picker->search()->setFocus();
    synthetic::type(picker->search(), QStringLiteral("gla"));
    synthetic::flush();
    std::vector<std::string> names = shownNames(list);
    ASSERT_EQ(names.size(), 2104u / 5 + 1);  // the GLA side, by name and by side
    for (const std::string& name : names) {
        EXPECT_EQ(name.rfind("GLAObject", 0), 0u) << name;
    }
    synthetic::type(picker->search(), QStringLiteral("object1002"));
    synthetic::flush();
    ASSERT_EQ(shownNames(list), std::vector<std::string>{"GLAObject1002"});
    const QModelIndex row = list->model()->index(0, 0);
    EXPECT_EQ(row.data(kAccessibilityIdentifierRole).toString(), "picker.item.GLAObject1002");
    std::vector<std::string> chosen;
    QObject::connect(picker.get(), &qor_app::TemplatePicker::chosen,
                     [&](const std::string& name) { chosen.push_back(name); });
    // Past the name and the side's left end: the whole row is the target.
    const QRect rect = list->visualRect(row);
    synthetic::click(list->viewport(), QPoint(rect.right() - 2, rect.center().y()));
    EXPECT_EQ(chosen, std::vector<std::string>{"GLAObject1002"});

    // Backspaces bring every row back; a blank before the text finds nothing.
    picker->search()->setFocus();
    for (int i = 0; i < 13; ++i) {
        synthetic::key(picker->search(), Qt::Key_Backspace);
    }
    synthetic::flush();
    EXPECT_EQ(list->model()->rowCount(), 2104);
    synthetic::type(picker->search(), QStringLiteral(" gla"));
    EXPECT_EQ(list->model()->rowCount(), 0);
}

TEST_F(TemplatePickerOnModel, TheSideIsDrawnAtTheRowsRightEdge) {
    picker->search()->setText(QStringLiteral("ChinaObject1001"));
    synthetic::flush();
    ASSERT_EQ(list->model()->rowCount(), 1);
    const QRect rect = list->visualRect(list->model()->index(0, 0));
    const QImage drawn = list->viewport()->grab(rect).toImage();
    // Ink in the left third (the name) and in the right quarter (the side), none between.
    auto inkIn = [&](int from, int to) {
        const QColor base = drawn.pixelColor(drawn.width() / 2, 1);
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < drawn.height(); ++y) {
                if (drawn.pixelColor(x, y) != base) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(inkIn(0, drawn.width() / 3));
    EXPECT_FALSE(inkIn(drawn.width() / 2, drawn.width() * 3 / 4));
    EXPECT_TRUE(inkIn(drawn.width() * 3 / 4, drawn.width()));
}

TEST_F(TemplatePickerOnModel, ANewPublicationKeepsTheScrolledPlaceAndTheSelection) {
    const QModelIndex target = list->model()->index(1200, 0);
    list->scrollTo(target, QAbstractItemView::PositionAtTop);
    list->setCurrentIndex(list->model()->index(1205, 0));
    synthetic::flush();
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QString top = list->indexAt(QPoint(1, 1)).data(Qt::DisplayRole).toString();
    const QString selected = list->currentIndex().data(Qt::DisplayRole).toString();

    // The same objects and one more at the front, as a map's copy would add.
    std::vector<qor_app::ObjectItem> again = templates(2104);
    qor_app::ObjectItem copy;
    copy.name = "AAMapCopy";
    again.insert(again.begin(), copy);
    model.setObjects(again);
    synthetic::flush();
    EXPECT_EQ(list->model()->rowCount(), 2105);
    EXPECT_EQ(list->indexAt(QPoint(1, 1)).data(Qt::DisplayRole).toString(), top);
    EXPECT_EQ(list->currentIndex().data(Qt::DisplayRole).toString(), selected);
    ASSERT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedIndexes().front().data(Qt::DisplayRole).toString(), selected);
}

}  // namespace
