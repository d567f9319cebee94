/*
 * Carries out edits on the category and trigger lists of map_, one edit overload per request type,
 * and answers with a done or refused result that carries a message for the user. Triggers refer to
 * their category by name and edits look entries up by name, so a new name is checked for form and
 * uniqueness before it is stored, and a rename also updates what refers to the old one. List order
 * carries meaning: the move and run-order edits work by changing positions in it. Lists can hold
 * comment entries too, so an entry's index and a trigger's ordinal may differ.
 */
#include <charconv>
#include <set>
#include <utility>
#include <variant>

#include "core/triggers/trigger_editor.h"
#include "core/triggers/trigger_editor_text.h"

// Edits of categories and whole triggers.

namespace qor_editor {

using trigger_editor_text::quoted;

namespace {

constexpr std::size_t maximumNameBytes = 200;

// Category and trigger names become map file rows and list labels: one line,
// any bytes from the space up. `kind` is "Category" or "Trigger".
std::string nameProblem(std::string_view name, std::string_view kind) {
    // An empty result means the name is accepted. Only the first byte of kind is lowered, by plain
    // arithmetic, so kind must start with an ASCII capital: "Trigger" gives "A trigger needs a
    // name".
    if (name.empty()) {
        std::string lower(kind);
        lower.front() = static_cast<char>(lower.front() - 'A' + 'a');
        return "A " + lower + " needs a name";
    }
    // The limit counts bytes, not characters: letters that take two bytes in UTF-8 reach it after
    // 100.
    if (name.size() > maximumNameBytes) {
        return std::string(kind) + " names are at most 200 bytes";
    }
    // Without the cast, a platform with signed char would see a UTF-8 byte such as 0xC3 as
    // negative and refuse it as a control character.
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return std::string(kind) + " names are one line without tabs";
        }
    }
    return {};
}

// The largest uint64_t has 20 digits, so the buffer always suffices and the to_chars error code
// needs no check. There is no terminating zero, hence the string is built from two pointers.
std::string decimal(uint64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

// Null means the entry is not a trigger, for example a comment. The pointer leads into the entry
// itself, so it must not be kept across an erase or insert in the list.
qsl::Trigger* triggerOf(qsl::TriggerEntry& entry) {
    auto* trigger = std::get_if<qsl::Spanned<qsl::Trigger>>(&entry);
    return trigger != nullptr ? &trigger->node : nullptr;
}

// Works for a list of any entry variant that has a comment alternative, which lets the set edit
// run it over four different lists.
template <class Entry>
bool holdsComment(const qsl::TreeList<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (std::holds_alternative<qsl::Spanned<qsl::Comment>>(entry)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TriggerEditResult TriggerEditor::edit(AddTriggerCategory&& edit) {
    if (std::string problem = nameProblem(edit.name, "Category"); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    if (hasCategory(edit.name)) {
        return TriggerEditResult::refused("There is a category " + quoted(edit.name) + " already");
    }
    // The message is built first because the next statement moves the name out of the edit.
    std::string message = "Added the category " + quoted(edit.name);
    map_.categories.emplace_back(qsl::Spanned<qsl::Category>{{}, {std::move(edit.name)}});
    return TriggerEditResult::done(std::move(message));
}

TriggerEditResult TriggerEditor::edit(RenameTriggerCategory&& edit) {
    qsl::Category* category = nullptr;
    for (qsl::CategoryEntry& entry : map_.categories) {
        auto* candidate = std::get_if<qsl::Spanned<qsl::Category>>(&entry);
        if (candidate != nullptr && candidate->node.name == edit.name) {
            category = &candidate->node;
            break;
        }
    }
    if (category == nullptr) {
        return TriggerEditResult::refused("No category " + quoted(edit.name));
    }
    if (std::string problem = nameProblem(edit.newName, "Category"); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    // Renaming a category to its present name passes here; without the first test it would collide
    // with itself.
    if (edit.newName != edit.name && hasCategory(edit.newName)) {
        return TriggerEditResult::refused("There is a category " + quoted(edit.newName) + " already");
    }
    category->name = edit.newName;
    // Triggers store the category's name, so each one in it has to follow or it would point to a
    // category that is gone. The comparison uses edit.name because category->name already holds
    // the new name.
    for (qsl::TriggerEntry& entry : map_.triggers) {
        if (qsl::Trigger* trigger = triggerOf(entry); trigger != nullptr && trigger->category == edit.name) {
            trigger->category = edit.newName;
        }
    }
    return TriggerEditResult::done("Renamed the category " + quoted(edit.name) + " to " +
                                   quoted(edit.newName));
}

TriggerEditResult TriggerEditor::edit(DeleteTriggerCategory&& edit) {
    for (std::size_t i = 0; i < map_.categories.size(); ++i) {
        const auto* category = std::get_if<qsl::Spanned<qsl::Category>>(&map_.categories[i]);
        if (category == nullptr || category->node.name != edit.name) {
            continue;
        }
        // Only an empty category can go, so no trigger is left naming a category that does not
        // exist.
        if (const std::size_t count = triggerCount(edit.name); count > 0) {
            return TriggerEditResult::refused("The category " + quoted(edit.name) + " has triggers: " +
                                              decimal(count) + "; move or delete them first");
        }
        // Erasing shifts the later entries down, so the loop's index is stale from here on; the
        // function returns at once.
        map_.categories.erase(map_.categories.begin() + static_cast<std::ptrdiff_t>(i));
        return TriggerEditResult::done("Deleted the category " + quoted(edit.name));
    }
    return TriggerEditResult::refused("No category " + quoted(edit.name));
}

TriggerEditResult TriggerEditor::edit(AddTrigger&& edit) {
    if (std::string problem = nameProblem(edit.name, "Trigger"); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    // An empty category is valid and means the trigger is in no category; only a non-empty one has
    // to exist.
    if (!edit.category.empty() && !hasCategory(edit.category)) {
        return TriggerEditResult::refused("No category " + quoted(edit.category));
    }
    if (triggerIndex(edit.name)) {
        return TriggerEditResult::refused("There is a trigger " + quoted(edit.name) + " already");
    }
    std::string message = "Added the trigger " + quoted(edit.name);
    qsl::Spanned<qsl::Trigger> trigger;
    trigger.node.name = std::move(edit.name);
    trigger.node.category = std::move(edit.category);
    // A new trigger goes to the end of the whole list, not next to the others of its category.
    // Fields not set above keep the defaults of qsl::Trigger.
    map_.triggers.emplace_back(std::move(trigger));
    return TriggerEditResult::done(std::move(message));
}

TriggerEditResult TriggerEditor::edit(RenameTrigger&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.name);
    if (trigger == nullptr) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    if (std::string problem = nameProblem(edit.newName, "Trigger"); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    // Keeping the same name is let through, since the lookup would otherwise find this very
    // trigger.
    if (edit.newName != edit.name && triggerIndex(edit.newName)) {
        return TriggerEditResult::refused("There is a trigger " + quoted(edit.newName) + " already");
    }
    trigger->name = edit.newName;
    // Other places can mention the trigger by name, so they are changed together with it. Both
    // names are still intact in the edit because the assignment above copied instead of moving.
    renameTriggerReferences(edit.name, edit.newName);
    return TriggerEditResult::done("Renamed the trigger " + quoted(edit.name) + " to " +
                                   quoted(edit.newName));
}

TriggerEditResult TriggerEditor::edit(DeleteTrigger&& edit) {
    const auto index = triggerIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    map_.triggers.erase(map_.triggers.begin() + static_cast<std::ptrdiff_t>(*index));
    return TriggerEditResult::done("Deleted the trigger " + quoted(edit.name));
}

TriggerEditResult TriggerEditor::edit(MoveTrigger&& edit) {
    const auto index = triggerIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    if (!edit.category.empty() && !hasCategory(edit.category)) {
        return TriggerEditResult::refused("No category " + quoted(edit.category));
    }
    // The entry is taken out before the target place is worked out, so the places below refer to
    // the shortened list and need no correction for the gap.
    qsl::TriggerEntry moved = std::move(map_.triggers[*index]);
    map_.triggers.erase(map_.triggers.begin() + static_cast<std::ptrdiff_t>(*index));
    // The pointer is used unchecked: this relies on triggerIndex giving only positions of trigger
    // entries.
    triggerOf(moved)->category = edit.category;

    // The place among the folder's triggers, counted in the list without the
    // moved trigger; past the last of them means just after it.
    std::size_t place = categoryEnd(edit.category);
    // Counts only triggers of the target category, starting at 0. With A, B, C in one category,
    // moving A to index 1 leaves B and C; B is counted as 0, C matches 1, and A goes in before C,
    // giving B, A, C. If the index is never reached, place keeps the value from categoryEnd.
    uint64_t count = 0;
    for (std::size_t i = 0; i < map_.triggers.size(); ++i) {
        const qsl::Trigger* trigger = triggerOf(map_.triggers[i]);
        if (trigger == nullptr || trigger->category != edit.category) {
            continue;
        }
        if (count == edit.index) {
            place = i;
            break;
        }
        ++count;
    }
    map_.triggers.insert(map_.triggers.begin() + static_cast<std::ptrdiff_t>(place), std::move(moved));
    const std::string folder = edit.category.empty() ? std::string("no category") : quoted(edit.category);
    return TriggerEditResult::done("Moved the trigger " + quoted(edit.name) + " to " + folder);
}

TriggerEditResult TriggerEditor::edit(SetTriggerFlags&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.name);
    if (trigger == nullptr) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    trigger->enabled = edit.enabled;
    trigger->initiallyOn = edit.initiallyOn;
    return TriggerEditResult::done(quoted(edit.name) + ": enabled " + (edit.enabled ? "yes" : "no") +
                                   ", initially on " + (edit.initiallyOn ? "yes" : "no"));
}

TriggerEditResult TriggerEditor::edit(SetTriggerComment&& edit) {
    qsl::Trigger* trigger = findTrigger(edit.name);
    if (trigger == nullptr) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    // The old comment is replaced as a whole, one node per line, so an empty list of lines removes
    // it.
    trigger->comments.clear();
    for (std::string& line : edit.lines) {
        trigger->comments.push_back(qsl::Spanned<qsl::Comment>{{}, {std::move(line)}});
    }
    return TriggerEditResult::done(quoted(edit.name) + ": comment changed");
}

TriggerEditResult TriggerEditor::edit(SetTriggerText&& edit) {
    const auto index = triggerIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    // A copy, because edit.trigger is moved into the map below while the name is still needed for
    // the references and the message.
    const std::string newName = edit.trigger.name;
    if (std::string problem = nameProblem(newName, "Trigger"); !problem.empty()) {
        return TriggerEditResult::refused(std::move(problem));
    }
    if (newName != edit.name && triggerIndex(newName)) {
        return TriggerEditResult::refused("There is a trigger " + quoted(newName) + " already");
    }
    // The text of one trigger cannot bring a new category along, so the one it names must already
    // be in the map.
    if (!edit.trigger.category.empty() && !hasCategory(edit.trigger.category)) {
        return TriggerEditResult::refused("No category " + quoted(edit.trigger.category) + "; add it first");
    }
    // Assigning to the same slot keeps the trigger's position in the list, while its flags,
    // comments and category all come from the new text.
    map_.triggers[*index] = qsl::Spanned<qsl::Trigger>{{}, std::move(edit.trigger)};
    if (newName != edit.name) {
        renameTriggerReferences(edit.name, newName);
    }
    return TriggerEditResult::done(quoted(newName) + ": text applied");
}

TriggerEditResult TriggerEditor::edit(SetTriggerRunOrder&& edit) {
    const auto index = triggerIndex(edit.name);
    if (!index) {
        return TriggerEditResult::refused("No trigger " + quoted(edit.name));
    }
    // The trigger's present ordinal, counted from 0 and skipping entries that are not triggers. It
    // must be taken before the entry is removed.
    uint64_t before = 0;
    for (std::size_t i = 0; i < *index; ++i) {
        if (triggerOf(map_.triggers[i]) != nullptr) {
            ++before;
        }
    }
    qsl::TriggerEntry moved = std::move(map_.triggers[*index]);
    map_.triggers.erase(map_.triggers.begin() + static_cast<std::ptrdiff_t>(*index));

    // A position beyond the last trigger is never matched in the loop, so the entry then goes to
    // the end of the list.
    std::size_t place = map_.triggers.size();
    uint64_t count = 0;
    for (std::size_t i = 0; i < map_.triggers.size(); ++i) {
        if (triggerOf(map_.triggers[i]) == nullptr) {
            continue;
        }
        if (count == edit.position) {
            place = i;
            break;
        }
        ++count;
    }
    map_.triggers.insert(map_.triggers.begin() + static_cast<std::ptrdiff_t>(place), std::move(moved));

    // Counted after the insert, so the moved trigger is included and total is at least 1; total -
    // 1 below cannot wrap around.
    uint64_t total = 0;
    for (qsl::TriggerEntry& entry : map_.triggers) {
        if (triggerOf(entry) != nullptr) {
            ++total;
        }
    }
    // Clamps the request to the last ordinal for the message. With 3 triggers, position 5 becomes
    // 2 and is told as "runs 3 of 3", since messages count from 1.
    const uint64_t effective = edit.position < total - 1 ? edit.position : total - 1;
    if (effective == before) {
        return TriggerEditResult::refused(quoted(edit.name) + " runs " + decimal(before + 1) + " of " +
                                          decimal(total) + " already");
    }
    return TriggerEditResult::done(quoted(edit.name) + " runs " + decimal(effective + 1) + " of " +
                                   decimal(total));
}

// Replaces the whole map, variables and initial values included, with the one in the edit; the
// checks work on the new map alone and do not consult the old one.
TriggerEditResult TriggerEditor::edit(SetTriggerSetText&& edit) {
    const qsl::TriggerMap& set = edit.map;
    // Comment entries must be ruled out first: the std::get calls below throw when an entry holds
    // another alternative.
    if (holdsComment(set.categories) || holdsComment(set.variables) || holdsComment(set.initialValues) ||
        holdsComment(set.triggers)) {
        return TriggerEditResult::refused(
            "The map file has no place for a comment outside a trigger: put it inside one (its first lines "
            "are "
            "the trigger's comment)");
    }
    // The set holds views into the names inside edit.map, which therefore has to stay unmoved
    // while the checks run.
    std::set<std::string_view> categories;
    for (const qsl::CategoryEntry& entry : set.categories) {
        const std::string& name = std::get<qsl::Spanned<qsl::Category>>(entry).node.name;
        if (std::string problem = nameProblem(name, "Category"); !problem.empty()) {
            return TriggerEditResult::refused(std::move(problem));
        }
        if (!categories.insert(name).second) {
            return TriggerEditResult::refused("The category " + quoted(name) + " is there twice");
        }
    }
    std::set<std::string_view> triggers;
    for (const qsl::TriggerEntry& entry : set.triggers) {
        const qsl::Trigger& trigger = std::get<qsl::Spanned<qsl::Trigger>>(entry).node;
        if (std::string problem = nameProblem(trigger.name, "Trigger"); !problem.empty()) {
            return TriggerEditResult::refused(std::move(problem));
        }
        if (!triggers.insert(trigger.name).second) {
            return TriggerEditResult::refused("The trigger " + quoted(trigger.name) + " is there twice");
        }
        // Categories are compared with those of the same text, which is why their set is filled
        // completely before the triggers are visited.
        if (!trigger.category.empty() && categories.count(trigger.category) == 0) {
            return TriggerEditResult::refused("The trigger " + quoted(trigger.name) + " is in the category " +
                                              quoted(trigger.category) + ", which the text does not list");
        }
    }
    std::string message = "The trigger set: " + decimal(triggers.size()) + " triggers in " +
                          decimal(categories.size()) + " categories, in their written order";
    map_ = std::move(edit.map);
    return TriggerEditResult::done(std::move(message));
}

}  // namespace qor_editor
