/*
 * Plain functions that turn store data and typed text into what the layer editor shows or sends.
 * They keep no state, and absence travels through them as a null pointer or an empty optional:
 * slotsOf finds a command set, buttonIn reads one slot of it, and the caption functions word the
 * result. Some results point into the maps passed in, so those maps must outlive them.
 */
#include "main/objects/layer_values.h"

#include <QChar>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qor_app {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// feeds match neither and survive trimming.
bool blank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

const QString kDash = QStringLiteral("\u2014");

}  // namespace

QString trimmedEntry(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    // The begin bound matters for an all-blank entry: the first loop has already reached end, so
    // this one stops at once and the result is empty.
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

std::string buttonTitle(const ButtonItem& button) {
    std::string title = button.text;
    std::erase(title, '&');
    // The raw label decides, so the name is used only when there was no label text to strip.
    return button.text.empty() ? button.name : title;
}

std::string mapDisplayName(const ObjectItem& item) {
    return item.displayName.starts_with("MAP:") ? item.displayText : std::string();
}

QString slotTitle(const std::string& slot) {
    QString word = qs(slot).toLower();
    // Indexing the first character of an empty string would be out of range.
    if (!word.isEmpty()) {
        word[0] = word[0].toUpper();
    }
    return word;
}

// to_chars ignores the locale, so the decimal mark is a point everywhere: 0.65 gives "0.650". It
// writes no terminating zero, hence the string is built up to written.ptr.
std::string tintArgument(double value) {
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, written.ptr);
}

// Twenty steps to the unit: 0.63 becomes 12.6, rounds to 13 and returns as 0.65.
double snappedTint(double value) { return std::round(value * 20.0) / 20.0; }

// NaN fails the comparison too and so becomes 0.
double typedTint(double value) { return value > 0 ? value : 0; }

Tint swatchChannels(const Tint& tint) {
    Tint shown{};
    for (std::size_t i = 0; i < 3; ++i) {
        // A multiplier of 1.0 shows as 0.7, which leaves room for brighter tints; 1.5 would give
        // 1.05 and is cut to 1.0.
        shown[i] = std::min(tint[i] * 0.7, 1.0);
    }
    return shown;
}

Tint widened(const Vec3& tint) {
    return {static_cast<double>(tint[0]), static_cast<double>(tint[1]), static_cast<double>(tint[2])};
}

long long iniLineCount(const std::string& iniText) {
    return static_cast<long long>(std::count(iniText.begin(), iniText.end(), '\n'));
}

std::string mapIniText(const LayerState& layer) {
    if (layer.stringsText.empty()) {
        return layer.iniText;
    }
    // The leading line feed keeps the separator on a line of its own even when map.ini does not
    // end with one.
    return layer.iniText + "\n; ---- map.str ----\n" + layer.stringsText;
}

// Matches the object name exactly and keeps the order of the input; an empty name selects the
// notes that belong to no object.
std::vector<LayerNote> notesOf(const std::vector<LayerNote>& notes, const std::string& object) {
    std::vector<LayerNote> kept;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(kept),
                 [&](const LayerNote& note) { return note.object == object; });
    return kept;
}

// The pointer leads into the given map: do not pass a temporary, and do not keep it past the
// removal of that entry.
const SlotButtons* slotsOf(const std::map<std::string, SlotButtons>& sets, const std::string& name) {
    auto found = sets.find(name);
    return found == sets.end() ? nullptr : &found->second;
}

std::optional<std::string> buttonIn(const SlotButtons* filled, int slot) {
    if (!filled) {
        return std::nullopt;
    }
    auto found = filled->find(slot);
    if (found == filled->end()) {
        return std::nullopt;
    }
    return found->second;
}

QString hiddenSlotsCaption(const SlotButtons* filled) {
    QStringList entries;
    // Starts at 15, since kShownSlots is 14. With only slot 16 filled, the list part reads "16: "
    // and the button's raw name.
    for (int slot = kShownSlots + 1; slot <= 18; ++slot) {
        if (auto button = buttonIn(filled, slot)) {
            entries << QString::number(slot) + QStringLiteral(": ") + qs(*button);
        }
    }
    if (entries.isEmpty()) {
        return {};
    }
    return QStringLiteral("Not shown in the game (slots 15\u201318): ") + entries.join(QStringLiteral(", "));
}

QString slotCaption(const std::optional<std::string>& button, const std::map<std::string, ButtonItem>& buttons) {
    if (!button) {
        return kDash;
    }
    auto found = buttons.find(*button);
    // A button missing from the table still shows its raw name, so a filled slot is not mistaken
    // for an empty one.
    return found == buttons.end() ? qs(*button) : qs(buttonTitle(found->second));
}

QString slotMenuTitle(int slot, const std::optional<std::string>& button) {
    QString title = QStringLiteral("Slot ") + QString::number(slot);
    return button ? title + QStringLiteral(": ") + qs(*button) : title + QStringLiteral(" (empty)");
}

QString sheetSlotText(int slot) {
    return slot == 0 ? QStringLiteral("The next free slot") : QStringLiteral("Slot ") + QString::number(slot);
}

std::vector<std::pair<QString, std::string>> armorEntries(const ObjectItem& item,
                                                          const std::vector<std::string>& armors) {
    std::vector<std::pair<QString, std::string>> entries;
    // Without this extra entry the picker would have no row for the object's present armour. The
    // dash is only the shown text; the value paired with it stays empty.
    if (std::find(armors.begin(), armors.end(), item.armor) == armors.end()) {
        entries.emplace_back(item.armor.empty() ? kDash : qs(item.armor), item.armor);
    }
    for (const std::string& armor : armors) {
        entries.emplace_back(qs(armor), armor);
    }
    return entries;
}

bool matchesSearch(const QString& search, std::initializer_list<QString> fields) {
    if (search.isEmpty()) {
        return true;
    }
    return std::any_of(fields.begin(), fields.end(),
                       [&](const QString& field) { return field.contains(search, Qt::CaseInsensitive); });
}

std::vector<const ButtonItem*> buttonChoices(const std::map<std::string, ButtonItem>& buttons,
                                             const QString& search) {
    // The map's keys are the names in byte order, which for UTF-8 is code point order.
    std::vector<const ButtonItem*> chosen;
    for (const auto& [name, button] : buttons) {
        // Checked before matching, so the scan ends as soon as 500 rows are held. The pointers
        // refer to entries of the given map.
        if (chosen.size() == kButtonListLimit) {
            break;
        }
        if (matchesSearch(search, {qs(button.name), qs(buttonTitle(button))})) {
            chosen.push_back(&button);
        }
    }
    return chosen;
}

// An object held by the map's layer qualifies even at cost 0.
bool buildChoice(const ObjectItem& item) { return item.buildCost > 0 || !item.layer.empty(); }

bool abilitySource(const ObjectItem& item) { return !item.commandSet.empty(); }

}  // namespace qor_app
