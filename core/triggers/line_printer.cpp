/*
 * Renders the node of a line through qsl::Printer and adds only the "set" and "if" wording that
 * actions need. The overload for TriggerLine dispatches to the one for the kind it holds.
 */
#include "core/triggers/line_printer.h"

#include "core/qsl/canonical_writer.h"

namespace qor_editor {

std::string LinePrinter::print(const qsl::Event& event) const {
    return qsl::Printer(functions_).print(event.call);
}

std::string LinePrinter::print(const qsl::Condition& condition) const {
    return qsl::Printer(functions_).print(condition.expression);
}

std::string LinePrinter::print(const qsl::Action& action) const {
    const qsl::Printer printer(functions_);
    if (const auto* call = std::get_if<qsl::Call>(&action)) {
        return printer.print(*call);
    }
    if (const auto* set = std::get_if<qsl::SetVariable>(&action)) {
        return "set " + printer.print(set->variable.node) + " = " + printer.print(set->value.node);
    }
    if (const auto* decision = std::get_if<qsl::IfThenElse>(&action)) {
        // Written without braces; LineParser supplies them for an action text that starts with "if
        // " and has none.
        return "if " + printer.print(decision->condition.node);
    }
    // Comment is the kind left over; std::get throws if the action holds some other kind not
    // handled above.
    return printer.print(std::get<qsl::Comment>(action));
}

std::string LinePrinter::print(const qsl::Comment& comment) const {
    return qsl::Printer(functions_).print(comment);
}

std::string LinePrinter::print(const TriggerLine& line) const {
    return std::visit([this](const auto& node) { return print(node); }, line);
}

}  // namespace qor_editor
