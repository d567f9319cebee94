/*
 * Plain value types that hold a map's trigger set as flat lists, with no logic beyond member-wise
 * equality. MapTriggers owns its lists by value, so copying it copies the rows. Lines and errors
 * point to their trigger by id instead of sitting inside it, while a line carries its own parts.
 * TriggerMarks is the small pair to compare when only the fact of a change matters.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor_app {

struct TriggerCategoryItem {
    std::string name;
    int triggerCount = 0;
    bool purple = false;

    // Defaulted, so a member added to the struct takes part in the comparison without an edit
    // here.
    bool operator==(const TriggerCategoryItem&) const = default;
};

// Holds no lines itself; those are the TriggerLineItem rows whose triggerId equals this id.
struct TriggerItem {
    std::int64_t id = 0;
    int position = 0;
    std::string name;
    std::string category;
    bool enabled = false;
    bool initiallyOn = false;
    std::string comment;
    std::string text;
    int errorCount = 0;
    bool purple = false;
    bool failed = false;

    bool operator==(const TriggerItem&) const = default;
};

// Has no id or back reference: a part belongs to the line whose vector holds it, and its order
// there counts in equality.
struct TriggerPartItem {
    std::string text;
    std::string path;
    std::string valueType;
    std::string slot;
    std::string textForm;
    int depth = 0;
    std::string help;

    bool operator==(const TriggerPartItem&) const = default;
};

struct TriggerLineItem {
    std::int64_t id = 0;
    std::int64_t triggerId = 0;
    std::string section;
    std::string kind;
    std::string path;
    std::string dropPath;
    std::string addPath;
    // Nesting is a number on each row, since the lines are stored flat and not as a tree.
    int depth = 0;
    bool enabled = false;
    std::string text;
    std::string phrase;
    std::string error;
    std::string runError;
    std::string help;
    std::vector<TriggerPartItem> parts;

    bool operator==(const TriggerLineItem&) const = default;
};

struct TriggerErrorItem {
    std::int64_t triggerId = 0;
    std::string subject;
    std::string linePath;
    int line = 0;
    int column = 0;
    std::string message;

    bool operator==(const TriggerErrorItem&) const = default;
};

// Adds to the fields of TriggerErrorItem the line's id, a frame, a kind and the trigger's name, so
// a row can be shown without looking the trigger up.
struct TriggerRunErrorItem {
    std::int64_t triggerId = 0;
    std::int64_t lineId = 0;
    std::string triggerName;
    std::string subject;
    std::string linePath;
    int line = 0;
    int column = 0;
    std::int64_t frame = 0;
    std::string kind;
    std::string message;

    bool operator==(const TriggerRunErrorItem&) const = default;
};

struct TriggerVariableItem {
    std::string name;
    std::string type;
    // Text whatever the type, so equality compares spelling: "1" and "1.0" differ.
    std::string initialValue;
    std::string error;
    bool purple = false;

    bool operator==(const TriggerVariableItem&) const = default;
};

struct PredefinedVariableItem {
    std::string name;
    std::string displayName;
    std::string reference;
    std::string label;
    std::string valueType;
    // Held apart from initialValue, so both can be shown or compared.
    std::string defaultValue;
    std::string initialValue;
    std::string error;
    bool purple = false;

    bool operator==(const PredefinedVariableItem&) const = default;
};

struct TriggerPresetItem {
    std::string valueType;
    std::string label;
    std::string textForm;

    bool operator==(const TriggerPresetItem&) const = default;
};

struct TriggerFunctionItem {
    std::string functionId;
    std::string kind;
    std::string category;
    std::string name;
    std::string phrase;
    std::string hint;
    // One string, not a vector, so it is compared exactly as written.
    std::string parameterTypes;
    std::string returnType;
    std::string defaultText;
    std::string help;

    bool operator==(const TriggerFunctionItem&) const = default;
};

// One problem the core's check of an unapplied trigger text found, placed
// within that text (line and column 0 for a refusal without a place).
struct TriggerTextProblemItem {
    int line = 0;
    int column = 0;
    std::string message;

    bool operator==(const TriggerTextProblemItem&) const = default;
};

// The result of the last trigger text apply.
struct TriggerApplyItem {
    // Tells two applies apart even when the trigger, the outcome and the message are the same.
    std::int64_t serial = 0;
    std::string triggerName;
    // Starts true, so a set without any apply does not read as a failed one.
    bool ok = true;
    int line = 0;
    int column = 0;
    std::string message;

    bool operator==(const TriggerApplyItem&) const = default;
};

// The open map's whole trigger set as published.
struct MapTriggers {
    // The same default as TriggerMarks::revision, just as apply.serial matches applySerial, so
    // default marks agree with a default set.
    std::int64_t revision = -1;
    // A stored number, not errors.size(); whoever fills the lists has to set it as well.
    int errorTotal = 0;
    std::vector<TriggerCategoryItem> categories;
    std::vector<TriggerItem> triggers;
    std::vector<TriggerLineItem> lines;
    std::vector<TriggerErrorItem> errors;
    std::vector<TriggerRunErrorItem> runErrors;
    std::vector<TriggerVariableItem> variables;
    std::vector<PredefinedVariableItem> predefined;
    std::vector<TriggerPresetItem> presets;
    std::vector<TriggerFunctionItem> functions;
    TriggerApplyItem apply;

    // Members are compared in declaration order up to the first difference, so differing revisions
    // settle it at once, while two equal sets cost a walk through all the rows.
    bool operator==(const MapTriggers&) const = default;
};

// The two marks that say the trigger set changed: the map row's trigger
// revision (-1 without a map row) and the apply row's serial (0 without it).
struct TriggerMarks {
    std::int64_t revision = -1;
    std::int64_t applySerial = 0;

    bool operator==(const TriggerMarks&) const = default;
};

}  // namespace qor_app
