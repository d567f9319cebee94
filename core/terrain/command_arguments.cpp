/*
 * Splits a tab-separated line into arguments, undoes their escapes, and escapes single arguments
 * for the way back; the remaining functions build the errors for refused ones. Encoding then
 * decoding returns the same text, except that carriage returns come back as line breaks and a NUL
 * is refused. Decoding stops at the first fault and returns only that error.
 */
#include "core/terrain/command_arguments.h"

namespace qor_editor::commands {

// Joins the decoded values, so rest(1) of a, b, c is b, a tab and c, and a tab that was escaped
// inside an argument looks the same as a joint. Starting past the end gives an empty string.
std::string CommandArguments::rest(std::size_t first) const {
    std::string joined;
    for (std::size_t i = first; i < values_.size(); ++i) {
        if (i > first) {
            joined += '\t';
        }
        joined += values_[i];
    }
    return joined;
}

std::variant<CommandArguments, Error> CommandArgumentCodec::decode(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        // Cut at real tabs before any escape is undone, so an escaped tab stays inside its
        // argument. Empty pieces are kept: empty text gives one empty argument, and a trailing tab
        // adds one.
        std::size_t tab = text.find('\t', start);
        std::string_view piece = text.substr(start, tab == std::string_view::npos ? std::string_view::npos
                                                                                    : tab - start);
        std::string decoded;
        decoded.reserve(piece.size());
        for (std::size_t i = 0; i < piece.size(); ++i) {
            char c = piece[i];
            if (c == '\0') {
                // The C strings behind an argument (a path, a name) would end at it.
                return fail(std::string(kBadArgument), std::string(kNulMessage));
            }
            if (c != '\\') {
                decoded += c;
                continue;
            }
            if (i + 1 == piece.size()) {
                return fail(std::string(kBadArgument), "An argument ends with a lone \\: write a backslash as \\\\");
            }
            // Consumes the escaped character too, so the second of two backslashes can't start
            // another escape.
            char next = piece[++i];
            if (next == '\0') {
                return fail(std::string(kBadArgument), std::string(kNulMessage));
            }
            if (next == '\\') {
                decoded += '\\';
            } else if (next == 'n') {
                decoded += '\n';
            } else if (next == 't') {
                decoded += '\t';
            } else {
                std::string message = "\\";
                message += next;
                message += " is not an escape: in an argument \\n is a line break, \\t a tab and \\\\ a backslash";
                return fail(std::string(kBadArgument), std::move(message));
            }
        }
        pieces.push_back(std::move(decoded));
        if (tab == std::string_view::npos) {
            break;
        }
        start = tab + 1;
    }
    return CommandArguments(std::move(pieces));
}

std::string CommandArgumentCodec::encode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The backslash is escaped as well; otherwise a path holding a backslash followed by n
        // would decode to a line break.
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            // CR LF is one line break.
            out += "\\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
    return out;
}

Error fail(std::string code, std::string message) { return Error{std::move(code), std::move(message), {}, {}}; }

Error missing(std::string_view word) {
    return fail(std::string(kMissingArgument), std::string(word) + ": missing argument");
}

Error notANumber(std::string_view word) {
    return fail(std::string(kBadArgument), std::string(word) + ": not a number");
}

Error outOfRange(std::string_view word) {
    return fail(std::string(kBadArgument), std::string(word) + ": out of range");
}

// A number too large or small is reported as out of range whatever its form; only other faults use
// the wording for a malformed one, or formReason in the overload below.
Error numberRefusal(std::string_view word, NumberFault fault) {
    return fault == NumberFault::outOfRange ? outOfRange(word) : notANumber(word);
}

Error numberRefusal(std::string_view word, NumberFault fault, std::string_view formReason) {
    return fault == NumberFault::outOfRange ? outOfRange(word) : badArgument(word, formReason);
}

Error badIds(std::string_view word) {
    return fail(std::string(kBadArgument), std::string(word) + ": not a list of object ids");
}

Error badArgument(std::string_view word, std::string_view reason) {
    return fail(std::string(kBadArgument), std::string(word) + ": " + std::string(reason));
}

Error missing(std::string_view word, std::string_view what) {
    return fail(std::string(kMissingArgument), std::string(word) + ": missing " + std::string(what));
}

}  // namespace qor_editor::commands
