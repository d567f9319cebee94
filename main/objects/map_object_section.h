#pragma once

// The part of an object's detail that deals with the open map's own version
// of it: a note while no map is ready, the offer to copy or edit a game
// object for this map, or the editor of what the map's layer holds (fields,
// tint, weapons, command set, problems, revert or delete, map.ini). Every
// change is one command line; what the core makes of it comes back through
// the store.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/object_item.h"

#include <QDialog>
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace qor_app {

class EditorModel;
class CommandSetGrid;
class LayerBadge;
class LayerField;
struct LayerWeapon;
class NoteList;
class TintEditor;

class MapObjectSection : public QWidget {
    Q_OBJECT
public:
    using Select = std::function<void(const std::string& name)>;
    enum class Content { noMap, offer, editor };

    MapObjectSection(EditorModel& model, ObjectItem item, Select select, QWidget* parent = nullptr);

    Content content() const { return content_; }
    const ObjectItem& item() const { return item_; }
    // New values of the same object go into the widgets already there, so no
    // row moves under the mouse and a field keeps its focus and what is typed
    // in it. False, with nothing changed, when the section would hold other
    // rows (another content, layer word or parent): the caller builds anew.
    bool update(const ObjectItem& item);

    // "Copy to This Map…": the sheet with the name field holding the name and "Copy".
    void openCopySheet();
    QDialog* copySheet() const { return copySheet_; }
    const QString& copyName() const { return copyName_; }
    // The sheet's action: trims, closes, and sends unless the name is blank.
    void copy();

    const std::optional<int>& abilitySlot() const { return abilitySlot_; }
    const std::optional<int>& buildSlot() const { return buildSlot_; }
    bool pickingButton() const { return pickingButton_; }
    // A number opens the sheet for that slot (0: the next free one); none closes it.
    void setAbilitySlot(std::optional<int> slot);
    void setBuildSlot(std::optional<int> slot);
    void setPickingButton(bool picking);
    QDialog* openSheet() const { return sheet_; }

private:
    void buildNoMap(QVBoxLayout* column);
    void buildOffer(QVBoxLayout* column);
    void buildEditor(QVBoxLayout* column);
    void addFields(QFormLayout* form);
    void showFields();
    void showArmor();
    void showWeapons();
    void showNotes();
    void showEditorNote();
    void followRefusal();
    using Closed = std::function<void()>;
    // Opens the sheet `make` builds (closing any other) or closes the one of that name.
    void present(const QString& sheetName, bool shown, const std::function<QDialog*(Closed)>& make,
                 void (*reset)(MapObjectSection&));
    void setLine(const std::string& word, std::initializer_list<std::string_view> arguments);
    QString mapName() const;

    EditorModel& model_;
    ObjectItem item_;
    Select select_;
    Content content_ = Content::noMap;
    QString copyName_;
    bool copying_ = false;
    std::optional<int> abilitySlot_;
    std::optional<int> buildSlot_;
    bool pickingButton_ = false;
    QPointer<QDialog> copySheet_;
    QPointer<QDialog> sheet_;

    QLabel* mapHeader_ = nullptr;
    std::vector<LayerField*> fields_;  // in the order of the value rows
    std::int64_t noteSerial_ = -1;    // the editor note last shown
    TintEditor* tint_ = nullptr;
    QComboBox* armor_ = nullptr;
    QLabel* armorLabel_ = nullptr;
    QLabel* setHeader_ = nullptr;
    CommandSetGrid* grid_ = nullptr;

    struct WeaponRow {
        std::string slot;
        QHBoxLayout* line = nullptr;
        QLabel* weapon = nullptr;
        LayerBadge* badge = nullptr;  // only on the map's own weapon
        LayerField* damage = nullptr;
    };
    void showWeapon(WeaponRow& row, const LayerWeapon& weapon);
    bool weaponsShown_ = false;
    std::vector<WeaponRow> weaponRows_;
    QVBoxLayout* weapons_ = nullptr;
    QWidget* problems_ = nullptr;
    NoteList* problemList_ = nullptr;
    QLabel* setNote_ = nullptr;
    QLabel* actionNote_ = nullptr;
};

}  // namespace qor_app
