/*
 * Builds one trigger through the editor's own sheets and compares the help shown on the way with
 * the help held in the store. The work goes in rounds: a + button is pressed, the sheet is
 * awaited, the steps inside it run if it came up, and then the store is watched for the new line.
 * Later rounds rest on earlier ones, since the paths events/0, conditions/0 and actions/0 all
 * belong to the trigger made first, and the condition has to exist before its argument can be
 * opened. A sheet that does not come up skips its inner steps, but the phase still goes on to its
 * end.
 */
#include "main/checks/triggers_help_phase.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "main/checks/triggers_check.h"
#include "main/checks/triggers_phase_steps.h"
#include "main/checks/ui_check.h"

namespace qor_app::checks {

namespace {

// Typed as the new trigger's name and then used as the key for each lookup in the store.
constexpr const char* kTrigger = "Deaths";

// rfind with position 0 can match at index 0 and nowhere else, so a text that holds the start
// further in is refused without a search through all of it.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The order of the parts does not matter, and the first one missing ends the search. An empty list
// gives true.
bool holdsAll(const std::string& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        if (!holds(text, part)) {
            return false;
        }
    }
    return true;
}

// Mind the names: shown here answers whether an element is visible, while TriggersCheck::shown,
// used by textOf below, returns its text.
bool shown(const char* identifier) { return TriggersCheck::visible(QString::fromUtf8(identifier)); }
std::string textOf(const char* identifier) { return TriggersCheck::shown(QString::fromUtf8(identifier)); }

// One check line per function of the open new-line sheet: its "?" is shown.
void checkMarks(TriggersCheck& check, const char* list, std::initializer_list<const char*> functions) {
    for (const char* function : functions) {
        // The identifier is the prefix plus the function's name, such as
        // newLine.help.object.did_die. A missing mark fails its own check line and the loop goes
        // on to the next.
        check.check(std::string("the ") + list + " list has the \"?\" of " + function,
                    shown((std::string("newLine.help.") + function).c_str()));
    }
}

// What the mark's popover shows once it is open, "" when it did not open.
std::string popoverText(const char* mark) { return textOf((std::string(mark) + ".text").c_str()); }

// Waits until "Deaths" has a line at the path.
Async<bool> lineMade(TriggersCheck& check, const char* label, const char* path) {
    TriggersCheck* self = &check;
    std::string text = label;
    std::function<bool()> made = [self, path] { return self->line(kTrigger, path).has_value(); };
    bool held = co_await check.wait(text, 5, made);
    co_return held;
}

}  // namespace

Async<bool> helpMarks(TriggersCheck& check) {
    // Pointer for the wait conditions, which capture it by value.
    TriggersCheck* self = &check;
    std::string label;
    std::function<bool()> condition;
    bool up = false;

    // ---- A new trigger.
    co_await pressStep(check, "triggers.newTrigger", "New Trigger\u2026 is pressed");
    up = co_await sheetStep(check, "triggers.newTriggerName");
    if (up) {
        // The last argument is true for the name, after which no button is pressed here, and false
        // for the action's text further down, where Add is pressed afterwards.
        bool typed = co_await fillStep(check, "Trigger name", "triggers.newTriggerName", kTrigger, true);
        check.check("the trigger name is typed", typed);
    }
    // Both parts are needed: the store can know the trigger before its detail is drawn, and the
    // next step presses a button of that detail.
    condition = [self] { return self->trigger(kTrigger) && shown("trigger.add.events/0"); };
    label = "the trigger Deaths";
    co_await check.wait(label, 5, condition);

    // ---- The event, and the marks of the event list.
    co_await pressStep(check, "trigger.add.events/0", "the + of Events is pressed");
    // The sheet is recognised by a row it must contain, so each list is awaited through a function
    // of its own kind.
    up = co_await sheetStep(check, "newLine.function.object.did_die");
    if (up) {
        checkMarks(check, "function", {"object.did_die", "object.will_destroy", "object.did_destroy"});
        // Absence is asked with exists rather than shown, because a mark that is there but hidden
        // would also count as not shown.
        check.check("time.every, no engine term, has none", !UICheck::exists(QStringLiteral("newLine.help.time.every")));
        co_await pressStep(check, "newLine.help.object.did_die", "the \"?\" of object.did_die in the list is clicked");
        co_await waitShown(check, "its popover", "newLine.help.object.did_die.text", 5);
        check.check("the list's \"?\" opens the help", shown("newLine.help.object.did_die.text"));
        label = "triggers-9-help-picker";
        co_await check.shotWithPopover(label);
        // Escape takes away the popover and leaves the sheet up; the next step picks a row in it.
        co_await escapeStep(check);
        co_await pressStep(check, "newLine.function.object.did_die", "An object did die is picked");
        co_await pressStep(check, "newLine.add", "Add is pressed");
    }
    co_await lineMade(check, "the event", "events/0");

    // ---- The help of a line. The line read here is also what the popover must show.
    std::optional<TriggerLineItem> event = check.line(kTrigger, "events/0");
    check.check("the event is object.did_die, with its help in the store",
                event && event->text == "object.did_die()" &&
                    startsWith(event->help, "object.did_die: An object has died"));
    co_await waitShown(check, "its \"?\"", "trigger.help.events/0", 5);
    check.check("the line has a \"?\"", shown("trigger.help.events/0"));
    co_await pressStep(check, "trigger.help.events/0", "the line's \"?\" is clicked");
    co_await waitShown(check, "the help", "trigger.help.events/0.text", 5);
    {
        std::string help = popoverText("trigger.help.events/0");
        // Equality alone would also hold for two empty texts, so the phrases make sure that the
        // help has its substance. Without an event line the check fails before the comparison.
        check.check("the popover shows the core's help: dead, the kill counted, still on the map, debris",
                    event && help == event->help &&
                        holdsAll(help, {"already counts the object as dead", "kill is already counted",
                                        "still whole and on the map", "debris", "kind_of(\"STRUCTURE\")"}));
    }
    label = "triggers-10-help-did-die";
    co_await check.shotWithPopover(label);
    co_await escapeStep(check);

    // ---- The condition, and the help and presets of its argument.
    co_await pressStep(check, "trigger.add.conditions/0", "the + of Conditions is pressed");
    up = co_await sheetStep(check, "newLine.function.object.is_kind_of");
    if (up) {
        check.check("the KindOf condition has its \"?\"", shown("newLine.help.object.is_kind_of"));
        co_await pressStep(check, "newLine.function.object.is_kind_of", "Object is of a KindOf is picked");
        co_await pressStep(check, "newLine.add", "Add is pressed");
    }
    co_await lineMade(check, "the condition", "conditions/0");
    {
        std::optional<TriggerLineItem> made = check.line(kTrigger, "conditions/0");
        bool text = made && made->text == "object.is_kind_of(event.object(), kind_of(\"STRUCTURE\"))";
        made = check.line(kTrigger, "conditions/0");
        // Nothing was typed for this line: event.object() and STRUCTURE are the arguments it has
        // as soon as the function is picked and added.
        check.check("the condition is object.is_kind_of(event.object(), kind_of(\"STRUCTURE\"))",
                    text && made && startsWith(made->help, "object.is_kind_of: KindOf: "));
    }
    // Arguments count from 0: argument/0 is event.object() and argument/1 is the kind_of value to
    // be changed.
    co_await waitShown(check, "the KindOf argument", "trigger.arg.conditions/0/condition/argument/1", 5);
    co_await pressStep(check, "trigger.arg.conditions/0/condition/argument/1", "the KindOf argument is clicked");
    up = co_await sheetStep(check, "argument.kind");
    if (up) {
        check.check("the argument dialog has the \"?\" of KindOf", shown("argument.help"));
        check.check("Preset is chosen", UICheck::pressSegment(QStringLiteral("Preset"), QStringLiteral("argument.kind")));
        // Gives the dialog time to swap its contents for the presets before they are looked for.
        co_await TriggersCheck::settle(0.5);
        check.check("the presets are the engine's KindOf names",
                    shown("argument.preset.STRUCTURE") && shown("argument.preset.INFANTRY"));
        co_await pressStep(check, "argument.help", "the \"?\" of KindOf is clicked");
        co_await waitShown(check, "the KindOf help", "argument.help.text", 5);
        {
            std::string help = popoverText("argument.help");
            check.check("it says what KindOf is in the engine", startsWith(help, "KindOf: ") && holds(help, "INI"));
        }
        label = "triggers-11-help-kind-of";
        co_await check.shotWithPopover(label);
        // Closed with its own mark instead of Escape, and the argument dialog stays up for the
        // preset picked next.
        co_await pressStep(check, "argument.help", "the \"?\" is clicked again: closed");
        // The final false turns the wait round: it ends when the text is gone, so the preset is
        // not pressed while the popover still covers the dialog.
        co_await waitShown(check, "the popover closed", "argument.help.text", 5, false);
        co_await pressStep(check, "argument.preset.INFANTRY", "INFANTRY is picked");
        co_await pressStep(check, "argument.ok", "OK is pressed");
    }
    // lineMade would not do here, as conditions/0 already exists and would hold at once. The
    // changed text is the sign that OK took effect.
    condition = [self] {
        std::optional<TriggerLineItem> made = self->line(kTrigger, "conditions/0");
        return made && holds(made->text, "INFANTRY");
    };
    label = "INFANTRY";
    co_await check.wait(label, 5, condition);
    {
        std::optional<TriggerLineItem> made = check.line(kTrigger, "conditions/0");
        // The wait was content with INFANTRY anywhere in the line; this compares the whole text,
        // so the first argument must have survived the change.
        check.check("the condition is now KindOf INFANTRY",
                    made && made->text == "object.is_kind_of(event.object(), kind_of(\"INFANTRY\"))");
    }

    // ---- A second condition list, closed without a new line.
    co_await pressStep(check, "trigger.add.conditions/1", "the + of Conditions is pressed again");
    up = co_await sheetStep(check, "newLine.function.area.contains");
    if (up) {
        checkMarks(check, "condition", {"area.contains", "object.is_structure"});
        // No popover is open this time, so Escape closes the sheet itself, and without Add the
        // trigger keeps its single condition.
        co_await escapeStep(check);
    }
    // The sheet has to be gone before the + of Actions behind it is pressed.
    co_await waitShown(check, "the list closed", "newLine.function.area.contains", 5, false);

    // ---- The action, and the marks of the action list.
    co_await pressStep(check, "trigger.add.actions/0", "the + of Actions is pressed");
    up = co_await sheetStep(check, "newLine.function.message.all");
    if (up) {
        checkMarks(check, "action", {"oil.set_income", "oil.show_income", "oil.hide_income", "message.all"});
        check.check("trigger.enable, no engine term, has none",
                    !UICheck::exists(QStringLiteral("newLine.help.trigger.enable")));
        co_await pressStep(check, "newLine.help.oil.show_income", "the \"?\" of oil.show_income is clicked");
        co_await waitShown(check, "its popover", "newLine.help.oil.show_income.text", 5);
        check.check("it names EA's script action",
                    holds(popoverText("newLine.help.oil.show_income"), "OIL_DERRICK_INCOME_DISPLAY"));
        label = "triggers-12-help-income-display";
        co_await check.shotWithPopover(label);
        // The first popover is closed before the second mark is clicked, so the two help texts are
        // not open together.
        co_await escapeStep(check);
        check.check("the action list has radar.create_event", shown("newLine.function.radar.create_event"));
        co_await pressStep(check, "newLine.help.radar.create_event", "the \"?\" of radar.create_event is clicked");
        co_await waitShown(check, "its popover", "newLine.help.radar.create_event.text", 5);
        {
            std::string help = popoverText("newLine.help.radar.create_event");
            check.check("it names EA's script action and the engine's Radar::createEvent",
                        holds(help, "OBJECT_CREATE_RADAR_EVENT") && holds(help, "Radar::createEvent"));
        }
        label = "triggers-12-help-radar-event";
        co_await check.shotWithPopover(label);
        co_await escapeStep(check);
        co_await pressStep(check, "newLine.function.message.all", "Message to all players is picked");
        // Picking the function selects the row; the typed text then gives the line its message,
        // and the store is expected to hold exactly that text.
        bool typed = co_await fillStep(check, "The line as text", "newLine.text",
                                       "message.all(\"Crisis in the strait\")", false);
        check.check("the line is typed", typed);
        co_await pressStep(check, "newLine.add", "Add is pressed");
    }
    co_await lineMade(check, "the action", "actions/0");
    {
        std::optional<TriggerLineItem> action = check.line(kTrigger, "actions/0");
        check.check("the action is message.all, its help says where EA's DISPLAY_TEXT shows text",
                    action && action->text == "message.all(\"Crisis in the strait\")" &&
                        startsWith(action->help, "message.all: A message line on every player's screen") &&
                        holds(action->help, "DISPLAY_TEXT"));
    }
    // Leaves the mark on screen for the run-order phase, whose first check looks for it.
    co_await waitShown(check, "its \"?\"", "trigger.help.actions/0", 5);
    co_return true;
}

}  // namespace qor_app::checks
