// The scripts check: the read-only Scripts screen against what the store
// says, over a campaign map with scripts, a multiplayer map and a map without
// any. It opens each map from the map list, walks the tree to a player, a
// group and a script, compares every shown sentence with the store, searches,
// and reads the banners and hints of the empty map.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <optional>
#include <set>

#include "main/checks/check_scenario.h"
#include "main/checks/check_switches.h"
#include "main/checks/scenario_opening.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_model.h"
#include "main/shell/launch_arguments.h"

namespace qor_app::checks {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
std::string n(std::int64_t value) { return std::to_string(value); }
std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::compare(q(a), q(b), Qt::CaseInsensitive) == 0;
}

// What the player's detail shows under "Scripts".
std::string countText(std::int64_t scripts, std::int64_t groups) {
    // Groups are named only when there are some: 3 and 0 give "scripts: 3", while 0 and 2 give
    // "scripts: 0, groups: 2".
    if (scripts == 0 && groups == 0) {
        return "No scripts";
    }
    std::string text = "scripts: " + n(scripts);
    if (groups != 0) {
        text += ", groups: " + n(groups);
    }
    return text;
}

// On screen, not merely built: a hidden screen keeps its controls.
bool present(const QString& identifier) {
    // The identifier is compared with the objectName, so elements without a QObject behind them
    // are passed over.
    return UICheck::axFirst([&identifier](QAccessibleInterface* element) {
               return !element->state().invisible && element->object() &&
                      element->object()->objectName() == identifier;
           }) != nullptr;
}

// One of the element's texts has to equal the wanted text in full; a longer text that merely
// contains it does not count.
bool presentValue(const QString& text) {
    return UICheck::axFirst([&text](QAccessibleInterface* element) {
               if (element->state().invisible) {
                   return false;
               }
               std::vector<QString> texts = UICheck::axText(element);
               return std::find(texts.begin(), texts.end(), text) != texts.end();
           }) != nullptr;
}

// True for an empty list, so a caller that needs a certain hint has to ask for it separately, as
// multiplayer() does.
bool allShown(const std::vector<ScriptHint>& hints) {
    return std::all_of(hints.begin(), hints.end(), [](const ScriptHint& h) { return presentValue(q(h.text)); });
}

// The result points into the given snapshot and is valid only as long as that is; null when no
// player has the role.
const ScriptPlayer* firstWithRole(const MapScripts& scripts, const std::string& role) {
    for (const ScriptPlayer& p : scripts.players) {
        if (p.role == role) {
            return &p;
        }
    }
    return nullptr;
}

// Takes the first script in the snapshot's order that belongs to the player and lies in no group,
// which a groupId of 0 says.
const ScriptNode* firstTopScript(const MapScripts& scripts, std::int64_t playerId) {
    for (const ScriptNode& node : scripts.nodes) {
        if (node.playerId == playerId && !node.isGroup() && node.groupId == 0) {
            return &node;
        }
    }
    return nullptr;
}

// Filled by position in startScriptsCheck, so the order of the fields has to follow the order of
// the request's values.
struct Request {
    std::string zh, base, campaign, search, multiplayer, empty, out;
};

// Plays the whole scenario as one coroutine, play(), which awaits a part for each of the three
// maps. The parts share the window, the report in run_ and the state of the screen: campaign()
// switches to the scripts and the later parts count on finding them there. Expected values come
// from the model, shown ones from UICheck. A failed check is recorded and the run goes on; it
// stops early only without a window or without a player who has scripts.
class ScriptsCheck {
public:
    ScriptsCheck(Request request, EditorModel& model)
        : request_(std::move(request)), model_(model), run_(request_.out, CheckReport::Form::diagnostic) {}

    Script play();

private:
    void check(const std::string& label, bool passed) { run_.check(label, passed); }
    Async<bool> wait(std::string what, double seconds, std::function<bool()> condition) {
        return run_.wait(what, seconds, std::move(condition));
    }
    Async<bool> shot(std::string name) { return run_.shot(name, window_); }
    // In a QTreeView the Right key opens the current row, so the row has to be clicked before this
    // is sent.
    void rightArrow() { UICheck::post(Qt::Key_Right, Qt::NoModifier, window_); }
    Async<bool> treeShown() {
        return wait("its scripts", 10, [] { return present(QStringLiteral("scripts.tree")); });
    }

    // The coroutines take their strings by value, because the copy lives in the coroutine's frame;
    // a reference to a caller's temporary could dangle after the first suspension.
    Async<bool> openMap(std::string name);
    Async<QAccessibleInterface*> reveal(QString identifier);
    Async<bool> clickTreeText(QString identifier);
    Async<bool> clickTreeRow(QString identifier, std::string name, std::string what, std::string detail);
    Async<std::optional<bool>> hasDisclosure(QString identifier);
    void checkLines(const ScriptNode& node);

    Async<bool> campaign();
    Async<bool> multiplayer();
    Async<bool> empty();

    // Has to stay declared before run_, whose constructor argument is request_.out: members are
    // initialised in the order of their declaration.
    Request request_;
    EditorModel& model_;
    Scenario run_;
    // A QPointer turns null when the window is destroyed, so a step resumed after that does not
    // hold a dangling address.
    QPointer<QMainWindow> window_;
};

// Narrows the map list by typing the name, clicks the matching row and waits for the model to
// report that map. Failures are recorded as checks; the result is true in every case, so callers
// do not branch on it.
Async<bool> ScriptsCheck::openMap(std::string name) {
    // The map list's own search; other screens keep line edits of their own.
    auto* field = UICheck::control<QLineEdit>(QStringLiteral("maps.search"));
    // Without a visible search field the typing is left out and the row is sought in the list as
    // it stands.
    if (field && field->isVisible()) {
        // A second round runs only when the field does not hold exactly the name after the first.
        // It waits longer after the click and sets the focus directly if the click did not bring
        // it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1) {
                run_.log("     the map list's search had " + inQuotes(field->text().toStdString()) + ": clicked again");
            }
            UICheck::click(field, field->rect().center());
            co_await Scenario::settle(attempt == 0 ? 0.2 : 0.4);
            if (attempt == 1 && !field->hasFocus()) {
                field->setFocus();
            }
            // Selects what is already in the field, so that the typed name replaces it instead of
            // being added to it.
            UICheck::post(Qt::Key_A, Qt::ControlModifier, window_, QStringLiteral("a"));
            UICheck::typeText(q(name), window_);
            co_await Scenario::settle(0.8);
            if (field->text() == q(name)) {
                break;
            }
        }
        check("the map list's search has " + inQuotes(name), field->text() == q(name));
    }
    // Rebuilds the rows the filtered list is expected to have, from the names that contain the
    // text in any letter case. With "Alpha II" and "Alpha" in the model and "Alpha" sought, there
    // are two candidates and the target is 1, since only an equal name is taken.
    std::vector<const MapListItem*> candidates;
    for (const MapListItem& item : model_.maps()) {
        if (q(item.name).contains(q(name), Qt::CaseInsensitive)) {
            candidates.push_back(&item);
        }
    }
    int target = -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (sameIgnoringCase(candidates[i]->name, name)) {
            target = static_cast<int>(i);
            break;
        }
    }
    bool clicked = false;
    if (target >= 0) {
        const std::string& shownName = candidates[static_cast<std::size_t>(target)]->name;
        // Three ways to click, each tried only when the one before reports failure: by the list's
        // own model, by the shown text, and last by the position among the expected rows. Only the
        // last depends on candidates having the same order and number as the list.
        clicked = clickListedMap(shownName) || UICheck::clickRow(q(shownName)) ||
                  UICheck::clickRow(target, static_cast<int>(candidates.size()), window_);
    }
    check("the map " + name + " is clicked in the map list", clicked);
    co_await Scenario::settle(0.5);
    // Named first: temporaries inside a co_await expression are not safe with every compiler here.
    const std::string label = "the map " + name;
    // The state alone would not do: the map opened before can still be "ready" just after the
    // click, so the name has to match too. The name is captured by value.
    std::function<bool()> opened = [this, name] {
        return model_.mapState() == "ready" && sameIgnoringCase(model_.mapScene().name, name);
    };
    if (!(co_await wait(label, 90, opened))) {
        run_.log("      the open map is " + inQuotes(model_.mapScene().name) + ", " + model_.mapState() + " " +
                 model_.mapMessage());
    }
    check("the map " + name + " is open", model_.mapState() == "ready");
    co_return true;
}

// Scrolls the tree until the row lies inside its visible part.
Async<QAccessibleInterface*> ScriptsCheck::reveal(QString identifier) {
    // Without a tree there is nothing to scroll, and the element is returned as it is found,
    // possibly null.
    auto* tree = UICheck::control<QTreeView>(QStringLiteral("scripts.tree"));
    if (!tree) {
        co_return UICheck::axFind(identifier);
    }
    QScrollBar* bar = tree->verticalScrollBar();
    // The search only moves downwards, so it has to begin at the top to reach rows above the
    // present position.
    bar->setValue(bar->minimum());
    co_await Scenario::settle(0.4);
    while (true) {
        // Looked up anew on each pass, because scrolling moves the row and so changes its frame.
        QAccessibleInterface* element = UICheck::axFind(identifier);
        std::optional<QRect> frame = element ? UICheck::axFrame(element) : std::nullopt;
        // The viewport is turned into screen coordinates to be comparable with the element's
        // frame. The centre is what has to be inside, since that is the point clickTreeText
        // clicks.
        QRect visible(tree->viewport()->mapToGlobal(QPoint(0, 0)), tree->viewport()->size());
        if (frame && visible.contains(frame->center())) {
            co_return element;
        }
        // A bar that cannot move further ends the search, a zero-height one too.
        if (bar->value() >= bar->maximum() || bar->pageStep() <= 0) {
            // Here the result can be null, or a row whose centre did not come into view.
            co_return element;
        }
        // Moves by six tenths of a page so that neighbouring views overlap: a page step of 100
        // gives 60. A page step of 1 would round down to 0, and the lower bound of 1 keeps the
        // loop moving towards its end.
        bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, bar->pageStep() * 6 / 10)));
        co_await Scenario::settle(0.4);
    }
}

// False when the row is missing or has no frame; otherwise the result of the click at the frame's
// centre. Only the missing row leaves a diagnostic.
Async<bool> ScriptsCheck::clickTreeText(QString identifier) {
    QAccessibleInterface* element = co_await reveal(identifier);
    if (!element) {
        UICheck::diagnostic = "  no row " + identifier.toStdString();
        co_return false;
    }
    std::optional<QRect> frame = UICheck::axFrame(element);
    if (!frame) {
        co_return false;
    }
    co_return UICheck::clickGlobal(frame->center());
}

// Records one check for the click and one for the details that follow it. True only when the
// details show the wanted name, so callers hang their further checks on it and do not judge the
// details of some other row.
Async<bool> ScriptsCheck::clickTreeRow(QString identifier, std::string name, std::string what, std::string detail) {
    bool clicked = co_await clickTreeText(identifier);
    check(what + " " + inQuotes(name) + " is clicked in the tree", clicked);
    if (!clicked) {
        co_return false;
    }
    QString wanted = q(detail);
    std::function<bool()> detailShown = [wanted] {
        return UICheck::shown(QStringLiteral("scripts.detail.name")) == wanted;
    };
    co_await wait("its details", 10, detailShown);
    // Read again after the wait, whose own result is not used; the check rests on what is shown at
    // this moment.
    QString shownName = UICheck::shown(QStringLiteral("scripts.detail.name"));
    bool shows = shownName == wanted;
    if (!shows) {
        UICheck::diagnostic = "  shown: " + inQuotes(shownName.toStdString());
    }
    check("the details show " + inQuotes(detail), shows);
    co_return shows;
}

// Nothing when the row is not there; else whether it opens onto rows below it.
Async<std::optional<bool>> ScriptsCheck::hasDisclosure(QString identifier) {
    QAccessibleInterface* element = co_await reveal(identifier);
    if (!element) {
        co_return std::nullopt;
    }
    QAccessible::State state = element->state();
    // Either state counts, so a row that is already open is recognised as well as a closed one.
    co_return std::optional<bool>(state.expandable || state.expanded);
}

// Compares one script three ways: the node's counts with the lines of its detail, the sections on
// screen with those counts, and each shown sentence with the stored one. The script's row has to
// be selected beforehand, since the screen is read as it stands. It awaits nothing, so taking the
// node by reference is fine.
void ScriptsCheck::checkLines(const ScriptNode& node) {
    ScriptDetail detail = model_.scriptDetail(node.id);
    std::int64_t conditions = 0, actions = 0, falseActions = 0;
    // Collects the distinct clauses of the conditions: lines in clauses 1, 1 and 2 make 3
    // conditions in 2 OR blocks. The number of blocks appears in the label only and is not
    // compared.
    std::set<std::int64_t> clauses;
    for (const ScriptLine& line : detail.lines) {
        if (line.section == "if") {
            ++conditions;
            clauses.insert(line.clause);
        } else if (line.section == "then") {
            ++actions;
        } else if (line.section == "else") {
            ++falseActions;
        }
    }
    check("the store has its " + n(conditions) + " conditions in " + n(static_cast<std::int64_t>(clauses.size())) +
              " OR blocks, " + n(actions) + " actions, " + n(falseActions) + " false actions",
          conditions == node.conditionCount && actions == node.actionCount && falseActions == node.falseActionCount);
    // Both headings are expected even when the script has no conditions or no actions.
    check("If and Then are shown",
          present(QStringLiteral("scripts.section.if")) && present(QStringLiteral("scripts.section.then")));
    // The comparison works both ways: a missing Else fails when there are false actions, and so
    // does a shown Else when there are none.
    check("Else is shown when it has false actions",
          present(QStringLiteral("scripts.section.else")) == (falseActions > 0));

    std::vector<std::string> mismatches;
    for (const ScriptLine& line : detail.lines) {
        // The line's id is part of the control's identifier, so a sentence is compared with its
        // own place on screen and not merely sought somewhere.
        std::string shownText = UICheck::shown("scripts.line." + QString::number(line.id)).toStdString();
        if (shownText != line.text) {
            mismatches.push_back(line.section + " " + n(line.clause) + "." + n(line.position) + ": shown " +
                                 inQuotes(shownText) + ", the store " + inQuotes(line.text));
        }
    }
    std::string listed;
    // Lists at most five differences to keep the report short; the verdict below still counts them
    // all.
    for (std::size_t i = 0; i < mismatches.size() && i < 5; ++i) {
        listed += (i ? "\n  " : "  ") + mismatches[i];
    }
    UICheck::diagnostic = listed;
    check("each of its " + n(static_cast<std::int64_t>(detail.lines.size())) +
              " sentences is shown as the store has it",
          mismatches.empty());

    // Ends up at the first part that has a value, in the order of lines and parts; later ones do
    // not replace it. It points into detail, which lives to the end of this method.
    const ScriptPart* parameter = nullptr;
    for (const ScriptLine& line : detail.lines) {
        for (const ScriptPart& part : line.parts) {
            if (!parameter && part.value) {
                parameter = &part;
            }
        }
    }
    // A script without lines passes, as it cannot have a parameter; one with lines needs at least
    // one.
    check("a sentence's parameter is one of its parts (" + (parameter ? parameter->parameterType : "none") + ": " +
              inQuotes(parameter ? parameter->text : "") + ")",
          parameter || detail.lines.empty());

    if (!detail.hints.empty()) {
        std::string topics;
        for (const ScriptHint& hint : detail.hints) {
            topics += (topics.empty() ? "" : ", ") + hint.topic;
        }
        check("its " + n(static_cast<std::int64_t>(detail.hints.size())) + " hints are shown (" + topics + ")",
              allShown(detail.hints));
    }
}

// Checks the tree from the map's hints down to a player, a group and a script, then the search.
// False only when no player has scripts, and then the run has already been aborted.
Async<bool> ScriptsCheck::campaign() {
    co_await openMap(request_.campaign);
    // Kept as a copy, so the expected numbers and the pointers into it stay the same while the
    // steps below are suspended.
    const MapScripts snapshot = model_.mapScripts();
    std::int64_t scripts = 0, groups = 0;
    // The conditional yields the counter itself, so each node adds one to exactly one of the two.
    for (const ScriptNode& node : snapshot.nodes) {
        (node.isGroup() ? groups : scripts) += 1;
    }
    check("the store has its scripts: " + n(scripts) + " scripts, " + n(groups) + " groups, " +
              n(static_cast<std::int64_t>(snapshot.players.size())) + " players",
          scripts >= 1);
    check("the Scripts segment is clicked", UICheck::clickSegment(QStringLiteral("Legacy scripts")));
    co_await wait("the tree", 10, [] { return present(QStringLiteral("scripts.tree")); });
    check("the tree is shown", present(QStringLiteral("scripts.tree")));
    // Has to come before the first click in the tree, as it is about the view with nothing
    // selected.
    check("the map's hints are shown before anything is selected", allShown(snapshot.hints));

    // Picks the player with the highest script count; the strict comparison keeps the earlier one
    // on a tie, so counts of 4, 7 and 7 choose the second.
    const ScriptPlayer* chosen = nullptr;
    for (const ScriptPlayer& p : snapshot.players) {
        if (!chosen || p.scriptCount > chosen->scriptCount) {
            chosen = &p;
        }
    }
    if (!chosen || chosen->scriptCount <= 0) {
        // Nothing later can be judged without the player: stop, counting this as one more failure.
        run_.log("no player with scripts");
        Scenario::abort(exitStatusForFailures(run_.failures() + 1));
        co_return false;
    }
    const ScriptPlayer player = *chosen;
    QString playerRow = "scripts.player." + QString::number(player.id);
    std::optional<bool> arrow = co_await hasDisclosure(playerRow);
    // A row that was not found counts as having no arrow and fails the check.
    check("the player " + player.label + " with scripts has a disclosure arrow", arrow.value_or(false));
    if (co_await clickTreeRow(playerRow, player.label, "the player", player.label)) {
        check("its hint is shown: " + player.hint, presentValue(q(player.hint)));
        std::string count = countText(player.scriptCount, player.groupCount);
        check("its count says " + inQuotes(count),
              UICheck::shown(QStringLiteral("scripts.detail.count")) == q(count));
        co_await shot("campaign-player");
    }
    // Opens the player's row, so that the groups and scripts below it can be found in the next
    // steps.
    rightArrow();
    co_await Scenario::settle(0.6);

    std::vector<ScriptNode> own;
    for (const ScriptNode& node : snapshot.nodes) {
        if (node.playerId == player.id) {
            own.push_back(node);
        }
    }
    // Starts with the player's first script outside any group, and with the first group that has
    // scripts. If that group can be clicked, the target is changed to a script inside it, which
    // takes the walk one level deeper.
    std::optional<ScriptNode> target;
    std::optional<ScriptNode> group;
    for (const ScriptNode& node : own) {
        if (!target && !node.isGroup() && node.groupId == 0) {
            target = node;
        }
        if (!group && node.isGroup() && node.scriptCount > 0) {
            group = node;
        }
    }
    if (group) {
        if (co_await clickTreeRow("scripts.node." + QString::number(group->id), group->name, "its group",
                                  group->name)) {
            rightArrow();
            co_await Scenario::settle(0.6);
            // Dropped before the search in the group, so a group without a listed member leaves no
            // target and the script step is skipped. If the click on the group fails, the script
            // outside the groups stays.
            target.reset();
            for (const ScriptNode& node : own) {
                if (node.groupId == group->id) {
                    target = node;
                    break;
                }
            }
        }
    }
    co_await shot("campaign-tree");
    if (target) {
        if (co_await clickTreeRow("scripts.node." + QString::number(target->id), target->name, "the script",
                                  target->name)) {
            checkLines(*target);
            check("its VededEduziru label is shown", presentValue(q("VededEduziru: " + target->label)));
        }
        co_await shot("campaign-script");
    }

    // Only the needle is lowered; searchText is compared as it is, so a hit depends on it being in
    // lower case already.
    std::string needle = q(request_.search).toLower().toStdString();
    std::vector<ScriptNode> matching;
    for (const ScriptNode& node : snapshot.nodes) {
        if (!node.isGroup() && node.searchText.find(needle) != std::string::npos) {
            matching.push_back(node);
        }
    }
    bool typed = co_await UICheck::fill(QString(), QStringLiteral("scripts.search"), q(request_.search), false);
    check(inQuotes(request_.search) + " is typed into the search field", typed);
    // The tree is read only after a pause, since its count has to follow the typed text.
    co_await Scenario::settle(1);
    std::string found = "scripts found: " + n(static_cast<std::int64_t>(matching.size()));
    check("the tree says " + found, UICheck::shown(QStringLiteral("scripts.found")) == q(found));
    // Prefers the script with the highest orCount, then the highest falseActionCount, then the
    // earlier one. Of (2, 5), (3, 0) and (3, 1) the third wins, which gives checkLines more than
    // one OR block and an Else section to compare.
    const ScriptNode* best = nullptr;
    for (const ScriptNode& node : matching) {
        if (!best || node.orCount > best->orCount ||
            (node.orCount == best->orCount && node.falseActionCount > best->falseActionCount)) {
            best = &node;
        }
    }
    if (best) {
        if (co_await clickTreeRow("scripts.node." + QString::number(best->id), best->name, "the found script",
                                  best->name)) {
            checkLines(*best);
            // The searched text may stand in the name, the comment or a sentence, so all of them
            // are joined before looking for it.
            std::string text = best->name + best->comment;
            for (const ScriptLine& line : model_.scriptDetail(best->id).lines) {
                text += line.text;
            }
            check("its text has " + inQuotes(request_.search),
                  q(text).toLower().contains(q(needle)));
        }
        co_await shot("campaign-search");
    }
    bool cleared = co_await UICheck::fill(QString(), QStringLiteral("scripts.search"), QString(), false);
    // Typing nothing leaves the selected text; Backspace removes it.
    UICheck::post(Qt::Key_Backspace, Qt::NoModifier, window_, QStringLiteral("\b"));
    co_await Scenario::settle(0.2);
    auto* search = UICheck::control<QLineEdit>(QStringLiteral("scripts.search"));
    // Asks the field itself, so a clearing that was reported as done but left text behind still
    // fails.
    check("the search field is cleared", cleared && search && search->text().isEmpty());
    co_await Scenario::settle(0.5);
    co_return true;
}

Async<bool> ScriptsCheck::multiplayer() {
    co_await openMap(request_.multiplayer);
    // No click on the segment here: the scripts are still the chosen view from campaign(), and the
    // tree is expected to appear by itself.
    co_await treeShown();
    const MapScripts snapshot = model_.mapScripts();
    // Asked for by topic because allShown would also accept a map without any hints.
    bool multiplayerHint = std::any_of(snapshot.hints.begin(), snapshot.hints.end(),
                                       [](const ScriptHint& h) { return h.topic == "multiplayer"; });
    check("the multiplayer hint is shown", multiplayerHint && allShown(snapshot.hints));

    if (const ScriptPlayer* found = firstWithRole(snapshot, "civilian")) {
        // Copied out of the snapshot, so that the steps below work on a value of their own.
        const ScriptPlayer civilian = *found;
        QString row = "scripts.player." + QString::number(civilian.id);
        if (co_await clickTreeRow(row, civilian.label, "the FactionCivilian player", civilian.label)) {
            check("its role says what the game keeps: " + civilian.hint, presentValue(q(civilian.hint)));
            // The mark may be in any of the row's texts, so they are joined with blanks and
            // searched as one. A row that is gone fails the check below.
            QAccessibleInterface* element = UICheck::axFind(row);
            QString texts;
            if (element) {
                for (const QString& text : UICheck::axText(element)) {
                    texts += (texts.isEmpty() ? "" : " ") + text;
                }
            }
            check("the tree marks it " + inQuotes("map rules"),
                  element && texts.contains(QStringLiteral("map rules")));
        }
        // The script below the player can be found in the tree only once the player's row is open.
        rightArrow();
        co_await Scenario::settle(0.6);
        if (const ScriptNode* script = firstTopScript(snapshot, civilian.id)) {
            const ScriptNode node = *script;
            if (co_await clickTreeRow("scripts.node." + QString::number(node.id), node.name, "its script",
                                      node.name)) {
                checkLines(node);
            }
        }
        co_await shot("multiplayer-civilian");
    } else {
        // A map without this player is a failure, because the checks above would otherwise drop
        // out unnoticed.
        check("the map has a FactionCivilian player", false);
    }
    // Unlike the civilian player, a missing template player is passed over without a failed check.
    if (const ScriptPlayer* found = firstWithRole(snapshot, "skirmish")) {
        const ScriptPlayer ai = *found;
        if (co_await clickTreeRow("scripts.player." + QString::number(ai.id), ai.label, "an AI template player",
                                  ai.label)) {
            check("its hint: " + ai.hint, presentValue(q(ai.hint)));
        }
        co_await shot("multiplayer-ai-template");
    }
    co_return true;
}

// Checks the opposite of the campaign part: no nodes, no arrows and no search field, but a banner
// and hints that explain why.
Async<bool> ScriptsCheck::empty() {
    co_await openMap(request_.empty);
    co_await treeShown();
    // The tree may still be there from the map before, so its presence alone does not show that
    // the new content has arrived.
    co_await Scenario::settle(0.6);
    const MapScripts snapshot = model_.mapScripts();
    const std::string players = n(static_cast<std::int64_t>(snapshot.players.size()));
    // Players are required as well, so that a snapshot with nothing in it does not pass for a map
    // without scripts.
    check("the store has no scripts for it, " + players + " players",
          snapshot.nodes.empty() && !snapshot.players.empty());
    check("it says " + inQuotes("This map has no scripts.") + " above the tree",
          present(QStringLiteral("scripts.empty")) &&
              presentValue(QStringLiteral("This map has no scripts.")));
    auto play = std::find_if(snapshot.hints.begin(), snapshot.hints.end(),
                             [](const ScriptHint& h) { return h.topic == "empty_play"; });
    if (play != snapshot.hints.end()) {
        check("and what that means: " + play->text, presentValue(q(play->text)));
    } else {
        check("the store says what no scripts means in play", false);
    }
    check("no search field without scripts", !present(QStringLiteral("scripts.search")));
    co_await shot("empty-map");

    std::string marked;
    for (const ScriptPlayer& p : snapshot.players) {
        std::optional<bool> arrow = co_await hasDisclosure("scripts.player." + QString::number(p.id));
        // A row that was not found is listed too; otherwise a missing player would pass as one
        // without an arrow.
        if (arrow.value_or(true)) {
            marked += (marked.empty() ? "" : ", ") + p.label;
        }
    }
    // Set in both cases, so that a passing check does not carry an older text along.
    UICheck::diagnostic = marked.empty() ? "" : "  with an arrow or not found: " + marked;
    check("none of its " + players + " players has a disclosure arrow", marked.empty());

    if (const ScriptPlayer* found = firstWithRole(snapshot, "skirmish")) {
        const ScriptPlayer ai = *found;
        if (co_await clickTreeRow("scripts.player." + QString::number(ai.id), ai.label, "an AI template player",
                                  ai.label)) {
            check("its count says " + inQuotes("No scripts"),
                  UICheck::shown(QStringLiteral("scripts.detail.count")) == QStringLiteral("No scripts"));
            check("its hint: " + ai.hint, presentValue(q(ai.hint)));
        }
        co_await shot("empty-ai-template");
    }
    if (const ScriptPlayer* found = firstWithRole(snapshot, "civilian")) {
        const ScriptPlayer civilian = *found;
        if (co_await clickTreeRow("scripts.player." + QString::number(civilian.id), civilian.label,
                                  "the FactionCivilian player", civilian.label)) {
            check("its hint: " + civilian.hint, presentValue(q(civilian.hint)));
        }
        co_await shot("empty-civilian");
    }
    co_return true;
}

// The order matters: the window comes first because keys and pictures go through window_, and
// campaign() comes before the other maps because it switches to the scripts.
Script ScriptsCheck::play() {
    window_ = co_await openingWindow(run_, model_);
    // The run has already been ended by openingWindow, so there is nothing to finish.
    if (!window_) {
        co_return;
    }
    const bool goOn = co_await campaign();
    // campaign() has already called abort() with the status for the failures, so finish() is left
    // out.
    if (!goOn) {
        co_return;
    }
    co_await multiplayer();
    co_await empty();

    check("the Map segment is clicked: the map is shown again", UICheck::clickSegment(QStringLiteral("Map")));
    co_await Scenario::settle(1);
    // present() ignores hidden controls, so the tree may still exist behind the map and the check
    // passes all the same.
    check("the scripts are gone", !present(QStringLiteral("scripts.tree")));
    run_.finish();
}

}  // namespace

void startScriptsCheck(const CheckRequest& request, EditorModel& model) {
    // at() throws when the request has fewer than seven values, so a short request does not start
    // a run.
    const auto& v = request.values;
    // Lives until the process ends with the run.
    auto* check = new ScriptsCheck(Request{v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5), v.at(6)}, model);
    // The coroutine uses the object's members whenever it is resumed, also after this function has
    // returned, which is why the object is not a local one.
    check->play();
}

}  // namespace qor_app::checks
