// The sheets of the whole window judged on real geometry and drawn pixels:
// whole on the screen, of a fixed size (no resize strip along their bottom
// edge), growing when a question appears, their buttons kept in place as a
// name is typed or a reason shows, every text whole.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <filesystem>
#include <fstream>

#include "support/long_names.h"
#include "main/mapscreen/sheet_look.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/drawn.h"
#include "whole_window.h"

namespace window_layout {
namespace {

namespace drawn = qor_app_test::drawn;
namespace fs = std::filesystem;
using qor_app_test::waitUntil;

QDialog* shownSheet(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<QDialog*>(top);
        if (sheet != nullptr && sheet->isVisible() && sheet->objectName() == QLatin1String(name)) {
            return sheet;
        }
    }
    return nullptr;
}

// A sheet lies whole on the screen, cannot be resized (the window manager
// draws a resize handle as a strip along the bottom) and shows no scroll bar
// or size grip along an edge.
void expectSheetShape(QDialog* sheet) {
    EXPECT_TRUE(drawn::onScreen(sheet)) << "the sheet runs off the screen";
    EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize()) << "a resizable sheet gets a handle strip";
    EXPECT_EQ(sheet->size(), sheet->minimumSize());
    for (QSizeGrip* grip : sheet->findChildren<QSizeGrip*>()) {
        EXPECT_FALSE(grip->isVisible()) << "a size grip in the sheet's corner";
    }
    for (QScrollBar* bar : sheet->findChildren<QScrollBar*>()) {
        if (bar->isVisible() && bar->orientation() == Qt::Horizontal) {
            ADD_FAILURE() << "a horizontal scroll bar in the sheet: " << drawn::nameOf(bar->parentWidget());
        }
    }
    std::vector<QWidget*> controls = drawn::controls(sheet);
    EXPECT_TRUE(drawn::cut(controls).empty()) << drawn::cut(controls).front();
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_TRUE(drawn::textWhole(label))
                << drawn::nameOf(label) << " is cut: \"" << label->text().toStdString() << "\"";
        }
    }
}

using SheetsLayout = WholeWindow;

// The Replace question makes the Save As sheet grow; the target path and the
// question are never cut, however long the path.
TEST_F(SheetsLayout, SaveAsGrowsForTheReplaceQuestionAndNeverCutsThePath) {
    const fs::path maps = core->model().userMapsFolder();
    for (const QSize& size : drawn::kWindowSizes) {
        SCOPED_TRACE(drawn::sizeText(size));
        // A name of its own for each size: a fresh question every time.
        const std::string name = "Taken With A Name Long Enough To Wrap " + drawn::sizeText(size);
        const fs::path taken = maps / name / (name + ".qormap");
        fs::create_directories(taken.parent_path());
        std::ofstream(taken, std::ios::binary) << "not a map";
        resize(size);
        core->model().saveMapAs();
        ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") != nullptr; }, 3000));
        QDialog* sheet = shownSheet("save.sheet");
        settle();
        expectSheetShape(sheet);
        auto* field = sheet->findChild<QLineEdit*>("save.name");
        auto* target = sheet->findChild<QLabel*>("save.target");
        auto* conflict = sheet->findChild<QLabel*>("save.conflict");
        ASSERT_TRUE(field && target && conflict);
        field->setText(QString::fromStdString(name));
        settle();
        const int before = sheet->height();
        qor_app::synthetic::click(sheet->findChild<QPushButton*>("save.save"));
        ASSERT_TRUE(waitUntil([&] { return conflict->isVisible(); })) << "no Replace question";
        settle();
        EXPECT_GT(sheet->height(), before + conflict->height() / 2) << "the sheet kept its size";
        EXPECT_TRUE(target->text().endsWith(QString::fromStdString(taken.string())));
        expectSheetShape(sheet);
        EXPECT_TRUE(drawn::shownWhole(target) && drawn::shownWhole(conflict));
        sheet->reject();
        ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") == nullptr; }, 3000));
    }
}

// Where the buttons along a sheet's bottom lie in it.
std::vector<std::pair<std::string, QPoint>> buttonPlaces(QDialog* sheet) {
    std::vector<std::pair<std::string, QPoint>> places;
    for (const char* id : {"save.other", "save.cancel", "save.save"}) {
        auto* button = sheet->findChild<QPushButton*>(id);
        places.emplace_back(id, button == nullptr ? QPoint(-1, -1) : button->mapTo(sheet, QPoint(0, 0)));
    }
    return places;
}

std::string placesText(const std::vector<std::pair<std::string, QPoint>>& places) {
    std::string text;
    for (const auto& [id, at] : places) {
        text += id + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + "; ";
    }
    return text;
}

// A save the core could not write: its reason shows in red, whole, in the
// room kept for it, and the buttons stay where they were, also when another
// name takes the reason away.
TEST_F(SheetsLayout, AFailedSaveAsKeepsItsButtonsWhereTheyAreAndCutsNothing) {
    const fs::path blocked = core->model().userMapsFolder() / "Blocked By A File Of That Name";
    fs::create_directories(blocked.parent_path());
    std::ofstream(blocked, std::ios::binary) << "in the way";
    ASSERT_TRUE(fs::is_regular_file(blocked));
    resize(QSize(1280, 800));
    core->model().saveMapAs();
    ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") != nullptr; }, 3000));
    QDialog* sheet = shownSheet("save.sheet");
    auto* field = sheet->findChild<QLineEdit*>("save.name");
    auto* target = sheet->findChild<QLabel*>("save.target");
    auto* failure = sheet->findChild<QLabel*>("save.error");
    ASSERT_TRUE(field && target && failure);
    field->setText(QString::fromStdString(blocked.filename().string()));
    settle();
    const QSize size = sheet->size();
    const auto places = buttonPlaces(sheet);
    qor_app::synthetic::click(sheet->findChild<QPushButton*>("save.save"));
    ASSERT_TRUE(waitUntil([&] { return failure->isVisible(); })) << core->model().mapEditor().note;
    settle();
    EXPECT_EQ(buttonPlaces(sheet), places) << "the reason moved them: " << placesText(buttonPlaces(sheet));
    EXPECT_EQ(sheet->size(), size) << "the sheet changed its size for the reason";
    expectSheetShape(sheet);
    EXPECT_TRUE(drawn::shownWhole(target) && drawn::shownWhole(failure));
    EXPECT_EQ(failure->property("shownText").toString(), failure->text()) << "the reason is cut";
    EXPECT_EQ(failure->toolTip(), failure->text());
    EXPECT_EQ(failure->accessibleName(), failure->text());
    std::optional<QColor> ink = drawn::inkOf(failure, sheet);
    ASSERT_TRUE(ink.has_value());
    EXPECT_LE(drawn::distance(*ink, qor_app::sheet_look::errorRed()), 40) << drawn::colourText(*ink);

    field->setText(QStringLiteral("Not Blocked"));
    settle();
    EXPECT_FALSE(failure->isVisible()) << "the reason outlived the name sent";
    EXPECT_EQ(buttonPlaces(sheet), places)
        << "the reason's going moved them: " << placesText(buttonPlaces(sheet));
    EXPECT_EQ(sheet->size(), size);
    sheet->reject();
    ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") == nullptr; }, 3000));
    fs::remove(blocked);
}

// The path under the name has the room of the lines a long name takes: the
// buttons stay where they are at every length typed, the path whole; a name
// longer than the room is cut in the middle where it is drawn only.
TEST_F(SheetsLayout, SaveAsKeepsItsButtonsWhereTheyAreAsALongNameIsTyped) {
    resize(QSize(1280, 800));
    core->model().saveMapAs();
    ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") != nullptr; }, 3000));
    QDialog* sheet = shownSheet("save.sheet");
    ASSERT_TRUE(qor_app::synthetic::activate(sheet));
    auto* field = sheet->findChild<QLineEdit*>("save.name");
    auto* target = sheet->findChild<QLabel*>("save.target");
    ASSERT_TRUE(field && target);
    settle();
    const QSize size = sheet->size();
    const auto places = buttonPlaces(sheet);

    for (const QString& name : qor_test::longMapNames()) {
        SCOPED_TRACE(name.toStdString());
        field->setFocus();
        field->selectAll();
        qor_app::synthetic::key(field, Qt::Key_Backspace);
        qor_app::synthetic::flush();
        // The first length at which they moved, and at which the path was cut.
        std::string moved, cut;
        for (qsizetype typed = 1; typed <= name.size(); ++typed) {
            qor_app::synthetic::type(field, name.mid(typed - 1, 1));
            qor_app::synthetic::flush();
            if (moved.empty() && (buttonPlaces(sheet) != places || sheet->size() != size)) {
                moved = std::to_string(typed) + " characters: " + placesText(buttonPlaces(sheet)) +
                        "the sheet " + std::to_string(sheet->height()) + " high";
            }
            if (cut.empty() && target->property("shownText").toString() != target->text()) {
                cut = std::to_string(typed) + " characters";
            }
        }
        EXPECT_EQ(moved, "") << "a name of that length moved them";
        EXPECT_EQ(cut, "") << "the path of a name of that length is cut";
        ASSERT_EQ(field->text(), name);
        settle();
        EXPECT_EQ(buttonPlaces(sheet), places) << placesText(buttonPlaces(sheet));
        expectSheetShape(sheet);
    }

    const QString longer = qor_test::longMapWords() + QLatin1Char(' ') + qor_test::longMapWords();
    field->setText(longer);
    settle();
    EXPECT_EQ(buttonPlaces(sheet), places) << placesText(buttonPlaces(sheet));
    EXPECT_EQ(sheet->size(), size);
    const QString whole = target->text();
    EXPECT_TRUE(whole.endsWith(longer + QStringLiteral(".qormap")));
    EXPECT_EQ(target->toolTip(), whole);
    EXPECT_EQ(target->accessibleName(), whole);
    const QString drawnPath = target->property("shownText").toString();
    EXPECT_TRUE(drawnPath.contains(QChar(0x2026))) << drawnPath.toStdString();
    EXPECT_TRUE(drawnPath.startsWith(whole.left(40))) << drawnPath.toStdString();
    EXPECT_TRUE(drawnPath.endsWith(longer.right(10) + QStringLiteral(".qormap"))) << drawnPath.toStdString();
    sheet->reject();
    ASSERT_TRUE(waitUntil([] { return shownSheet("save.sheet") == nullptr; }, 3000));
}

// Map Properties' red "the label has no string: the game shows MISSING"
// wraps whole inside the sheet, drawn red.
TEST_F(SheetsLayout, TheMissingStringSourceWrapsWholeInRed) {
    core->model().send("map.world_info.set\tmapName\tstring\tMAP:NoSuchLabelAnywhereInThisGame");
    ASSERT_TRUE(waitUntil([&] { return core->model().mapProperties().name.listNameSource == "missing"; }));
    for (const QSize& size : drawn::kWindowSizes) {
        SCOPED_TRACE(drawn::sizeText(size));
        resize(size);
        core->model().showMapProperties();
        ASSERT_TRUE(waitUntil([] { return shownSheet("properties") != nullptr; }, 3000));
        QDialog* sheet = shownSheet("properties");
        settle();
        auto* source = sheet->findChild<QLabel*>("properties.listNameSource");
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->text(), "(the label has no string: the game shows MISSING)");
        EXPECT_TRUE(drawn::textWhole(source)) << source->width() << "x" << source->height();
        EXPECT_TRUE(drawn::shownWhole(source));
        expectSheetShape(sheet);
        std::optional<QColor> ink = drawn::inkOf(source, sheet);
        ASSERT_TRUE(ink.has_value());
        EXPECT_LE(drawn::distance(*ink, qor_app::sheet_look::errorRed()), 40) << drawn::colourText(*ink);
        sheet->accept();
        ASSERT_TRUE(waitUntil([] { return shownSheet("properties") == nullptr; }, 3000));
    }
    core->model().send("map.undo");
}

// The trigger sheets have the sheets' shape too.
TEST_F(SheetsLayout, TheNewTriggerSheetHasNoStrayStrip) {
    auto* pane = find<QAbstractButton>(QStringLiteral("map.pane.Triggers"));
    ASSERT_NE(pane, nullptr);
    qor_app::synthetic::click(pane);
    settle();
    auto* newTrigger = find<QPushButton>(QStringLiteral("triggers.newTrigger"));
    ASSERT_NE(newTrigger, nullptr);
    qor_app::synthetic::click(newTrigger);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                    sheet = dialog;
                }
            }
            return sheet != nullptr;
        },
        3000));
    settle();
    expectSheetShape(sheet);
    sheet->reject();
    find<QAbstractButton>(QStringLiteral("map.pane.Map"))->click();
}

}  // namespace
}  // namespace window_layout
