// Line and argument paths and one-line trigger text on any bytes. A path read
// back from its own text form is the same path; a line accepted in a section
// is printed, read back in that section and printed again to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "core/qsl/catalogue.h"
#include "core/triggers/line_parser.h"
#include "core/triggers/line_printer.h"
#include "core/triggers/path_parser.h"

namespace {

using qor_editor::TriggerSection;

[[noreturn]] void finding(const char* what, std::string_view text) {
    std::fprintf(stderr, "trigger_lines: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

void checkPaths(std::string_view text) {
    const qor_editor::PathParser parser;
    if (const auto line = parser.parseLinePath(text)) {
        const std::string written = line->describe();
        if (parser.parseLinePath(written) != line) {
            finding("a line path does not read back from its text", text);
        }
        line->lineIndex();
    }
    if (const auto argument = parser.parseArgumentPath(text)) {
        if (argument->steps.empty() || argument->steps.size() > qor_editor::maximumArgumentSteps) {
            finding("an argument path with a step count out of range", text);
        }
        const std::string written = argument->describe();
        if (parser.parseArgumentPath(written) != argument) {
            finding("an argument path does not read back from its text", text);
        }
    }
}

void checkLine(TriggerSection section, std::string_view text) {
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    const qor_editor::LineParser parser(table);
    const qor_editor::LinePrinter printer(table);
    auto parsed = parser.parse(section, text);
    if (parsed.index() != 0) {
        if (std::get<1>(parsed).span.line != 1) {
            finding("a line error not on line 1", text);
        }
        return;
    }
    const std::string printed = printer.print(std::get<0>(parsed));
    auto again = parser.parse(section, printed);
    if (again.index() != 0) {
        // The printed text may nest one level deeper ("- 5" is "-(5)"), so a
        // line at the nesting limit may print one the limit refuses.
        if (std::get<1>(again).kind == qsl::ErrorKind::too_deep) {
            return;
        }
        finding("a printed line does not read back", text);
    }
    if (std::get<0>(again).index() != std::get<0>(parsed).index()) {
        finding("a printed line reads back as another kind of line", text);
    }
    if (printer.print(std::get<0>(again)) != printed) {
        finding("a printed line does not print back the same", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkPaths(input);
    // The whole input (refused when it holds a line end), then each line of it.
    constexpr TriggerSection sections[] = {TriggerSection::events, TriggerSection::conditions,
                                           TriggerSection::actions};
    for (const TriggerSection section : sections) {
        checkLine(section, input);
    }
    std::size_t start = 0;
    for (int count = 0; count < 16 && start < size; ++count) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            end = size;
        }
        const std::string_view line = input.substr(start, end - start);
        if (start != 0 || end != size) {
            checkPaths(line);
            for (const TriggerSection section : sections) {
                checkLine(section, line);
            }
        }
        start = end + 1;
    }
    return 0;
}
