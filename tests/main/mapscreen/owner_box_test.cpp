// The placement bar's Owner box on maps whose players have short and long
// names: it keeps one width, so the angle beside it never moves from one map
// to the next, and a name longer than the box is cut in the middle with the
// whole of it in the tooltip.

#include <gtest/gtest.h>

#include <QComboBox>
#include <string>
#include <vector>

#include "main/mapscreen/placement_bar.h"
#include "main/shell/editor_model.h"
#include "main/shell/synthetic_input.h"
#include "support/drawn.h"

namespace {

using qor_app::EditorModel;
using qor_app::MapPlayer;
namespace synthetic = qor_app::synthetic;

const char* const kHint = "Placed objects belong to this player's default team";

MapPlayer player(std::string name, std::string displayName, std::string team) {
    MapPlayer made;
    made.name = std::move(name);
    made.displayName = std::move(displayName);
    made.team = std::move(team);
    return made;
}

TEST(OwnerBox, KeepsOneWidthFromMapToMapAndCutsALongNameInTheMiddle) {
    EditorModel model;
    qor_app::PlacementBar bar(model);
    bar.resize(1280, 80);
    ASSERT_TRUE(synthetic::activate(&bar));

    struct Map {
        const char* label;
        std::vector<MapPlayer> players;
        std::string team;
        bool cut;
    };
    const Map maps[] = {
        {"a map of short names", {player("", "", "team"), player("Ann", "", "teamAnn")}, "teamAnn", false},
        {"a map of long names",
         {player("", "", "team"),
          player("SkirmishAmericaSuperweaponGeneral", "Superweapon General of the United States", "teamSW")},
         "teamSW",
         true},
        {"a map without players", {}, "", false},
        {"the short names again", {player("", "", "team"), player("Ann", "", "teamAnn")}, "teamAnn", false},
    };
    QComboBox* owner = nullptr;
    QWidget* angle = nullptr;
    QRect ownerPlace;
    QRect anglePlace;
    for (const Map& map : maps) {
        SCOPED_TRACE(map.label);
        model.setMapPlayers(map.players);
        qor_app::MapEditorState editor = model.mapEditor();
        editor.tool = "object";
        editor.team = map.team;
        model.setMapEditor(editor);
        synthetic::wait(50);
        owner = bar.findChild<QComboBox*>(QStringLiteral("placement.owner"));
        angle = bar.findChild<QWidget*>(QStringLiteral("placement.angle"));
        ASSERT_TRUE(owner && angle);
        if (ownerPlace.isNull()) {
            ownerPlace = qor_app_test::drawn::inWindow(owner);
            anglePlace = qor_app_test::drawn::inWindow(angle);
            EXPECT_LE(owner->width(), 200);
        }
        EXPECT_EQ(qor_app_test::drawn::inWindow(owner), ownerPlace) << "the Owner box changed";
        EXPECT_EQ(qor_app_test::drawn::inWindow(angle), anglePlace) << "the angle moved";

        // Whole when it fits, else both its ends about an ellipsis.
        const QString whole = owner->currentText();
        const QString shown = owner->property("shownText").toString();
        const int cut = shown.indexOf(QChar(0x2026));
        if (cut < 0) {
            EXPECT_EQ(shown, whole);
        } else {
            EXPECT_TRUE(whole.startsWith(shown.left(cut)) && cut > 0) << shown.toStdString();
            EXPECT_TRUE(whole.endsWith(shown.mid(cut + 1)) && cut + 1 < shown.size()) << shown.toStdString();
        }
        EXPECT_EQ(cut >= 0, map.cut) << shown.toStdString();
        const std::string tip = whole.isEmpty() ? kHint : whole.toStdString() + "\n" + kHint;
        EXPECT_EQ(owner->toolTip().toStdString(), tip);
    }
}

}  // namespace
