// Names and messages from the map, the game or the core are shown as they
// are: a name with markup in it is drawn with its tags, never as rich text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "main/triggers/triggers_screen.h"
#include "support/drawn.h"
#include "whole_window.h"

namespace window_layout {
namespace {

using qor_app_test::waitUntil;

// The visible labels whose text holds the markup name.
std::vector<QLabel*> markupLabels(QWidget* window) {
    std::vector<QLabel*> found;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(QString::fromLatin1(kMarkupName))) {
            found.push_back(label);
        }
    }
    return found;
}

void expectVerbatim(const std::vector<QLabel*>& labels) {
    for (QLabel* label : labels) {
        SCOPED_TRACE(qor_app_test::drawn::nameOf(label));
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << "\"" << label->text().toStdString() << "\"";
        // Drawn with its tags: as wide as the text itself, not as a bold "Start".
        const int tags = QFontMetrics(label->font()).horizontalAdvance(QString::fromLatin1(kMarkupName));
        EXPECT_GE(label->sizeHint().width(), tags);
    }
}

using PlainText = WholeWindow;

TEST_F(PlainText, ATriggerNamedWithMarkupIsShownVerbatim) {
    // Opened: its detail shows the name too.
    ASSERT_TRUE(openNewTrigger(kMarkupName));
    // The same name again: the core refuses it, and the refusal names it.
    core->model().send(std::string("triggers.add\t\t") + kMarkupName);
    settle(500);
    std::vector<QLabel*> labels = markupLabels(window.get());
    // The tree draws its rows itself; any label that holds the name (the
    // detail, a refusal) must draw it plain.
    expectVerbatim(labels);
    find<QAbstractButton>(QStringLiteral("map.pane.Map"))->click();
    core->model().send("map.undo");
}

TEST_F(PlainText, APolygonTriggerNamedWithMarkupIsShownVerbatim) {
    std::int64_t id = -1;
    for (const auto& polygon : core->model().mapScene().polygonTriggers) {
        if (polygon.name == kMarkupName) {
            id = polygon.id;
        }
    }
    ASSERT_GE(id, 0) << "the fixture map's polygon trigger";
    core->model().send("polygon.show\t1");
    core->model().send("polygon.select\t" + std::to_string(id));
    // A refused rename onto a taken name: the note names both.
    core->model().send("polygon.rename\t" + std::to_string(id) + "\t" + kMarkupName);
    settle(500);
    std::vector<QLabel*> labels = markupLabels(window.get());
    EXPECT_FALSE(labels.empty()) << "no label shows the polygon trigger's name";
    expectVerbatim(labels);
}

}  // namespace
}  // namespace window_layout
