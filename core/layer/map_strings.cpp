/*
 * Reads, edits and writes map.str without disturbing bytes that no edit touches. parse cuts the
 * text into parts, either labelled entries or stretches of blanks and comments, and render joins
 * their raw bytes again. set and remove work on those parts, so each change to an entry has to
 * keep its text and its raw bytes in step. EntryState decides where an entry ends, both while
 * parsing and when set checks whether the last entry was cut off.
 */
#include "core/layer/map_strings.h"

#include "core/gamedata/ini_text.h"

namespace qor_editor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool hasHighByte(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Where an entry's reading stands after some of its lines: a quoted string
// may run over several lines, and only an END outside it ends the entry.
struct EntryState {
    bool quoteOpen = false;
    bool ended = false;

    // Reads one line of the entry after its label line.
    void feed(std::string_view line) {
        std::string_view trimmed = ini::trim(line);
        // Inside an open string the whole line is scanned, and an END there is plain text. A
        // backslash skips the next character, so an escaped quote does not close the string.
        if (quoteOpen) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\\') {
                    ++i;
                } else if (line[i] == '"') {
                    quoteOpen = false;
                    // The rest of the line after the closing quote is ignored, so an END has to
                    // stand on a later line.
                    return;
                }
            }
        } else if (!trimmed.empty() && trimmed.front() == '"') {
            std::size_t quotes = 0;
            for (std::size_t i = 0; i < trimmed.size(); ++i) {
                if (trimmed[i] == '\\') {
                    ++i;
                } else if (trimmed[i] == '"') {
                    ++quotes;
                }
            }
            // An odd number of unescaped quotes leaves the string open. For "a \"b the escaped
            // quote is skipped, one quote is counted, and the next line continues the string.
            quoteOpen = quotes % 2 == 1;
        } else if (ini::equalsNoCase(trimmed, "END")) {
            ended = true;
        }
    }
};

// Cuts bytes into lines, each ending after its LF (the last may lack one).
template <class Fn>
void forEachRawLine(std::string_view text, Fn&& fn) {
    // "a\nb" gives "a\n" and then "b"; empty text gives no call at all. The pieces join up to the
    // input exactly, which render relies on.
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t feed = text.find('\n', pos);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
        fn(text.substr(pos, end - pos));
        pos = end;
    }
}

// Skips the label line, so that a quote in the label is not taken for the start of the text.
std::string textOf(std::string_view raw) {
    std::size_t feed = raw.find('\n');
    return MapStrings::readQuoted(feed == std::string_view::npos ? raw : raw.substr(feed + 1));
}

// Replays a stored entry from the line after its label. Lines after END are not fed, and a label
// line alone counts as still open.
EntryState stateOf(std::string_view raw) {
    EntryState state;
    std::size_t feed = raw.find('\n');
    if (feed == std::string_view::npos) {
        return state;
    }
    forEachRawLine(raw.substr(feed + 1), [&](std::string_view line) {
        if (!state.ended) {
            state.feed(line);
        }
    });
    return state;
}

}  // namespace

MapStrings MapStrings::parse(std::string_view text) {
    MapStrings model;
    std::size_t firstFeed = text.find('\n');
    // The first line end decides for the whole file, and set uses it for the lines it writes.
    model.lineEnd =
        firstFeed != std::string_view::npos && firstFeed > 0 && text[firstFeed - 1] == '\r' ? "\r\n" : "\n";
    std::string_view rest = text;
    if (rest.size() >= 3 && rest.substr(0, 3) == kByteOrderMark) {
        model.utf8 = true;
        // The mark gets an unlabelled part of its own, so it does not become part of the first
        // label.
        model.parts.push_back(Part{"", "", std::string(kByteOrderMark)});
        rest.remove_prefix(3);
    }
    bool inside = false;
    EntryState state;
    forEachRawLine(rest, [&](std::string_view line) {
        if (!inside) {
            std::string_view trimmed = ini::trim(line);
            if (trimmed.empty() || trimmed.substr(0, 2) == "//") {
                // Neighbouring blank and comment lines share one part; a new one starts only at
                // the top of the file or after an entry.
                if (model.parts.empty() || !model.parts.back().label.empty()) {
                    model.parts.push_back(Part{});
                }
                model.parts.back().raw += line;
            } else {
                // Any other line outside an entry opens one, and the whole trimmed line is its
                // label.
                model.parts.push_back(Part{std::string(trimmed), "", std::string(line)});
                inside = true;
                state = EntryState{};
            }
            return;
        }
        Part& entry = model.parts.back();
        entry.raw += line;
        state.feed(line);
        if (state.ended) {
            // The text is read once the entry is complete, because a quoted string may run over
            // several lines.
            entry.text = textOf(entry.raw);
            inside = false;
        }
    });
    // A file that stops before END still yields its last entry, with the text read so far.
    if (inside) {
        model.parts.back().text = textOf(model.parts.back().raw);
    }
    return model;
}

std::string MapStrings::render() const {
    std::string out;
    for (const Part& part : parts) {
        out += part.raw;
    }
    return out;
}

bool MapStrings::empty() const {
    for (const Part& part : parts) {
        if (!part.label.empty()) {
            return false;
        }
    }
    return true;
}

const std::string* MapStrings::find(std::string_view label) const {
    if (label.empty()) {
        return nullptr;
    }
    for (const Part& part : parts) {
        // With duplicate labels the first one wins, as it does in set and remove.
        if (!part.label.empty() && ini::equalsNoCase(part.label, label)) {
            return &part.text;
        }
    }
    return nullptr;
}

void MapStrings::set(std::string_view label, std::string_view text) {
    if (!utf8 && (hasHighByte(label) || hasHighByte(text))) {
        bool fileHasHighBytes = false;
        for (const Part& part : parts) {
            fileHasHighBytes = fileHasHighBytes || hasHighByte(part.raw);
        }
        // A file already holding other 8-bit bytes is Latin-1 to the game;
        // a mark would make it read those bytes as UTF-8.
        if (!fileHasHighBytes) {
            // Here every existing byte is ASCII, which reads the same in UTF-8, so adding the mark
            // does not change older entries.
            utf8 = true;
            parts.insert(parts.begin(), Part{"", "", std::string(kByteOrderMark)});
        }
    }
    // The complete entry as it will stand in the file: label A with text hi becomes the lines A,
    // "hi" and END.
    std::string bytes(label);
    bytes += lineEnd;
    bytes += quote(text);
    bytes += lineEnd;
    bytes += "END";
    bytes += lineEnd;
    for (Part& part : parts) {
        if (!part.label.empty() && ini::equalsNoCase(part.label, label)) {
            // When the text is the same, the entry keeps its original bytes, with its own spacing
            // and comments.
            if (part.text != text) {
                part.text.assign(text);
                part.raw = std::move(bytes);
            }
            return;
        }
    }
    // Asked before the new part is added, since afterwards the answer would be true every time.
    bool hasEntries = !empty();
    if (!parts.empty()) {
        Part& last = parts.back();
        // Without a final line end, the new label would be joined to the last line of the file.
        if (!last.raw.empty() && last.raw.back() != '\n') {
            last.raw += lineEnd;
        }
        // An entry cut off at the end of the file would swallow the new one
        // when the file is read again; close it first.
        if (!last.label.empty()) {
            EntryState state = stateOf(last.raw);
            if (!state.ended) {
                if (state.quoteOpen) {
                    // The closing quote goes on a new line, so the added line end falls inside the
                    // string. An entry cut off at "hi reads back as hi with a space after it,
                    // which is why the text is read again below.
                    last.raw += '"';
                    last.raw += lineEnd;
                }
                last.raw += "END";
                last.raw += lineEnd;
                last.text = textOf(last.raw);
            }
        }
    }
    // The separating blank line is stored in the new entry's raw bytes, so remove takes it away
    // too. The first entry gets none.
    if (hasEntries) {
        bytes.insert(0, lineEnd);
    }
    parts.push_back(Part{std::string(label), std::string(text), std::move(bytes)});
}

bool MapStrings::remove(std::string_view label) {
    if (label.empty()) {
        return false;
    }
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (!it->label.empty() && ini::equalsNoCase(it->label, label)) {
            // Erasing the part drops its text and raw bytes together; comments in neighbouring
            // parts stay.
            parts.erase(it);
            return true;
        }
    }
    return false;
}

// A line feed becomes the two characters \n, which keeps the string on one line. Carriage returns
// are dropped, and quotes and backslashes get a backslash in front so they cannot end the string
// early.
std::string MapStrings::quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            continue;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string MapStrings::readQuoted(std::string_view bytes) {
    std::string out;
    std::size_t open = bytes.find('"');
    if (open == std::string_view::npos) {
        return out;
    }
    for (std::size_t i = open + 1; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\\') {
            // A backslash as the very last byte has nothing to escape and is dropped.
            if (++i >= bytes.size()) {
                break;
            }
            char escaped = bytes[i];
            // After a backslash, n and t give a line feed and a tab; any other character stands
            // for itself.
            out += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else if (c == '"') {
            break;
        } else if (c == '\r') {
            continue;
        } else if (c == '\t' || c == '\n') {
            // A real line break inside the quotes reads as one space, since the carriage return
            // before it is skipped.
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace qor_editor
