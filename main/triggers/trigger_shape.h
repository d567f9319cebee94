#pragma once

// The Triggers pane's data shaping: the tree's grouping, the texts of the
// counts line and the run-error list, the text view's problems and draft
// keeping, the sheets' candidate lists and texts, the drop target of a line
// drag and following a trigger renamed by its text. QtCore only, so it is
// tested without widgets. Lists keep the snapshot's order; nothing is sorted.

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/map_triggers.h"

namespace qor_app::triggers {

// A text as a string literal of the trigger language: backslashes doubled,
// then quotes escaped, wrapped in quotes; nothing else is escaped.
std::string triggerQuoted(const std::string& text);

// The user default that keeps the selected trigger's name.
inline constexpr const char* kSelectedTriggerKey = "selectedTrigger";

// Header rows are exactly these three kinds, case-sensitive.
inline bool isHeader(const TriggerLineItem& line) {
    return line.kind == "section" || line.kind == "then" || line.kind == "else";
}

// ---- The pane -------------------------------------------------------------

QString countsLine(const MapTriggers& t);

struct TreeGroup {
    std::string category;               // empty for the uncategorised triggers
    bool purple = false;
    bool failed = false;                // a trigger in it failed in the last play
    std::vector<std::size_t> triggers;  // indices into MapTriggers::triggers
};
// The uncategorised triggers first (always present, maybe empty), then one
// group per category in snapshot order. A trigger whose category is not
// listed appears nowhere.
std::vector<TreeGroup> treeGroups(const MapTriggers& t);

// The first trigger of that exact name.
const TriggerItem* triggerNamed(const MapTriggers& t, const std::string& name);
const TriggerItem* triggerWithId(const MapTriggers& t, std::int64_t id);
std::vector<TriggerLineItem> linesOf(const MapTriggers& t, std::int64_t triggerId);

QString runErrorsHeading(std::size_t count);
QString runErrorLabel(const TriggerRunErrorItem& e);
QString runErrorHelp(const TriggerRunErrorItem& e);

// ---- The text view --------------------------------------------------------

struct Problem {
    int line = 0;
    int column = 0;
    std::string message;

    bool operator==(const Problem&) const = default;
};
// The core's check of an unapplied draft of a trigger: what its Apply would meet.
struct DraftCheck {
    std::string name;   // the trigger it was checked as
    std::string draft;  // the text checked
    std::vector<Problem> problems;
};
// A draft that differs from the stored text hides the stored errors (they are
// about the stored text); the check of that very draft stands in for them, so
// the count before an Apply is the count after it.
std::vector<Problem> textProblems(const MapTriggers& t, const TriggerItem& trigger, const std::string& draft,
                                  std::int64_t appliedSerial, const DraftCheck* checked = nullptr);
// The draft's line (from 1) split at line feeds; empty outside.
QString sourceLine(const QString& draft, int line);
// column - 1 spaces, then "^".
QString caretLine(int column);

// The editor's document text without Qt's substitutions: only its block
// breaks (U+2029) become line feeds; non-breaking spaces stay as typed.
QString editorText(const QString& rawDocumentText);

// The draft of one trigger's text, kept against publications from other
// edits: a draft that differs from the text it started from is never
// overwritten; it is marked changed elsewhere until applied or reverted.
class TextDraft {
public:
    void start(const std::string& text);
    // A new stored text arrived. True when the draft followed it.
    bool published(const std::string& text);
    // Our own Apply was taken: the core's form replaces the draft.
    void adopt(const std::string& text);
    void edit(const std::string& draft) { draft_ = draft; }
    void revert() { adopt(stored_); }

    const std::string& draft() const { return draft_; }
    const std::string& stored() const { return stored_; }
    bool dirty() const { return draft_ != stored_; }
    bool changedElsewhere() const { return changedElsewhere_ && dirty(); }

private:
    std::string draft_;
    std::string base_;    // the stored text the draft started from
    std::string stored_;  // the latest stored text
    bool changedElsewhere_ = false;
};

// The trigger an Apply of `oldName` turned into, found in the snapshot that
// carries its taken result: the old name when it still exists, else the one
// name that is new since `before`, else the trigger at the old run position.
std::optional<std::string> appliedName(const MapTriggers& before, const MapTriggers& after,
                                       const std::string& oldName, int oldPosition);

// ---- Lines view -----------------------------------------------------------

QString sectionIcon(const std::string& section);
QString newLineHelp(const std::string& section);
// The context menu's on/off entry: empty for none.
QString onOffEntry(const TriggerLineItem& line);
// The first row other than the dragged one whose frame holds the point.
const TriggerLineItem* dropTarget(const std::vector<TriggerLineItem>& lines,
                                  const std::map<std::int64_t, QRect>& frames, std::int64_t draggingId,
                                  QPoint point);
inline constexpr int kDragStart = 4;  // points of movement before a drag starts

// ---- Sheets ---------------------------------------------------------------

std::vector<TriggerFunctionItem> lineChoices(const MapTriggers& t, const std::string& section);
// What a search looks in: name, category and id, lower-cased; a search
// lists the functions whose key holds its lower-cased text.
QString functionSearchKey(const TriggerFunctionItem& f);
std::vector<TriggerFunctionItem> searchFunctions(const std::vector<TriggerFunctionItem>& choices,
                                                 const QString& search);
std::string setVariableText(const MapTriggers& t);

std::vector<std::string> argumentKinds(const TriggerPartItem& part);
std::vector<TriggerPresetItem> argumentPresets(const MapTriggers& t, const TriggerPartItem& part);
std::vector<std::string> argumentVariables(const MapTriggers& t, const TriggerPartItem& part);
std::vector<TriggerFunctionItem> argumentCalls(const MapTriggers& t, const TriggerPartItem& part);
std::string valueText(const TriggerPartItem& part, const std::string& value);
std::string arithmeticText(const std::string& left, const std::string& operation, const std::string& right);
inline const std::vector<std::string>& arithmeticOperators() {
    static const std::vector<std::string> ops{"+", "-", "*", "/", "%", "&+", "&-", "&*"};
    return ops;
}
inline const std::vector<std::string>& variableTypes() {
    static const std::vector<std::string> types{"integer", "boolean", "player", "object",
                                                "object_type", "area", "text", "trigger"};
    return types;
}

}  // namespace qor_app::triggers
