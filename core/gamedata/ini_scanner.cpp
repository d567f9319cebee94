/*
 * Sorts INI lines into blanks, fields, block openers and End lines with a stack of open block
 * keys. classify strips the comment, splits key from value, then tests for End, for recovery and
 * for a nested opener, in that order; opens answers the last test. Each result depends on the
 * lines before it, so a Scanner must see a text from its first line, in order and without gaps.
 */
#include "core/gamedata/ini_scanner.h"

#include <array>

#include "core/gamedata/ini_text.h"

namespace qor_editor::ini {

namespace {

// Definitions that may start at column 0 while an earlier block is missing
// its End; compared with case.
constexpr std::array<std::string_view, 13> kRecoveryTypes = {
    "Object",  "Weapon",       "CommandSet",         "ModelCameo", "CommandButton",
    "ObjectReskin", "Locomotor", "SpecialPower",     "Armor",      "ObjectCreationList",
    "FXList",  "Upgrade",      "Science",
};

// Compared without case, unlike kRecoveryTypes, and at any depth below the object. A module key
// absent here is read as a field, so its End closes the block around it instead.
constexpr std::array<std::string_view, 21> kObjectModules = {
    "Draw", "Body", "Behavior", "ClientUpdate", "ClientBehavior", "ArmorSet", "WeaponSet",
    "UnitSpecificSounds", "UnitSpecificFX", "Prerequisites", "AddModule", "ReplaceModule",
    "InheritableModule", "OverrideableByLikeKind", "ConditionState", "DefaultConditionState",
    "TransitionState", "AttackAreaDecal", "TargetingReticleDecal", "GridDecalTemplate",
    "DeliveryDecal",
};

bool isRecoveryType(std::string_view key) {
    for (std::string_view type : kRecoveryTypes) {
        if (type == key) {
            return true;
        }
    }
    return false;
}

bool isObjectModule(std::string_view key) {
    for (std::string_view module : kObjectModules) {
        if (equalsNoCase(module, key)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Scanner::opens(std::string_view key, std::string_view value) const {
    if (stack_.empty()) {
        return false;
    }
    // The outermost block picks the rules, not the innermost: a ConditionState inside a Draw
    // inside an Object is still looked up as part of the Object.
    std::string_view outer = stack_.front();
    bool direct = stack_.size() == 1;
    // ChildObject blocks hold the same modules as Object blocks; without it
    // their first module End would close the definition early.
    if (outer == "Object" || outer == "ObjectReskin" || outer == "ChildObject") {
        // A bare Turret line opens a block, while Turret = X has a value and stays a field.
        return isObjectModule(key) ||
               (value.empty() && (equalsNoCase(key, "Turret") || equalsNoCase(key, "AltTurret")));
    }
    if (outer == "FXList") {
        return direct;
    }
    if (outer == "ObjectCreationList") {
        return direct || equalsNoCase(key, "DeliveryDecal");
    }
    if (outer == "AIData") {
        if (direct) {
            return equalsNoCase(key, "SideInfo") || equalsNoCase(key, "SkirmishBuildList");
        }
        return equalsNoCase(key, "Structure") ||
               (key.size() == 9 && equalsNoCase(key.substr(0, 8), "SkillSet"));
    }
    if (outer == "Campaign") {
        return direct && equalsNoCase(key, "Mission");
    }
    if (outer == "ShellMenuScheme") {
        return equalsNoCase(key, "ImagePart") || equalsNoCase(key, "LinePart");
    }
    if (outer == "ControlBarScheme") {
        return equalsNoCase(key, "ImagePart") || equalsNoCase(key, "AnimationPart");
    }
    if (outer == "WindowTransition") {
        return direct && equalsNoCase(key, "Window");
    }
    return false;
}

LineView Scanner::classify(std::string_view text, std::int32_t line, LineEnd lineEnd) {
    LineView view;
    view.line = line;
    view.text = text;
    view.lineEnd = lineEnd;
    std::string_view code = trim(stripComment(text));
    if (code.empty()) {
        view.kind = kBlankLine;
        view.depth = static_cast<std::int32_t>(stack_.size());
        return view;
    }
    splitLine(code, view.key, view.value);
    if (view.key.size() == 3 && equalsNoCase(view.key, "End")) {
        view.kind = kEndLine;
        // With nothing open there is nothing to pop, and pop_back on an empty vector is undefined;
        // the line stays an End at depth 0.
        if (stack_.empty()) {
            view.recovered = true;
        } else {
            stack_.pop_back();
        }
        view.depth = static_cast<std::int32_t>(stack_.size());
        return view;
    }
    // Inside an open Object, Weapon Gun at column 0 starts a new definition, while an indented
    // line or Weapon = Gun does not. text.front() is valid because code is not empty.
    bool recovery = !stack_.empty() && !view.value.empty() && text.front() != ' ' &&
                    text.front() != '\t' && code.find('=') == std::string_view::npos &&
                    isRecoveryType(view.key);
    if (recovery) {
        stack_.clear();
        view.recovered = true;
    } else if (!stack_.empty() && !opens(view.key, view.value)) {
        view.kind = kFieldLine;
        view.depth = static_cast<std::int32_t>(stack_.size());
        return view;
    }
    view.kind = kOpenerLine;
    // Taken before the push, so an opener and its End share a depth: Object 0, Draw 1, End 1, End
    // 0.
    view.depth = static_cast<std::int32_t>(stack_.size());
    stack_.push_back(view.key);
    return view;
}

}  // namespace qor_editor::ini
