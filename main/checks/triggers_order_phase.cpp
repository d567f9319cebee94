/*
 * Moves a new trigger from the end of the run order to the front, back by one place and to the
 * front again through undo, and checks that its category has no part in this. Each move is awaited
 * in the model first, then compared with the detail's text, the tree's row or the undo count.
 * Positions in the model count from 0, while the places on screen count from 1. The number of
 * presses rests on the trigger starting out last, so the creation and filing steps have to come
 * first.
 */
#include "main/checks/triggers_order_phase.h"

#include <QAccessibleInterface>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/checks/triggers_check.h"
#include "main/checks/triggers_phase_steps.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The tree row's identifier below, triggers.tree.Calm, repeats this name.
constexpr const char* kTrigger = "Calm";
constexpr const char* kCategory = "Tension";

// The place counts from 1: position 0 in a list of 5 reads "Run order: 1 of 5".
std::string runOrderText(int place, int total) {
    return "Run order: " + std::to_string(place) + " of " + std::to_string(total);
}

std::string shownRunOrder() { return TriggersCheck::shown(QStringLiteral("trigger.runOrder")); }

// The position counts from 0. A trigger that is not found is at no position, so the answer is
// false.
bool atPosition(const TriggersCheck& check, int position) {
    std::optional<TriggerItem> calm = check.trigger(kTrigger);
    return calm && calm->position == position;
}

bool inCategory(const TriggersCheck& check) {
    std::optional<TriggerItem> calm = check.trigger(kTrigger);
    return calm && calm->category == kCategory;
}

// The button's own state: a control that only looks dimmed is not off.
bool turnedOff(const QString& identifier) {
    QAccessibleInterface* element = UICheck::axFind(identifier);
    // A button that cannot be found does not count as turned off, so a vanished control fails the
    // check.
    return element && element->state().disabled;
}

// The row's description lists what it draws beside the name, its place first.
bool rowShowsPlace(const QString& identifier, const QString& place) {
    QAccessibleInterface* row = UICheck::axFind(identifier);
    // The first piece is compared whole, so "11." does not pass for "1.". value(0) gives an empty
    // string where an index would need a first piece to exist.
    return row && row->text(QAccessible::Description).split(QStringLiteral(", ")).value(0) == place;
}

}  // namespace

Async<bool> runOrder(TriggersCheck& check) {
    TriggersCheck* self = &check;
    EditorModel* model = &check.model();
    std::string label;
    std::function<bool()> condition;
    bool up = false;

    // ---- The new action's help mark, and no errors.
    check.check("the action line has a \"?\"", TriggersCheck::visible(QStringLiteral("trigger.help.actions/0")));
    {
        const int errors = model->mapTriggers().errorTotal;
        if (errors != 0) {
            // Set before the check, so the number of errors is at hand if it fails.
            UICheck::diagnostic = "  the map's trigger set has errors: " + std::to_string(errors);
        }
        check.check("no errors", errors == 0);
    }

    // ---- A new category and a new trigger.
    co_await pressStep(check, "triggers.newCategory", "New Category\u2026 is pressed");
    up = co_await sheetStep(check, "triggers.newCategoryName");
    if (up) {
        bool typed = co_await fillStep(check, "Category name", "triggers.newCategoryName", kCategory, true);
        check.check("the category name is typed", typed);
    }
    condition = [model] {
        // Fetched anew on each call of the condition, so the wait sees the list as it is then and
        // not as it was at the start.
        const auto& categories = model->mapTriggers().categories;
        return std::any_of(categories.begin(), categories.end(),
                           [](const TriggerCategoryItem& c) { return c.name == kCategory; });
    };
    label = "the category";
    co_await check.wait(label, 5, condition);
    co_await pressStep(check, "triggers.newTrigger", "New Trigger\u2026 is pressed");
    up = co_await sheetStep(check, "triggers.newTriggerName");
    if (up) {
        bool typed = co_await fillStep(check, "Trigger name", "triggers.newTriggerName", kTrigger, true);
        check.check("the trigger name is typed", typed);
    }
    condition = [self] { return self->trigger(kTrigger).has_value(); };
    label = "Calm";
    co_await check.wait(label, 5, condition);
    condition = [] {
        return TriggersCheck::shown(QStringLiteral("trigger.name")) == kTrigger ||
               TriggersCheck::visible(QStringLiteral("trigger.runOrder"));
    };
    label = "its details";
    co_await check.wait(label, 5, condition);

    // ---- Filing the trigger into the category.
    {
        QString item = QString::fromUtf8(kCategory);
        QString popUp = QStringLiteral("trigger.category");
        bool picked = co_await UICheck::pick(item, popUp);
        check.check("its category is chosen in the pop-up", picked);
    }
    // The choice in the pop-up is one thing, its arrival in the store another; the checks below
    // read the store.
    condition = [self] { return inCategory(*self); };
    label = "Calm in Tension";
    co_await check.wait(label, 5, condition);
    // Read once: the moves below keep the number of triggers.
    int m = static_cast<int>(model->mapTriggers().triggers.size());
    {
        std::vector<std::string> names = check.order();
        // A new trigger joins the end of the order, and filing it into a category must not move it
        // from there.
        check.check("Calm (Tension) runs last, " + std::to_string(m) + " of " + std::to_string(m) + ": " +
                        quotedList(names),
                    !names.empty() && names.back() == kTrigger && inCategory(check));
    }
    // The detail's text is awaited on its own, since the store being right does not mean that the
    // screen has been redrawn.
    condition = [m] { return shownRunOrder() == runOrderText(m, m); };
    label = "the detail's run order";
    co_await check.wait(label, 5, condition);
    {
        std::string shown = shownRunOrder();
        check.check("the detail says " + runOrderText(m, m) + " (" + shown + ")", shown == runOrderText(m, m));
    }

    // ---- Earlier, through the whole list: m - 1 presses, none for fewer than two.
    for (int i = 1; i < m; ++i) {
        label = "Earlier is pressed (" + std::to_string(i) + ")";
        QString earlier = QStringLiteral("trigger.runEarlier");
        co_await check.press(earlier, label);
        // With m = 4 the trigger starts at position 3, and presses 1, 2 and 3 expect 2, 1 and 0.
        int expected = m - 1 - i;
        condition = [self, expected] { return atPosition(*self, expected); };
        label = "earlier";
        // Waiting after each press makes the next one start from the new position, so the presses
        // cannot run ahead of the store.
        co_await check.wait(label, 5, condition);
    }
    {
        std::vector<std::string> names = check.order();
        // The category is checked again because the trigger has now passed triggers filed
        // elsewhere, which must not have refiled it.
        check.check("Calm runs first now, past the other category's triggers: " + quotedList(names),
                    !names.empty() && names.front() == kTrigger && inCategory(check));
    }
    condition = [m] { return shownRunOrder() == runOrderText(1, m); };
    label = "the detail's run order";
    co_await check.wait(label, 5, condition);
    // At the first place there is nothing to move past, so the button has to be disabled.
    check.check("the detail says " + runOrderText(1, m) + ", Earlier is off",
                shownRunOrder() == runOrderText(1, m) && turnedOff(QStringLiteral("trigger.runEarlier")));
    check.check("the tree's row shows 1.", rowShowsPlace(QStringLiteral("triggers.tree.Calm"), QStringLiteral("1.")));
    label = "triggers-13-run-order";
    co_await check.shot(label);

    // ---- Later.
    int beforeLater = model->mapEdit().undoCount;
    co_await pressStep(check, "trigger.runLater", "Later is pressed");
    // Its undo step counted too, so the count read below includes it.
    condition = [self, model, beforeLater] {
        return atPosition(*self, 1) && model->mapEdit().undoCount == beforeLater + 1;
    };
    label = "later";
    co_await check.wait(label, 5, condition);
    {
        std::vector<std::string> names = check.order();
        // The size test guards index 1, which a list of one trigger does not have.
        check.check("Calm runs second: " + quotedList(names), names.size() > 1 && names[1] == kTrigger);
    }

    // ---- The run-order help.
    co_await pressStep(check, "trigger.help.run_order", "the \"?\" of the run order is clicked");
    co_await waitShown(check, "its popover", "trigger.help.run_order.text", 5);
    {
        std::string help = TriggersCheck::shown(QStringLiteral("trigger.help.run_order.text"));
        check.check("it says the run order is one list for the map, categories do not change it",
                    help.find("one list for the whole map") != std::string::npos &&
                        help.find("Categories are only folders") != std::string::npos);
    }
    label = "triggers-14-help-run-order";
    co_await check.shotWithPopover(label);
    // The popover is closed before the menu bar is used.
    co_await pressStep(check, "trigger.help.run_order", "the \"?\" is clicked again: closed");

    // ---- Undo: one step takes the whole Later move back.
    int before = model->mapEdit().undoCount;
    check.check("Edit > Undo is chosen", UICheck::menuBar(QStringLiteral("Edit"), QStringLiteral("Undo")));
    // The undo count and the trigger rows may come in separate publications.
    condition = [self, model, before] { return atPosition(*self, 0) && model->mapEdit().undoCount == before - 1; };
    label = "undone";
    co_await check.wait(label, 5, condition);
    // Asked again after the wait, whose own result is not used. Position and count together show
    // that one undo reversed the move and took exactly one step.
    check.check("undo put Calm first again (one step)",
                atPosition(check, 0) && model->mapEdit().undoCount == before - 1);
    co_return true;
}

}  // namespace qor_app::checks
