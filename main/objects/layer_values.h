#pragma once

// What the map-layer editor of an object computes before it shows or sends
// anything: trimmed entries, tint values, the map.ini text and its line
// count, slot captions and the candidates of the button, ability and build
// sheets. QtCore only, so it is tested without widgets.

#include <QString>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/shell/store/object_item.h"
#include "main/shell/store/objects_data.h"

namespace qor_app {

using Tint = std::array<double, 3>;
using SlotButtons = std::map<int, std::string>;

inline constexpr int kShownSlots = 14;
inline constexpr std::size_t kButtonListLimit = 500;

// Spaces (every Unicode space separator) and tabs off both ends; line breaks stay.
QString trimmedEntry(const QString& text);

// The label without its "&" marks; the name when the label is empty.
std::string buttonTitle(const ButtonItem& button);
// The object's name in game as this map gives it: its display text when its
// label is one of the map's own ("MAP:", exact case), else empty.
std::string mapDisplayName(const ObjectItem& item);
// "PRIMARY" -> "Primary".
QString slotTitle(const std::string& slot);

// "%.3f" in the C locale.
std::string tintArgument(double value);
// A slider value on the 0.05 grid, halves away from zero.
double snappedTint(double value);
// A typed multiplier: anything not above 0 becomes 0; no upper limit.
double typedTint(double value);
// The swatch's channels: each multiplier times 0.7, at most 1.
Tint swatchChannels(const Tint& tint);
Tint widened(const Vec3& tint);

// Line feeds of map.ini only; a last line without one is not counted.
long long iniLineCount(const std::string& iniText);
// map.ini, then map.str behind its separator when there is one.
std::string mapIniText(const LayerState& layer);
std::vector<LayerNote> notesOf(const std::vector<LayerNote>& notes, const std::string& object);

// The filled slots of a command set, none when the store has no set of that name.
const SlotButtons* slotsOf(const std::map<std::string, SlotButtons>& sets, const std::string& name);
std::optional<std::string> buttonIn(const SlotButtons* filled, int slot);
// The caption of the buttons the control bar does not show; empty when slots 15 to 18 are empty.
QString hiddenSlotsCaption(const SlotButtons* filled);
// A tile's caption: an em dash when empty, the button's title, else the raw name.
QString slotCaption(const std::optional<std::string>& button, const std::map<std::string, ButtonItem>& buttons);
// "Slot 5: Name" or "Slot 5 (empty)".
QString slotMenuTitle(int slot, const std::optional<std::string>& button);
// "Slot 5", or "The next free slot" for slot 0.
QString sheetSlotText(int slot);

// The armour picker: (shown text, value). The object's own armour leads,
// shown as an em dash when empty, only when it is not one of the game's.
std::vector<std::pair<QString, std::string>> armorEntries(const ObjectItem& item,
                                                          const std::vector<std::string>& armors);

// Case-insensitive containment as typed (never trimmed); empty lets all pass.
bool matchesSearch(const QString& search, std::initializer_list<QString> fields);
// The button sheet's rows: passing the search by name or title, in code point
// order of the names, at most kButtonListLimit.
std::vector<const ButtonItem*> buttonChoices(const std::map<std::string, ButtonItem>& buttons,
                                             const QString& search);
// Objects a building may build: a cost above 0, or one the map's layer holds.
bool buildChoice(const ObjectItem& item);
bool abilitySource(const ObjectItem& item);

}  // namespace qor_app
