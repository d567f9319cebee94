/*
 * Drives the scripts screen through its public widgets and checks what a user would see: tree
 * rows, search results, the detail column, accessibility text and drawn pixels. Small builders
 * make the map data, an EditorModel hands it to a ScriptsScreen, and the checks then find widgets
 * by object name and rows by string identifier. Within a test the steps share one screen, so the
 * search text, open rows and selection left by one block are the starting point of the next. The
 * pixel checks ask the row delegate where it places each piece of text and compare the colours
 * found there with the palette. The detail blocks and the wrapping layout are also tested alone,
 * without a screen.
 */
#include "main/triggers/scripts_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdlib>

#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/script_tree.h"
#include "main/triggers/script_views.h"
#include "model_rows.h"
#include "support/drawn.h"

namespace qor_app {
namespace {

// Builds a tree node whose searchText is the lower-cased name while name and label keep their
// case, so "Spawn Tanks" is searched as "spawn tanks". The node starts active and on for all three
// difficulties; callers switch off what they need.
ScriptNode node(std::int64_t id, std::int64_t player, std::int64_t group, const char* kind, const char* name) {
    ScriptNode n;
    n.id = id;
    n.playerId = player;
    n.groupId = group;
    n.kind = kind;
    n.name = name;
    n.label = std::string("[A] ") + name;
    n.searchText = QString::fromUtf8(name).toLower().toStdString();
    n.active = true;
    n.easy = n.normal = n.hard = true;
    return n;
}

// The order of the nodes matters: tests address them by position, with 0 the group, 1 "Spawn
// Tanks" and 2 "Win". Both scripts name group 10 as their parent, and group 10 names 0, which
// places it directly under its player.
MapScripts sample() {
    MapScripts m;
    ScriptPlayer a;
    a.id = 1;
    a.name = "Player_1";
    a.label = "Player_1";
    a.faction = "FactionAmerica";
    a.scriptCount = 2;
    a.groupCount = 1;
    a.role = "player";
    a.problemCount = 1;
    ScriptPlayer c;
    c.id = 2;
    c.label = "(neutral)";
    c.role = "neutral";
    c.hint = "The neutral player's scripts run in every game.";
    m.players = {a, c};
    // This script differs from the builder's defaults on purpose: being inactive, off on hard and
    // delayed gives the tag and flag checks something to find.
    auto inactive = node(12, 1, 10, "script", "Win");
    inactive.active = false;
    inactive.hard = false;
    inactive.delaySeconds = 5;
    m.nodes = {node(10, 1, 0, "group", "Intro"), node(11, 1, 10, "script", "Spawn Tanks"), inactive};
    m.hints = {{"order", "Scripts are evaluated in order, player by player.", "ScriptEngine::update"}};
    return m;
}

// Looks the row up in the model the tree shows now, so a row hidden by a search comes back as an
// invalid index. Fetch the index again after each change of the rows instead of keeping it.
QModelIndex itemById(QTreeView* tree, const QString& id) { return trigger_test::rowById(tree->model(), id); }

// An empty result means the name label does not exist, which is how the tests recognise the
// summary, or that its text is empty.
QString detailName(ScriptsScreen& screen) {
    auto* l = screen.findChild<QLabel*>("scripts.detail.name");
    return l ? l->text() : QString();
}

// Writes a picture when QOR_SCRIPTS_GRAB names a directory and otherwise does nothing. The result
// of the save is ignored, so a bad directory does not fail a test.
void grab(QWidget& w, const char* name) {
    if (const char* dir = std::getenv("QOR_SCRIPTS_GRAB")) {
        w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
}

// Walks one screen through opening, searching, selecting and replacing the map. The blocks depend
// on each other's leftovers, so moving one changes what the later ones start from.
TEST(ScriptsScreen, TreeSearchSelectionAndReset) {
    EditorModel model;
    model.setMapScripts(sample());
    ScriptsScreen screen(&model);
    screen.resize(1000, 600);
    screen.show();
    auto* tree = screen.findChild<QTreeView*>("scripts.tree");
    auto* search = screen.findChild<QLineEdit*>("scripts.search");
    auto* found = screen.findChild<QLabel*>("scripts.found");
    // Stops the test here if a widget is missing, because the lines below dereference all three
    // pointers.
    ASSERT_TRUE(tree && search && found);
    EXPECT_EQ(search->placeholderText(), "Search scripts: names, comments, conditions, actions");
    EXPECT_EQ(screen.findChild<QWidget*>("scripts.empty"), nullptr);

    // Rows start closed; the neutral player without scripts is a plain row.
    ASSERT_EQ(tree->model()->rowCount(), 2);
    EXPECT_FALSE(tree->isExpanded(itemById(tree, "scripts.player.1")));
    EXPECT_EQ(tree->model()->rowCount(itemById(tree, "scripts.player.2")), 0);
    EXPECT_TRUE(found->isHidden());
    EXPECT_TRUE(screen.findChild<QLabel*>("scripts.detail.name") == nullptr);  // the summary

    // Opening a row is remembered; blanks are no query.
    tree->setExpanded(itemById(tree, "scripts.player.1"), true);
    // Open rows are remembered as pairs of kind and id, not as model indexes, so they keep their
    // meaning when the rows change.
    EXPECT_TRUE(screen.expanded().contains({scripts::Selection::Player, 1}));
    search->setText(" \t ");
    EXPECT_TRUE(found->isHidden());
    EXPECT_TRUE(tree->isExpanded(itemById(tree, "scripts.player.1")));
    // The group stays closed, which shows that the blank text did not open rows the way a real
    // query does.
    EXPECT_FALSE(tree->isExpanded(itemById(tree, "scripts.node.10")));

    // A search opens the rows down to the match and counts scripts only.
    search->setText("TANK");
    EXPECT_FALSE(found->isHidden());
    // The count is 1 although three rows are visible: the player and the group are there just to
    // lead to the matching script.
    EXPECT_EQ(found->text(), "scripts found: 1");
    // The neutral player has nothing that matches and drops out, which leaves Player_1 as the one
    // top-level row.
    ASSERT_EQ(tree->model()->rowCount(), 1);
    EXPECT_TRUE(tree->isExpanded(itemById(tree, "scripts.node.10")));
    EXPECT_TRUE(itemById(tree, "scripts.node.11").isValid());
    EXPECT_FALSE(itemById(tree, "scripts.node.12").isValid());
    grab(screen, "scripts-search");

    // Selecting a script shows its detail; a search that hides it keeps it.
    tree->setCurrentIndex(itemById(tree, "scripts.node.11"));
    EXPECT_EQ(detailName(screen), "Spawn Tanks");
    // This query matches nothing, so the selected row leaves the tree; the detail must not depend
    // on that row still being there.
    search->setText("zzz");
    EXPECT_EQ(found->text(), "scripts found: 0");
    EXPECT_EQ(tree->model()->rowCount(), 0);
    EXPECT_EQ(detailName(screen), "Spawn Tanks");
    // The full tree has to be back before the next lookups, since the group and the players are
    // not in the model while "zzz" filters it.
    search->clear();

    // A group's detail lists all of its scripts, and a player's its facts.
    tree->setCurrentIndex(itemById(tree, "scripts.node.10"));
    EXPECT_EQ(detailName(screen), "Intro");
    tree->setCurrentIndex(itemById(tree, "scripts.player.2"));
    EXPECT_EQ(detailName(screen), "(neutral)");
    EXPECT_EQ(screen.findChild<QLabel*>("scripts.detail.count")->text(), "No scripts");
    EXPECT_NE(screen.findChild<QWidget*>("scripts.hints"), nullptr);

    // Equal scripts change nothing; a real change clears selection and rows.
    search->setText("win");
    // A freshly built but equal value is passed, so the comparison has to be by content. The
    // selected neutral player is hidden by the "win" search and must stay selected all the same.
    model.setMapScripts(sample());
    EXPECT_TRUE(screen.selection().has_value());
    auto changed = sample();
    // One changed name is enough to count as a different map; the ids, the label and the search
    // text stay as they were.
    changed.nodes[1].name = "Spawn More";
    model.setMapScripts(changed);
    EXPECT_FALSE(screen.selection().has_value());
    EXPECT_TRUE(screen.expanded().isEmpty());
    EXPECT_EQ(search->text(), "win");  // survives a change to a map with scripts

    // A map without scripts: banner instead of the search, which is cleared.
    MapScripts empty;
    empty.players = sample().players;
    // The counts are set to zero to agree with the node list, which stays empty; the players
    // themselves remain.
    empty.players[0].scriptCount = empty.players[0].groupCount = 0;
    empty.hints = {{"empty", "This map has no scripts.", ""},
                   {"empty_play", "Play starts the map without any script.", "ScriptEngine::reset"}};
    model.setMapScripts(empty);
    EXPECT_EQ(search->text(), "");
    EXPECT_NE(screen.findChild<QWidget*>("scripts.empty"), nullptr);
    EXPECT_FALSE(search->isVisible());
    // Both players are still listed, and the next check shows that Player_1 has no children left.
    EXPECT_EQ(tree->model()->rowCount(), 2);
    EXPECT_EQ(tree->model()->rowCount(itemById(tree, "scripts.player.1")), 0);
    grab(screen, "scripts-empty");
}

// The tree draws its rows itself: no widget in any row. A selected row draws
// its name once, in the selection's text colour on the selection; a player's
// problem badge is orange, a tag's help is its tooltip. A click on no row, or
// Escape, goes back to the summary.
TEST(ScriptsScreen, RowsAreDrawnByTheTreeAndEmptySpaceClearsTheSelection) {
    EditorModel model;
    model.setMapScripts(sample());
    ScriptsScreen screen(&model);
    screen.resize(1000, 600);
    screen.show();
    // The colours below are read from the Active palette group, and a view in an inactive window
    // may be drawn with other ones, so the window has to be active before the picture is taken.
    ASSERT_TRUE(synthetic::activate(&screen));
    auto* tree = screen.findChild<QTreeView*>("scripts.tree");
    ASSERT_NE(tree, nullptr);
    // Everything is opened first so that each row has a rectangle on the viewport; a row under a
    // closed parent has none to measure or click.
    tree->expandAll();
    synthetic::wait(20);
    EXPECT_TRUE(tree->viewport()->findChildren<QWidget*>().isEmpty()) << "a widget in a row";

    // The lookup finds every row by its identifier, with its name.
    for (const char* id : {"scripts.player.1", "scripts.player.2", "scripts.node.10", "scripts.node.11",
                           "scripts.node.12"}) {
        // The lookup starts at the screen, not at the tree, so an identifier has to lead to its
        // row from the top of the window.
        QAccessibleInterface* row = accessibility::find(&screen, QString::fromLatin1(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(accessibility::text(row), itemById(tree, QString::fromLatin1(id)).data().toString()) << id;
    }

    const QModelIndex intro = itemById(tree, "scripts.node.10");
    tree->setCurrentIndex(intro);
    synthetic::wait(50);
    ASSERT_TRUE(tree->selectionModel()->isSelected(intro));
    EXPECT_EQ(detailName(screen), "Intro");

    auto* delegate = qobject_cast<ScriptTreeDelegate*>(tree->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // Repeats the option a view would pass for this row and asks the delegate for its pieces,
    // returning the first whose whole text is equal. Looking for "1" therefore does not find
    // "Player_1".
    auto pieceOf = [&](const QModelIndex& index, const QString& text) {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.rect = tree->visualRect(index);
        option.font = tree->font();
        // initFrom copies the state of the widget, not of a row, so the selected flag has to be
        // added by hand.
        if (tree->selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
        for (const auto& p : delegate->pieces(option, index)) {
            if (p.text == text) return p;
        }
        // No match gives a piece with an empty rectangle; callers assert on the rectangle before
        // they read pixels from it.
        return ScriptTreeDelegate::Piece{};
    };
    // The viewport is grabbed, not the whole tree, so that visualRect and the piece rectangles can
    // be used on the picture without an offset. The picture is taken after the selection and is
    // shared by the colour checks below.
    const QImage shot = tree->viewport()->grab().toImage();
    if (const char* dir = std::getenv("QOR_SCRIPTS_GRAB")) {
        shot.save(QString::fromUtf8(dir) + "/scripts-rows.png");
    }
    const QRect row = tree->visualRect(intro);
    const QColor highlight = tree->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_LE(qor_app_test::drawn::distance(qor_app_test::drawn::background(shot, row), highlight), 8)
        << "the selected row lies on the selection";
    const auto name = pieceOf(intro, "Intro");
    ASSERT_FALSE(name.rect.isEmpty());
    // The rectangle is clipped to the row so that ink from a neighbouring row cannot stand in for
    // the name.
    const std::optional<QColor> ink = qor_app_test::drawn::ink(shot, name.rect & row);
    ASSERT_TRUE(ink.has_value()) << "the name is drawn";
    EXPECT_LE(qor_app_test::drawn::distance(*ink, tree->palette().color(QPalette::Active, QPalette::HighlightedText)),
              60)
        << qor_app_test::drawn::colourText(*ink);

    const QModelIndex player = itemById(tree, "scripts.player.1");
    // The expected text is the problemCount of 1 that the sample gives to Player_1.
    const auto badge = pieceOf(player, "1");
    ASSERT_FALSE(badge.rect.isEmpty()) << "Player_1's problem count";
    const std::optional<QColor> orange = qor_app_test::drawn::ink(shot, badge.rect);
    ASSERT_TRUE(orange.has_value());
    EXPECT_LE(qor_app_test::drawn::distance(*orange, QColor(255, 149, 0)), 40)
        << qor_app_test::drawn::colourText(*orange);
    const auto caption = pieceOf(player, scripts::playerCaption(sample().players[0]));
    ASSERT_FALSE(caption.rect.isEmpty());
    EXPECT_TRUE(qor_app_test::drawn::ink(shot, caption.rect).has_value()) << "the caption is drawn";

    // A tag's help is its own tooltip, the row's label everywhere else.
    const QModelIndex win = itemById(tree, "scripts.node.12");
    // The expected tags come from the same function for the same data, so this checks the text and
    // help carried by the delegate's pieces without fixing their wording here.
    const auto tags = scripts::rowTags(sample().nodes[2]);
    ASSERT_FALSE(tags.empty());
    const auto tag = pieceOf(win, tags.front().text);
    ASSERT_FALSE(tag.rect.isEmpty());
    EXPECT_EQ(tag.help, tags.front().help);
    EXPECT_EQ(win.data(Qt::ToolTipRole).toString(), "[A] Win");

    // A click on a row chooses it.
    synthetic::click(tree->viewport(), tree->visualRect(itemById(tree, "scripts.node.11")).center());
    synthetic::wait(20);
    EXPECT_EQ(detailName(screen), "Spawn Tanks");

    // A click below the last row clears the selection and shows the summary.
    const QPoint below(tree->viewport()->width() / 2, tree->viewport()->height() - 4);
    // Guards the click: were a row to reach this point, four pixels above the lower edge, the
    // click would select it and the checks below would test something else.
    ASSERT_FALSE(tree->indexAt(below).isValid());
    synthetic::click(tree->viewport(), below);
    synthetic::wait(20);
    EXPECT_FALSE(screen.selection().has_value());
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(screen.findChild<QLabel*>("scripts.detail.name"), nullptr) << "the summary again";

    // Selects again so that Escape has something to clear; the click above has already emptied the
    // selection.
    tree->setCurrentIndex(itemById(tree, "scripts.node.11"));
    EXPECT_EQ(detailName(screen), "Spawn Tanks");
    // The focus is put on the tree so that the key reaches it as it would from a keyboard.
    tree->setFocus();
    synthetic::key(tree, Qt::Key_Escape);
    synthetic::wait(20);
    EXPECT_FALSE(screen.selection().has_value());
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(screen.findChild<QLabel*>("scripts.detail.name"), nullptr);
}

// A campaign map's group of hundreds of scripts.
MapScripts bigGroup(int count) {
    // Script i gets id 100 + i and sits at nodes[i + 1], behind the group at index 0. Tests use
    // this offset to get from a list row to its data.
    MapScripts m;
    ScriptPlayer p;
    p.id = 1;
    p.name = p.label = "Player_1";
    p.role = "player";
    p.scriptCount = count;
    p.groupCount = 1;
    m.players = {p};
    auto group = node(10, 1, 0, "group", "Intro");
    group.scriptCount = count;
    m.nodes = {group};
    for (int i = 0; i < count; ++i) {
        auto s = node(100 + i, 1, 10, "script", ("Wave " + std::to_string(i)).c_str());
        // The marks follow different remainders so that they mix: row 0 is one-shot without
        // problems, row 1 has two problems and is not one-shot, row 4 is inactive, and row 15 is
        // both one-shot and has two problems.
        s.oneShot = i % 3 == 0;
        s.problemCount = i % 7 == 1 ? 2 : 0;
        s.active = i % 5 != 4;
        m.nodes.push_back(s);
    }
    return m;
}

// Returns null when the detail area, its content or the list is absent. The search is limited to
// the detail's content, so the tree cannot be mistaken for the list.
QListView* groupList(ScriptsScreen& screen) {
    auto* detail = screen.findChild<QScrollArea*>("scripts.detail");
    return detail && detail->widget() ? detail->widget()->findChild<QListView*>() : nullptr;
}

// The detail of a group draws its scripts' rows in one list: no widget per
// script, however many the group holds. Each row keeps the name, marks and
// tooltips of a script row, carries no identifier (the tree's rows are the
// ones the checks find), and a click on it chooses nothing.
TEST(ScriptsScreen, AGroupsScriptsAreOneDrawnList) {
    // Builds a separate screen for each count and returns the number of widgets in the group's
    // detail. Comparing 400 scripts with 3 shows that the number does not grow, without fixing
    // what it has to be.
    const auto widgetsFor = [](int count) {
        EditorModel model;
        model.setMapScripts(bigGroup(count));
        ScriptsScreen screen(&model);
        screen.tree()->setCurrentIndex(itemById(screen.tree(), "scripts.node.10"));
        return screen.findChild<QScrollArea*>("scripts.detail")->widget()->findChildren<QWidget*>().size();
    };
    EXPECT_EQ(widgetsFor(400), widgetsFor(3)) << "the group's detail grows a widget per script";

    constexpr int kCount = 400;
    // The data is kept beside the model so that rows can be compared with their source below.
    const MapScripts scripts = bigGroup(kCount);
    EditorModel model;
    model.setMapScripts(scripts);
    ScriptsScreen screen(&model);
    screen.resize(1000, 600);
    screen.show();
    ASSERT_TRUE(synthetic::activate(&screen));
    auto* tree = screen.tree();
    tree->expandAll();
    tree->setCurrentIndex(itemById(tree, "scripts.node.10"));
    synthetic::wait(20);
    ASSERT_EQ(detailName(screen), "Intro");
    QListView* list = groupList(screen);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), kCount);
    EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty()) << "a widget in a row";
    // The list is as tall as its rows: the detail column scrolls them.
    EXPECT_GE(list->height(), list->visualRect(list->model()->index(kCount - 1, 0)).bottom());

    // Every row, through the lookup: the script's name and marks, no identifier.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(element, nullptr);
    int rows = 0;
    for (int i = 0; i < element->childCount(); ++i) {
        QAccessibleInterface* cell = element->child(i);
        const QModelIndex index = accessibility::rowIndexOf(cell);
        // Children that do not stand for a row are passed over. The counter compared with kCount
        // after the loop makes sure that this does not hide missing rows.
        if (!index.isValid()) continue;
        const ScriptNode& s = scripts.nodes[static_cast<std::size_t>(index.row()) + 1];
        EXPECT_EQ(accessibility::text(cell), scripts::nodeName(s)) << index.row();
        EXPECT_EQ(accessibility::identifierOf(cell), QString()) << index.row();
        const QString marks = accessibility::text(cell, QAccessible::Description);
        // The letter has to be present exactly when the script is one-shot, so it must not turn up
        // in the description for another reason.
        EXPECT_EQ(marks.contains(QStringLiteral("D")), s.oneShot) << marks.toStdString();
        // Works because the description holds the marks and not the name: "Wave 12" has no
        // problems, since 12 % 7 is 5, and its name alone would bring in a "2".
        EXPECT_EQ(marks.contains(QStringLiteral("2")), s.problemCount == 2) << marks.toStdString();
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), QString::fromStdString(s.label));
        ++rows;
    }
    EXPECT_EQ(rows, kCount);
    // First, inner and last script: ids 100, 250 and 499 are the list rows 0, 150 and 399.
    for (int id : {100, 250, 100 + kCount - 1}) {
        const QString identifier = "scripts.node." + QString::number(id);
        QAccessibleInterface* found = accessibility::find(&screen, identifier);
        ASSERT_NE(found, nullptr) << id;
        // The same script is shown in two views, so the model of the found row tells which of them
        // the lookup returned.
        EXPECT_EQ(accessibility::rowIndexOf(found).model(), tree->model()) << id << ": found outside the tree";
    }

    // Drawn: a row's name in the text colour, its problem count in orange,
    // also deep down the list once the column is scrolled there.
    auto* delegate = qobject_cast<ScriptTreeDelegate*>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    auto* column = screen.findChild<QScrollArea*>("scripts.detail");
    // Both rows have problems: 1 % 7 is 1, and 393 is 7 * 56 + 1. A different kCount may need
    // another second row, which the assertion on problemCount would show.
    for (int row : {1, kCount - 7}) {
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rect = list->visualRect(index);
        // ensureVisible expects coordinates of the scrolled content, so the centre of the row is
        // mapped there from the list's viewport.
        const QPoint inContent = list->viewport()->mapTo(column->widget(), rect.center());
        column->ensureVisible(inContent.x(), inContent.y(), 0, rect.height());
        synthetic::wait(20);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = rect;
        option.font = list->font();
        const QImage shot = screen.grab().toImage();
        if (const char* dir = std::getenv("QOR_SCRIPTS_GRAB")) {
            shot.save(QString::fromUtf8(dir) + "/scripts-group-" + QString::number(row) + ".png");
        }
        // The pieces are in the list viewport's coordinates and the picture is of the whole
        // screen. The offset is taken after scrolling, because scrolling the column moves the
        // list.
        const QPoint origin = list->viewport()->mapTo(&screen, QPoint(0, 0));
        const ScriptNode& s = scripts.nodes[static_cast<std::size_t>(row) + 1];
        ASSERT_EQ(s.problemCount, 2) << row;
        for (const auto& p : delegate->pieces(option, index)) {
            if (p.text == scripts::nodeName(s)) {
                const std::optional<QColor> ink = qor_app_test::drawn::ink(shot, p.rect.translated(origin));
                ASSERT_TRUE(ink.has_value()) << row << ": the name is not drawn";
                EXPECT_LE(qor_app_test::drawn::distance(*ink, list->palette().color(QPalette::Text)), 60)
                    << row << ": " << qor_app_test::drawn::colourText(*ink);
            }
            if (p.text == "2") {
                const std::optional<QColor> ink = qor_app_test::drawn::ink(shot, p.rect.translated(origin));
                ASSERT_TRUE(ink.has_value()) << row;
                EXPECT_LE(qor_app_test::drawn::distance(*ink, QColor(255, 149, 0)), 40)
                    << row << ": " << qor_app_test::drawn::colourText(*ink);
            }
        }
    }

    // A click on a row chooses nothing: the group stays chosen, its detail shown.
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QPoint inContent = list->viewport()->mapTo(column->widget(), first.center());
    // The column is still scrolled to row 393 from the loop above, so the first row has to be
    // brought back before it can be clicked.
    column->ensureVisible(inContent.x(), inContent.y());
    synthetic::wait(20);
    synthetic::click(list->viewport(), first.center());
    synthetic::wait(20);
    EXPECT_EQ(screen.selection(), std::optional(scripts::Selection{scripts::Selection::Node, 10}));
    EXPECT_EQ(detailName(screen), "Intro");
    // Equal pointers show that the same list is still in place, which equal contents would not
    // prove.
    EXPECT_EQ(groupList(screen), list) << "the detail was built anew";
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());

    // A group without scripts shows no rows and no list.
    EditorModel bare;
    // The group node exists even with a count of 0, so it can be selected and have a detail.
    bare.setMapScripts(bigGroup(0));
    ScriptsScreen empty(&bare);
    empty.tree()->setCurrentIndex(itemById(empty.tree(), "scripts.node.10"));
    EXPECT_EQ(detailName(empty), "Intro");
    EXPECT_EQ(groupList(empty), nullptr);
}

// Variety comes from the id: odd ids have a template name and even ones do not, while id 3 is also
// marked unknown and carries a note. The parts are plain words followed by one argument of type
// "Player".
ScriptLine line(std::int64_t id, const char* section, std::int64_t clause, const char* words, const char* value) {
    ScriptLine l;
    l.id = id;
    l.section = section;
    l.clause = clause;
    l.internalName = "NAME_" + std::to_string(id);
    l.templateName = id % 2 ? "Player/Has units" : "";
    l.status = id == 3 ? "unknown" : "known";
    if (id == 3) l.note = "No template has this name.";
    l.parts = {{words, false, "", ""}, {value, true, "Player", value}};
    return l;
}

TEST(ScriptsScreen, ScriptDetailBlocksJoinersAndSections) {
    auto s = sample().nodes[2];
    s.comment = "Ends the mission.";
    s.problem = "1 action without a template";
    ScriptDetail d;
    d.lines = {line(1, "if", 0, "Player has units ", "Player_1"), line(2, "if", 2, "Timer expired ", "T1"),
               line(3, "if", 2, "Flag set ", "F"), line(4, "then", 0, "Victory for ", "Player_1"),
               line(5, "else", 0, "Show text ", "Lost")};
    d.hints = {{"inactive", "The script is off until another script turns it on.", "Script::isActive"}};
    QWidget w;
    auto* v = new QVBoxLayout(&w);
    scripts::addScriptDetail(v, s, d, "t1");
    w.resize(700, 700);
    w.show();
    EXPECT_NE(w.findChild<QWidget*>("scripts.or.0"), nullptr);
    auto* second = w.findChild<QWidget*>("scripts.or.1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(w.findChild<QWidget*>("scripts.or.2"), nullptr);  // places count, not clauses
    QStringList joiners;
    for (auto* l : second->findChildren<QLabel*>())
        if (l->text() == "AND") joiners << l->text();
    // Two lines in the block need one joiner between them; a joiner before the first or after the
    // last would make it more.
    EXPECT_EQ(joiners.size(), 1);
    for (const char* id : {"scripts.section.if", "scripts.section.then", "scripts.section.else",
                           "scripts.detail.comment", "scripts.detail.flags", "scripts.hints", "scripts.line.5"})
        EXPECT_NE(w.findChild<QWidget*>(id), nullptr) << id;
    const QString hit = w.findChild<QLabel*>("scripts.line.2")->text();
    EXPECT_TRUE(hit.contains("rgba(255,255,0,0.35)")) << hit.toStdString();
    EXPECT_FALSE(w.findChild<QLabel*>("scripts.line.1")->text().contains("rgba(255,255,0"));
    QStringList texts;
    for (auto* l : w.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("VededEduziru: [A] Win"));
    EXPECT_TRUE(texts.contains("Easy \u2713  Normal \u2713  Hard \u2013"));
    EXPECT_TRUE(texts.contains("Evaluate every 5 s"));
    EXPECT_TRUE(texts.contains("Player/Has units  \u00B7  NAME_1"));
    EXPECT_TRUE(texts.contains("NAME_2"));
    EXPECT_TRUE(texts.contains("OR"));
    grab(w, "scripts-detail");

    // No lines: "No conditions", "No actions" and no Else header.
    QWidget bare;
    auto* bv = new QVBoxLayout(&bare);
    // A second widget is used so that the label search does not pick up texts from the first
    // detail.
    scripts::addScriptDetail(bv, s, {}, "");
    texts.clear();
    for (auto* l : bare.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("No conditions"));
    EXPECT_TRUE(texts.contains("No actions"));
    EXPECT_EQ(bare.findChild<QWidget*>("scripts.section.else"), nullptr);
    EXPECT_EQ(bare.findChild<QWidget*>("scripts.or.0"), nullptr);
}

TEST(WrapLayout, BreaksRowsWhereTheWidthRunsOut) {
    QWidget w;
    auto* wrap = new scripts::WrapLayout(&w, 6);
    // Measured before any item is added: an empty layout takes no room, not even one spacing.
    EXPECT_EQ(wrap->measure(100), QSize(0, 0));
    for (int i = 0; i < 3; ++i) {
        auto* c = new QWidget;
        c->setFixedSize(40, 10);
        wrap->addWidget(c);
    }
    // A negative width means no limit, so everything stays in one row: 3 * 40 + 2 * 6 = 132.
    EXPECT_EQ(wrap->measure(-1), QSize(132, 10));
    // Two items fit, 40 + 6 + 40 = 86, and a third would need 132. The second row makes the height
    // 10 + 6 + 10 = 26.
    EXPECT_EQ(wrap->measure(90), QSize(86, 26));
    // Three rows give 3 * 10 + 2 * 6 = 42. The width reported is the 30 on offer, not the 40 of an
    // item.
    EXPECT_EQ(wrap->measure(30), QSize(30, 42));  // each alone, overhanging
}

}  // namespace
}  // namespace qor_app
