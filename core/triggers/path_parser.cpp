/*
 * Turns slash-separated text into a LinePath or an ArgumentPath in one pass from left to right,
 * without going back. Both public methods put a PathWords cursor over the text and let
 * readLinePath take the section, the index and any then/else steps; the argument method goes on
 * from the word where that stopped. A word that does not fit makes the whole result absent, so a
 * partly read path never gets out.
 */
#include "core/triggers/path_parser.h"

#include <utility>

namespace qor_editor {

namespace {

// A cursor over the words of a path. A text that ends in "/" still has one
// more (empty) word, so a trailing "/" is caught as an empty word rather than
// mistaken for the end of the text.
class PathWords {
public:
    explicit PathWords(std::string_view text) : text_(text) {}

    // Hands out the words in order, then nullopt. For "events/2" the first call moves position_ to
    // 7; the second finds no further slash, sets ended_ and returns "2".
    std::optional<std::string_view> next() {
        if (ended_) {
            return std::nullopt;
        }
        const std::size_t slash = text_.find('/', position_);
        if (slash == std::string_view::npos) {
            ended_ = true;
            return text_.substr(position_);
        }
        const std::string_view word = text_.substr(position_, slash - position_);
        position_ = slash + 1;
        return word;
    }

    bool ended() const { return ended_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

// Takes the cursor's result unchecked, so a path that stops where an index is due fails just like
// one with a sign or a letter there.
std::optional<uint64_t> parseIndex(std::optional<std::string_view> word) {
    if (!word || word->empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : *word) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > maximumPathIndex) {
            return std::nullopt;  // also keeps the sum far from overflow
        }
    }
    return value;
}

std::optional<TriggerSection> sectionFromWord(std::string_view word) {
    for (const TriggerSection section :
         {TriggerSection::events, TriggerSection::conditions, TriggerSection::actions}) {
        if (word == sectionWord(section)) {
            return section;
        }
    }
    return std::nullopt;
}

std::optional<ArgumentStepKind> stepFromWord(std::string_view word) {
    // Tries the kind values 0 to 7; a kind with a higher value is not recognised unless this bound
    // grows with it.
    for (uint8_t kind = 0; kind < 8; ++kind) {
        if (word == argumentStepWord(static_cast<ArgumentStepKind>(kind))) {
            return static_cast<ArgumentStepKind>(kind);
        }
    }
    return std::nullopt;
}

struct LineRead {
    LinePath path;
    // The first word after the line path, when the text goes on.
    std::optional<std::string_view> following;
};

// Reads as far as the line path goes. "actions/1/then/0/value" gives section actions, index 1, one
// step (then, 0) and "value" as the following word. That word is already taken from the cursor, so
// the caller has to start with it before calling next() again.
std::optional<LineRead> readLinePath(PathWords& words) {
    const auto first = words.next();
    if (!first) {
        return std::nullopt;
    }
    const auto section = sectionFromWord(*first);
    if (!section) {
        return std::nullopt;
    }
    const auto index = parseIndex(words.next());
    if (!index) {
        return std::nullopt;
    }
    LineRead read{.path = LinePath{.section = *section, .index = *index, .steps = {}},
                  .following = std::nullopt};
    while (!words.ended()) {
        // The loop condition has just shown that a word is left, so the optional can be
        // dereferenced.
        const std::string_view word = *words.next();
        if (word.empty()) {
            return std::nullopt;
        }
        const bool isBranch = word == "then" || word == "else";
        if (!isBranch) {
            read.following = word;
            return read;
        }
        // Branches exist only under actions: "conditions/0/then/1" is refused here.
        if (*section != TriggerSection::actions) {
            return std::nullopt;
        }
        const auto stepIndex = parseIndex(words.next());
        if (!stepIndex) {
            return std::nullopt;
        }
        read.path.steps.push_back(
            BlockStep{.branch = word == "then" ? IfBranch::then : IfBranch::else_, .index = *stepIndex});
    }
    return read;
}

}  // namespace

std::optional<LinePath> PathParser::parseLinePath(std::string_view text) const {
    PathWords words(text);
    auto read = readLinePath(words);
    if (!read || read->following) {
        return std::nullopt;
    }
    return std::move(read->path);
}

std::optional<ArgumentPath> PathParser::parseArgumentPath(std::string_view text) const {
    PathWords words(text);
    auto read = readLinePath(words);
    if (!read || !read->following) {
        return std::nullopt;
    }
    ArgumentPath path{.line = std::move(read->path), .steps = {}};
    std::string_view word = *read->following;
    while (true) {
        const auto kind = stepFromWord(word);
        if (!kind) {
            return std::nullopt;
        }
        ArgumentStep step{.kind = *kind, .index = 0};
        if (argumentStepTakesIndex(*kind)) {
            const auto index = parseIndex(words.next());
            if (!index) {
                return std::nullopt;
            }
            step.index = *index;
        }
        path.steps.push_back(step);
        // Checked after the push, so a path of exactly maximumArgumentSteps steps still passes.
        if (path.steps.size() > maximumArgumentSteps) {
            return std::nullopt;
        }
        if (words.ended()) {
            return path;
        }
        word = *words.next();  // an empty word fails as no step word
    }
}

}  // namespace qor_editor
