#pragma once

// The trigger editor check: one script over the Triggers pane of a map that
// has no triggers yet, driven as a user drives it (the pane's buttons and
// sheets, the line list and its drag, the text view), each edit read back
// from the published trigger rows. The class holds the script's state and
// the helpers every stretch of the script uses; later stretches live in
// files of their own and are handed the running check.
//
// Coroutine hazards of the compiler in use: one co_await per statement,
// labels and conditions as named locals (not const), lambdas capture only
// `this`, references to members and plain numbers, and coroutine parameters
// are references to values the caller keeps alive.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/checks/check_scenario.h"
#include "main/shell/store/map_triggers.h"

namespace qor_app {
class EditorModel;
}

namespace qor_app::checks {

// The switch's five values, in order.
struct TriggersRequest {
    std::string zh;
    std::string base;
    std::string map;    // the map opened first
    std::string saved;  // the .qormap file saved and opened again
    std::string out;    // the report; the shots go beside it
};

class TriggersCheck {
public:
    TriggersCheck(TriggersRequest request, EditorModel& model);
    TriggersCheck(const TriggersCheck&) = delete;
    TriggersCheck& operator=(const TriggersCheck&) = delete;

    // The whole script; the process ends with it.
    Script play();

    // ---- Report -----------------------------------------------------------

    void log(const std::string& line) { run_.log(line); }
    // "ok    " or "FAIL  " and the label, a failure with the driver's reason beneath.
    void check(const std::string& label, bool passed) { run_.check(label, passed); }
    // Polls every 20 ms; a timeout is one failed line and the script goes on.
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition) {
        return run_.wait(what, seconds, std::move(condition));
    }
    // Up to 8 s for a shown control with the identifier (a sheet's field).
    Async<bool> sheetUp(QString identifier);
    // A pause, the control's press, its check line, a pause.
    Async<bool> press(QString identifier, std::string label);
    static Pause settle(double seconds) { return Scenario::settle(seconds); }
    // "SHOT " and the name, then every shown window beside the report:
    // <name>.png for the main window, <name>-sheet.png for a sheet.
    Async<bool> shot(std::string name);
    // One picture of the main window with its sheets and popups drawn in place.
    Async<bool> shotWithPopover(std::string name);
    int failures() const { return run_.failures(); }

    // ---- The trigger text view --------------------------------------------

    // Replaces the whole text of the trigger's text view by typing it line by
    // line; true when the view then holds exactly the text. Without the view,
    // false with "  no text view" as the reason.
    Async<bool> typeIntoText(QString text);

    // ---- Model lookups, read afresh at every call ---------------------------

    std::optional<TriggerItem> trigger(const std::string& name) const;
    // A line of the trigger by path; header rows of the same path never answer.
    std::optional<TriggerLineItem> line(const std::string& triggerName, const std::string& path) const;
    // The triggers' names in run order.
    std::vector<std::string> order() const;
    const MapTriggers& triggers() const;
    // The same lookups over a given snapshot.
    static std::optional<TriggerItem> trigger(const MapTriggers& set, const std::string& name);
    static std::optional<TriggerLineItem> line(const MapTriggers& set, const std::string& triggerName,
                                               const std::string& path);
    static std::vector<std::string> order(const MapTriggers& set);

    // ---- The window -------------------------------------------------------

    // The first non-empty text of the element with the identifier, or "".
    static std::string shown(const QString& identifier);
    // An element with the identifier that is on screen (the accessibility
    // tree also lists the controls of hidden screens and pages).
    static bool visible(const QString& identifier);

    EditorModel& model() { return model_; }
    QMainWindow* window() const { return window_; }
    const TriggersRequest& request() const { return request_; }

private:
    // The stretches of the script, in order.
    Async<bool> opening();
    Async<bool> pane();
    Async<bool> categoryAndTrigger();
    Async<bool> variables();
    Async<bool> predefinedStartValue();
    // The + of a section, the new-line sheet's row and its Add; false when the sheet did not come up.
    Async<bool> newLine(QString plus, std::string plusLabel, QString pick,
                        std::string pickLabel);
    Async<bool> lines();
    Async<bool> nestedArgument();
    Async<bool> ifAndDrag();
    Async<bool> textView();
    Async<bool> undoAndRedo();
    Async<bool> saveAndReopen();
    void close();

    std::optional<TriggerVariableItem> variable(const std::string& name) const;
    // The predefined variable chosen for a start value, as the model shows it now.
    std::optional<PredefinedVariableItem> predefined() const;
    bool actionReads(const std::string& text) const;
    std::string triggerText() const;
    bool textIs(const std::string& text) const;
    // The reopened map's trigger texts, variables and categories against those saved.
    bool sameTriggerSet() const;

    TriggersRequest request_;
    EditorModel& model_;
    Scenario run_;
    QPointer<QMainWindow> window_;
    // The undo count before the first trigger edit.
    int undoBase_ = 0;
    // The trigger's text as the text view came up, and as edited.
    std::string text0_;
    std::string text1_;
    // The control a sheet wait looks for.
    QString awaited_;
    PredefinedVariableItem predefined_;
    MapTriggers saved_;
};

}  // namespace qor_app::checks
