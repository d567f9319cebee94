#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qor_editor {

// A line of a trigger and a value inside it, named by position rather than by
// the line numbers of any text, so a path stays valid however the trigger is
// written out. The text form ("actions/0/then/1/argument/2") is the one form
// used by commands, messages, store rows and phrases.

enum class TriggerSection : uint8_t {
    events = 0,
    conditions = 1,
    actions = 2,
};

enum class IfBranch : uint8_t {
    then = 0,
    else_ = 1,
};

struct BlockStep {
    IfBranch branch = IfBranch::then;
    uint64_t index = 0;

    friend bool operator==(const BlockStep&, const BlockStep&) = default;
};

struct LinePath {
    TriggerSection section = TriggerSection::events;
    uint64_t index = 0;  // comments counted
    // Each step descends from the action reached so far, an if-block, into
    // one of its branches; only actions have steps.
    std::vector<BlockStep> steps;

    std::string describe() const;
    // The index within the list that directly holds the line.
    uint64_t lineIndex() const;

    friend bool operator==(const LinePath&, const LinePath&) = default;
};

enum class ArgumentStepKind : uint8_t {
    argument = 0,
    key = 1,
    variable = 2,
    value = 3,
    condition = 4,
    left = 5,
    right = 6,
    operand = 7,
};

struct ArgumentStep {
    ArgumentStepKind kind = ArgumentStepKind::argument;
    uint64_t index = 0;  // only for argument and key; 0 otherwise

    friend bool operator==(const ArgumentStep&, const ArgumentStep&) = default;
};

inline constexpr std::size_t maximumArgumentSteps = 200;
inline constexpr uint64_t maximumPathIndex = 100000;

struct ArgumentPath {
    LinePath line;
    std::vector<ArgumentStep> steps;  // never empty, at most maximumArgumentSteps

    std::string describe() const;

    friend bool operator==(const ArgumentPath&, const ArgumentPath&) = default;
};

std::string_view sectionWord(TriggerSection section);
std::string_view branchWord(IfBranch branch);
std::string_view argumentStepWord(ArgumentStepKind kind);
// Whether a step of this kind is followed by an index.
bool argumentStepTakesIndex(ArgumentStepKind kind);

}  // namespace qor_editor
