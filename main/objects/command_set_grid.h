#pragma once

// The command set of one object as the game's control bar has it: slots 1 to
// 14 as tiles in two rows of seven, the map's slots in purple, and a caption
// for buttons in slots 15 to 18, which the bar does not show. Editable, a
// click on a tile opens the slot's menu: move, empty, or ask the owner for
// the ability or build sheet of that slot.

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "main/shell/store/object_item.h"

class QLabel;
#include <QMenu>

namespace qor_app {

class EditorModel;

class CommandSetGrid : public QWidget {
    Q_OBJECT
public:
    using AskSheet = std::function<void(int slot)>;

    // Read-only when both asks are empty.
    CommandSetGrid(EditorModel& model, const ObjectItem& item, AskSheet askAbility = {}, AskSheet askBuild = {},
                   QWidget* parent = nullptr);

    bool readOnly() const { return !askAbility_; }
    const std::optional<int>& openSlot() const { return openSlot_; }
    // The menu of the open slot, while one is open.
    QMenu* openMenu() const { return menu_; }
    QAbstractButton* tile(int slot) const;
    // The same object with new values: the tiles stay and show them.
    void setItem(const ObjectItem& item);
    void openMenuOf(int slot);

private:
    void showSlots();

    EditorModel& model_;
    ObjectItem item_;
    AskSheet askAbility_;
    AskSheet askBuild_;
    std::array<QAbstractButton*, 14> tiles_{};
    QLabel* hidden_ = nullptr;
    std::optional<int> openSlot_;
    QPointer<QMenu> menu_;
};

}  // namespace qor_app
