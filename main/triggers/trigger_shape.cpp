/*
 * Turns a MapTriggers snapshot into what the Triggers pane shows and sends, through free functions
 * that scan its lists in order and keep nothing between calls. TextDraft is the one piece with
 * state: start() sets it, edit() moves the draft away from the stored text, and published()
 * reconciles it with a newly stored one. textProblems() compares a draft with the trigger's stored
 * text to choose which errors count. A returned pointer points into the caller's snapshot or line
 * list, so it lasts no longer than that list stays unchanged.
 */
#include "main/triggers/trigger_shape.h"

#include <QStringList>
#include <algorithm>
#include <set>

namespace qor_app::triggers {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::string triggerQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

QString countsLine(const MapTriggers& t) {
    return QStringLiteral("triggers: %1, variables: %2, errors: %3")
        .arg(t.triggers.size())
        .arg(t.variables.size())
        .arg(t.errorTotal);
}

std::vector<TreeGroup> treeGroups(const MapTriggers& t) {
    // Index 0 is the uncategorised group, made up front; the listed categories start at index 1,
    // which the g == 0 test below relies on.
    std::vector<TreeGroup> groups(1);
    for (const TriggerCategoryItem& c : t.categories) {
        groups.push_back(TreeGroup{.category = c.name, .purple = c.purple});
    }
    for (std::size_t i = 0; i < t.triggers.size(); ++i) {
        const TriggerItem& trigger = t.triggers[i];
        // Two categories of one name both list the trigger, as the rows say.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (g == 0 ? trigger.category.empty() : groups[g].category == trigger.category) {
                // An index into this snapshot's triggers, so it means nothing in a later snapshot.
                groups[g].triggers.push_back(i);
                groups[g].failed = groups[g].failed || trigger.failed;
            }
        }
    }
    return groups;
}

const TriggerItem* triggerNamed(const MapTriggers& t, const std::string& name) {
    for (const TriggerItem& trigger : t.triggers) {
        if (trigger.name == name) {
            return &trigger;
        }
    }
    return nullptr;
}

const TriggerItem* triggerWithId(const MapTriggers& t, std::int64_t id) {
    for (const TriggerItem& trigger : t.triggers) {
        if (trigger.id == id) {
            return &trigger;
        }
    }
    return nullptr;
}

// Returns copies, so the result outlives the snapshot; an id without lines gives an empty list.
std::vector<TriggerLineItem> linesOf(const MapTriggers& t, std::int64_t triggerId) {
    std::vector<TriggerLineItem> out;
    for (const TriggerLineItem& line : t.lines) {
        if (line.triggerId == triggerId) {
            out.push_back(line);
        }
    }
    return out;
}

QString runErrorsHeading(std::size_t count) {
    return QStringLiteral("Last test play: %1 runtime error%2").arg(count).arg(count == 1 ? "" : "s");
}

// Joined with + instead of arg(), so a "%1" inside a message stays plain text. An error without a
// subject reads like "Start values, <path>, frame 12: <message>".
QString runErrorLabel(const TriggerRunErrorItem& e) {
    const QString subject = e.subject.empty() ? QStringLiteral("Start values") : q(e.subject);
    return subject + ", " + q(e.linePath) + ", frame " + QString::number(e.frame) + ": " + q(e.message);
}

QString runErrorHelp(const TriggerRunErrorItem& e) {
    // Id 0 with a name means the error's trigger is not in the map; id 0 without a name still gets
    // the ordinary help.
    if (e.triggerId == 0 && !e.triggerName.empty()) {
        return "This map has no trigger " + q(e.triggerName) + " any more";
    }
    return QStringLiteral("Show the line");
}

std::vector<Problem> textProblems(const MapTriggers& t, const TriggerItem& trigger, const std::string& draft,
                                  std::int64_t appliedSerial, const DraftCheck* checked) {
    std::vector<Problem> out;
    const TriggerApplyItem& a = t.apply;
    // A refusal counts only if it answers the caller's own Apply (same serial) and names this
    // trigger. It goes in first, so out.front() below is that refusal.
    if (a.serial == appliedSerial && !a.ok && a.triggerName == trigger.name) {
        out.push_back({a.line, a.column, a.message});
    }
    if (draft != trigger.text) {
        // The stored errors are about the stored text; the draft's own check
        // meets the refusal of its Apply again, which is shown once.
        if (checked && checked->name == trigger.name && checked->draft == draft) {
            for (const Problem& p : checked->problems) {
                if (out.empty() || !(p == out.front())) {
                    out.push_back(p);
                }
            }
        }
        // With no check of this exact draft, at most the refusal is shown. Test-play errors are
        // left out as well, since they are only added for an unchanged text.
        return out;
    }
    for (const TriggerErrorItem& e : t.errors) {
        if (e.triggerId == trigger.id) {
            out.push_back({e.line, e.column, e.message});
        }
    }
    for (const TriggerRunErrorItem& e : t.runErrors) {
        if (e.triggerId == trigger.id) {
            out.push_back({e.line, e.column, "test play: " + e.message});
        }
    }
    return out;
}

QString sourceLine(const QString& draft, int line) {
    const QStringList pieces = draft.split(QLatin1Char('\n'));
    if (line < 1 || line > pieces.size()) {
        return {};
    }
    return pieces[line - 1];
}

// Column 5 gives four spaces and the caret; column 0 or less is held at no spaces.
QString caretLine(int column) { return QString(std::max(0, column - 1), QLatin1Char(' ')) + "^"; }

QString editorText(const QString& rawDocumentText) {
    // One character replaces one character, so positions in the result match those in the
    // document.
    QString text = rawDocumentText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TextDraft::start(const std::string& text) {
    // Assigns from right to left. revert() passes stored_ itself as text, which works because
    // stored_ is first assigned to itself and then copied to the other two.
    draft_ = base_ = stored_ = text;
    changedElsewhere_ = false;
}

bool TextDraft::published(const std::string& text) {
    // Publishing the same text again changes nothing, so it cannot mark the draft as changed
    // elsewhere.
    if (text == stored_) {
        return false;
    }
    stored_ = text;
    // Compares with base_, as stored_ has already moved on. From base "a", publishing "b" turns an
    // untouched draft "a" into "b" and returns true; an edited draft "ax" stays, base_ stays "a",
    // and the result is false.
    if (draft_ == base_) {
        draft_ = base_ = text;
        changedElsewhere_ = false;
        return true;
    }
    changedElsewhere_ = true;
    return false;
}

void TextDraft::adopt(const std::string& text) { start(text); }

std::optional<std::string> appliedName(const MapTriggers& before, const MapTriggers& after,
                                       const std::string& oldName, int oldPosition) {
    // The order matters: an old name that still exists wins even if the same snapshot also brought
    // new triggers.
    if (triggerNamed(after, oldName)) {
        return oldName;
    }
    std::vector<std::string> fresh;
    for (const TriggerItem& trigger : after.triggers) {
        if (!triggerNamed(before, trigger.name)) {
            fresh.push_back(trigger.name);
        }
    }
    // With A and B before and C and B after, an Apply of A is followed to C. No new name, or
    // several, is ambiguous and falls through to the run position.
    if (fresh.size() == 1) {
        return fresh.front();
    }
    for (const TriggerItem& trigger : after.triggers) {
        if (trigger.position == oldPosition) {
            return trigger.name;
        }
    }
    return std::nullopt;
}

QString sectionIcon(const std::string& section) {
    if (section == "events") {
        return QString::fromUcs4(U"\U0001F6A9");
    }
    if (section == "conditions") {
        return QString::fromUcs4(U"\u2753");
    }
    if (section == "actions") {
        return QString::fromUcs4(U"\u26A1");
    }
    return {};
}

QString newLineHelp(const std::string& section) {
    if (section == "events") {
        return QStringLiteral("New event");
    }
    // Any section other than events and conditions counts as actions here, while sectionIcon()
    // gives such a section no icon.
    return section == "conditions" ? QStringLiteral("New condition") : QStringLiteral("New action");
}

QString onOffEntry(const TriggerLineItem& line) {
    // Tested before the kind, so a disabled "if" or comment can still be turned on; only an
    // enabled one has no entry.
    if (!line.enabled) {
        return QStringLiteral("Turn On");
    }
    return line.kind == "if" || line.kind == "comment" ? QString() : QStringLiteral("Turn Off");
}

// The frames and the point must share one coordinate system. Lines without a frame are skipped,
// and where frames overlap the earlier line wins.
const TriggerLineItem* dropTarget(const std::vector<TriggerLineItem>& lines,
                                  const std::map<std::int64_t, QRect>& frames, std::int64_t draggingId,
                                  QPoint point) {
    for (const TriggerLineItem& line : lines) {
        if (line.id == draggingId) {
            continue;
        }
        const auto frame = frames.find(line.id);
        if (frame != frames.end() && frame->second.contains(point)) {
            return &line;
        }
    }
    return nullptr;
}

std::vector<TriggerFunctionItem> lineChoices(const MapTriggers& t, const std::string& section) {
    std::vector<TriggerFunctionItem> out;
    for (const TriggerFunctionItem& f : t.functions) {
        // Conditions take calls that return a boolean; any section but events and conditions gets
        // the actions.
        const bool fits = section == "events"       ? f.kind == "event"
                          : section == "conditions" ? f.kind == "call" && f.returnType == "boolean"
                                                    : f.kind == "action";
        if (fits) {
            out.push_back(f);
        }
    }
    return out;
}

QString functionSearchKey(const TriggerFunctionItem& f) {
    return (q(f.name) + " " + q(f.category) + " " + q(f.functionId)).toLower();
}

std::vector<TriggerFunctionItem> searchFunctions(const std::vector<TriggerFunctionItem>& choices,
                                                 const QString& search) {
    const QString needle = search.toLower();
    if (needle.isEmpty()) {
        return choices;
    }
    std::vector<TriggerFunctionItem> out;
    for (const TriggerFunctionItem& f : choices) {
        if (functionSearchKey(f).contains(needle)) {
            out.push_back(f);
        }
    }
    return out;
}

std::string setVariableText(const MapTriggers& t) {
    // Without variables the result is "set Variable = 0", where the name is only filler text.
    return "set " + (t.variables.empty() ? std::string("Variable") : t.variables.front().name) + " = 0";
}

std::vector<std::string> argumentKinds(const TriggerPartItem& part) {
    // The slot is tested before the type, so a variable slot of type integer is still offered no
    // arithmetic.
    if (part.slot == "variable") {
        return {"Variable", "Text"};
    }
    if (part.valueType == "integer") {
        return {"Preset", "Variable", "Function", "Value", "Arithmetic", "Text"};
    }
    return {"Preset", "Variable", "Function", "Value", "Text"};
}

// Needs an exact type match: an empty valueType does not stand for any type here, unlike in
// argumentVariables() and argumentCalls().
std::vector<TriggerPresetItem> argumentPresets(const MapTriggers& t, const TriggerPartItem& part) {
    std::vector<TriggerPresetItem> out;
    for (const TriggerPresetItem& p : t.presets) {
        if (p.valueType == part.valueType) {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<std::string> argumentVariables(const MapTriggers& t, const TriggerPartItem& part) {
    // An empty valueType accepts every type. The map's own variables come first, by name, then the
    // predefined ones, by their reference text.
    const bool any = part.valueType.empty();
    std::vector<std::string> out;
    for (const TriggerVariableItem& v : t.variables) {
        if (any || v.type == part.valueType) {
            out.push_back(v.name);
        }
    }
    for (const PredefinedVariableItem& p : t.predefined) {
        if (any || p.valueType == part.valueType) {
            out.push_back(p.reference);
        }
    }
    return out;
}

std::vector<TriggerFunctionItem> argumentCalls(const MapTriggers& t, const TriggerPartItem& part) {
    std::vector<TriggerFunctionItem> out;
    for (const TriggerFunctionItem& f : t.functions) {
        if (f.kind == "call" && (part.valueType.empty() || f.returnType == part.valueType)) {
            out.push_back(f);
        }
    }
    return out;
}

std::string valueText(const TriggerPartItem& part, const std::string& value) {
    return part.valueType == "text" ? triggerQuoted(value) : value;
}

// The brackets keep each operand whole: "a + b", "*" and "c" give "(a + b) * (c)".
std::string arithmeticText(const std::string& left, const std::string& operation, const std::string& right) {
    return "(" + left + ") " + operation + " (" + right + ")";
}

}  // namespace qor_app::triggers
