// Whole "triggers.*" command lines on any bytes: the word up to the first tab,
// the arguments decoded as the core decodes them. The parser must answer every
// line with a record or a refusal of one of its three codes, never throw, and
// carry a position only for trigger text it could not read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/catalogue.h"
#include "core/terrain/command_arguments.h"
#include "core/triggers/path_parser.h"
#include "core/triggers/trigger_command_parser.h"

namespace {

using qor_editor::TriggerCommandParser;
using qor_editor::TriggerEdit;
namespace commands = qor_editor::commands;

// The length is passed along because the line is a view into the input and may lack a closing null
// byte.
[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "trigger_commands: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// A written form that no longer parses compares unequal as well, so this catches both a lost path
// and an altered one.
void checkPath(const qor_editor::LinePath& path, std::string_view line) {
    if (qor_editor::PathParser().parseLinePath(path.describe()) != path) {
        finding("an accepted line path does not read back", line);
    }
}

// Looks into the records that carry a path or a trigger index; the other kinds pass without a
// further test.
void checkRecord(const TriggerEdit& edit, std::string_view line) {
    if (const auto* add = std::get_if<qor_editor::AddTriggerLine>(&edit)) {
        checkPath(add->path, line);
    } else if (const auto* set = std::get_if<qor_editor::SetTriggerLine>(&edit)) {
        checkPath(set->path, line);
    } else if (const auto* move = std::get_if<qor_editor::MoveTriggerLine>(&edit)) {
        checkPath(move->from, line);
        checkPath(move->to, line);
    } else if (const auto* argument = std::get_if<qor_editor::SetTriggerArgument>(&edit)) {
        if (qor_editor::PathParser().parseArgumentPath(argument->path.describe()) != argument->path) {
            finding("an accepted argument path does not read back", line);
        }
    } else if (const auto* move = std::get_if<qor_editor::MoveTrigger>(&edit)) {
        // 999999999 is the largest index allowed; 1000000000 already has ten digits.
        if (move->index > 999999999) {
            finding("an index of more than nine digits", line);
        }
    }
}

// The result is either an edit or an error. An edit goes to checkRecord; an error must fit its
// code. The original line is passed only for the printed finding, since the word may have been
// swapped for another.
void checkLine(std::string_view word, const commands::CommandArguments& arguments, std::string_view line) {
    const TriggerCommandParser parser(qsl::builtInFunctionTable());
    const auto result = parser.parse(word, arguments);
    if (const auto* edit = std::get_if<TriggerEdit>(&result)) {
        checkRecord(*edit, line);
        return;
    }
    const commands::Error& error = std::get<commands::Error>(result);
    // An unknown word must come back with an empty message, whereas the two argument codes below
    // must give a reason.
    if (error.code == commands::kUnknownCommand) {
        if (!error.message.empty()) {
            finding("an unknown word with a message", line);
        }
        return;
    }
    if (error.code != commands::kBadArgument && error.code != commands::kMissingArgument) {
        finding("a refusal with another code", line);
    }
    if (error.message.empty()) {
        finding("a refusal without a reason", line);
    }
    // Both sides are true or both are false in a sound refusal. A span with an empty applyMessage
    // gives true against false and is reported, and so is a message without a span.
    if (error.span.has_value() != !error.applyMessage.empty()) {
        finding("a position without the language's message, or the other way round", line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::size_t tab = line.find('\t');
    // Without a tab, find answers npos and substr takes the whole line, so the word is the full
    // input and the arguments stay empty.
    std::string word(line.substr(0, tab));
    commands::CommandArguments arguments;
    if (tab != std::string_view::npos) {
        auto decoded = commands::CommandArgumentCodec::decode(line.substr(tab + 1));
        // Index 0 holds the decoded arguments. Text the codec refuses ends the run here, because
        // the parser takes decoded arguments and has nothing to work on.
        if (decoded.index() != 0) {
            return 0;
        }
        arguments = std::move(std::get<0>(decoded));
    }
    checkLine(word, arguments, line);
    // Few inputs spell a word of the table; try the arguments on a word picked
    // by the bytes of the first one as well.
    constexpr std::string_view words[] = {
        "triggers.category.add", "triggers.category.rename", "triggers.category.delete",
        "triggers.add",          "triggers.rename",          "triggers.delete",
        "triggers.move",         "triggers.flags",           "triggers.comment",
        "triggers.set_text",     "triggers.run_order",       "triggers.set_all_text",
        "triggers.line.add",     "triggers.line.set",        "triggers.line.move",
        "triggers.line.delete",  "triggers.line.enable",     "triggers.arg.set",
        "triggers.variable.add", "triggers.variable.set",    "triggers.variable.delete",
        "triggers.initial.set",  "triggers.initial.clear",
    };
    // The byte sum modulo the 23 words chooses one, the same one for the same input, so a finding
    // can be repeated. The word "ab" sums to 97 + 98 = 195, and 195 % 23 = 11 picks
    // "triggers.set_all_text"; an empty word picks the first.
    std::size_t pick = 0;
    for (const char c : word) {
        // The cast keeps bytes above 127 positive, so the pick does not depend on whether char is
        // signed on the platform.
        pick += static_cast<unsigned char>(c);
    }
    // The second run keeps the arguments and changes the word, which takes the parser past its
    // word lookup far more often than raw bytes would.
    checkLine(words[pick % std::size(words)], arguments, line);
    return 0;
}
