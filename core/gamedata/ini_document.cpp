/*
 * Holds an INI text as a list of lines that can be searched, edited and written back without
 * disturbing the lines that were not touched. A Scanner gives each line a kind and a depth, and
 * all searches for blocks and fields rest on these two values. Since a changed line can shift the
 * depth of those after it, edits finish by classifying the whole list again. Indices are plain
 * positions, so inserting or erasing lines makes later ones stale.
 */
#include "core/gamedata/ini_document.h"

#include <algorithm>

#include "core/gamedata/ini_text.h"

namespace qor_editor::ini {

namespace {

std::string_view codeOf(std::string_view text) {
    return trim(stripComment(text));
}

// Where the code of a line ends: before its comment with the spaces and tabs
// ahead of the comment dropped, or the whole line without a comment.
std::size_t codeEnd(std::string_view text, bool& hasComment) {
    // The length of the stripped text is used as a position in the full line, which relies on
    // stripComment cutting only at the end.
    std::size_t cut = stripComment(text).size();
    hasComment = cut < text.size();
    if (!hasComment) {
        return text.size();
    }
    while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == '\t')) {
        --cut;
    }
    return cut;
}

}  // namespace

Document Document::parse(std::string_view text) {
    Document doc;
    Scanner scanner;
    bool endSeen = false;
    std::int32_t number = 0;
    // One scanner sees the lines in order, because the depth of a line depends on the blocks
    // opened before it.
    forEachTextLine(text, [&](std::string_view lineText, LineEnd end) {
        LineView view = scanner.classify(lineText, ++number, end);
        doc.lines.push_back(Line{view.kind, view.depth, std::string(lineText), end, view.recovered});
        // The first line break found becomes the document's own and is given to inserted lines.
        // Existing lines keep theirs, so a file with mixed endings stays mixed.
        if (!endSeen && end != LineEnd::None) {
            doc.lineEnd = end;
            endSeen = true;
        }
    });
    // The scanner's stack viewed the argument; the stored lines are copies and
    // the scanner is gone, so nothing refers to the text any more.
    return doc;
}

std::string Document::render() const {
    std::size_t total = 0;
    for (const Line& line : lines) {
        // Two bytes is the longest line ending, so the reserved size is enough for the whole text.
        total += line.text.size() + 2;
    }
    std::string out;
    out.reserve(total);
    for (const Line& line : lines) {
        out += line.text;
        if (line.lineEnd == LineEnd::CrLf) {
            out += "\r\n";
        } else if (line.lineEnd == LineEnd::Lf) {
            out += '\n';
        }
    }
    return out;
}

bool Document::empty() const {
    for (const Line& line : lines) {
        if (line.kind != kBlankLine) {
            return false;
        }
    }
    return true;
}

// Splits the line anew at each call instead of storing the parts. The view should be used before
// the next edit, which may move or replace the stored text. An index past the end gives an empty
// view.
std::string_view Document::key(std::size_t i) const {
    std::string_view k;
    std::string_view v;
    if (i < lines.size()) {
        splitLine(codeOf(lines[i].text), k, v);
    }
    return k;
}

std::string_view Document::value(std::size_t i) const {
    std::string_view k;
    std::string_view v;
    if (i < lines.size()) {
        splitLine(codeOf(lines[i].text), k, v);
    }
    return v;
}

// Gives the first line after i that no longer belongs to it: one at the same or a lower depth, or
// a recovered line at whatever depth. Blank lines cannot end a block. For an unclosed last block
// the result is the line count.
std::size_t Document::blockEnd(std::size_t i) const {
    if (i >= lines.size()) {
        return lines.size();
    }
    std::int32_t depth = lines[i].depth;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
        if (lines[j].recovered || (lines[j].kind != kBlankLine && lines[j].depth <= depth)) {
            return j;
        }
    }
    return lines.size();
}

std::optional<std::size_t> Document::findChild(std::size_t i, std::string_view name) const {
    std::optional<std::size_t> found;
    if (i >= lines.size()) {
        return found;
    }
    // Only direct children count; a field of the same name inside a nested block is one level
    // deeper and is passed over.
    std::int32_t childDepth = lines[i].depth + 1;
    std::size_t end = blockEnd(i);
    for (std::size_t j = i + 1; j < end; ++j) {
        const Line& line = lines[j];
        if (line.depth == childDepth && (line.kind == kFieldLine || line.kind == kOpenerLine) &&
            equalsNoCase(key(j), name)) {
            // The search goes on after a hit, so the last of several equal names is returned.
            found = j;
        }
    }
    return found;
}

std::optional<std::size_t> Document::findBlock(std::string_view type, std::string_view name) const {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Type and name are compared exactly here, while findChild ignores case. Only the first
        // word of the value is used as the name, and the last matching block wins.
        if (lines[i].depth == 0 && lines[i].kind == kOpenerLine && key(i) == type &&
            firstWord(value(i)) == name) {
            found = i;
        }
    }
    return found;
}

void Document::setField(std::size_t i, std::string_view key, std::string_view value) {
    if (i >= lines.size()) {
        return;
    }
    std::optional<std::size_t> found = findChild(i, key);
    if (!found) {
        // The new line goes in where the block stops, which is just before its End line if it has
        // one.
        insert(blockEnd(i), {fieldText(childIndent(i), key, value)});
        return;
    }
    const std::string& old = lines[*found].text;
    bool hasComment = false;
    std::size_t end = codeEnd(old, hasComment);
    std::string_view code = std::string_view(old).substr(0, end);
    std::string text;
    // Looked for in the code part only, so an "=" inside a comment is not taken for the separator.
    std::size_t equals = code.find('=');
    if (equals != std::string_view::npos) {
        // Everything up to the old value is kept, spacing included. In "  Side = USA" the "=" is
        // at index 7, keep moves from 8 to 9, and the first nine characters stay in front of the
        // new value.
        std::size_t keep = equals + 1;
        while (keep < code.size() && (code[keep] == ' ' || code[keep] == '\t')) {
            ++keep;
        }
        text.assign(old, 0, keep);
        text.append(value);
    } else {
        text = fieldText(leadingIndent(old), key, value);
    }
    if (hasComment) {
        // The tail starts at the spaces ahead of the comment, so the gap before it survives as
        // well.
        text.append(old, end, std::string::npos);
    }
    setText(*found, text);
}

void Document::setText(std::size_t i, std::string_view text) {
    if (i >= lines.size()) {
        return;
    }
    lines[i].text.assign(text);
    reclassify();
}

void Document::insert(std::size_t i, const std::vector<std::string>& texts) {
    // When lines are appended after a last line without a line break, that line needs one first,
    // or the new text would run on in the same line.
    if (!lines.empty() && i >= lines.size() && lines.back().lineEnd == LineEnd::None) {
        lines.back().lineEnd = lineEnd;
    }
    std::size_t at = std::min(i, lines.size());
    std::vector<Line> added;
    added.reserve(texts.size());
    for (const std::string& text : texts) {
        // Kind and depth are placeholders until the reclassify below. Each text must be a single
        // line without its break, which is added from lineEnd.
        added.push_back(Line{kBlankLine, 0, text, lineEnd, false});
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    reclassify();
}

std::string Document::childIndent(std::size_t i) const {
    if (i >= lines.size()) {
        return "  ";
    }
    std::int32_t childDepth = lines[i].depth + 1;
    std::size_t end = blockEnd(i);
    for (std::size_t j = i + 1; j < end; ++j) {
        const Line& line = lines[j];
        if (line.depth == childDepth && (line.kind == kFieldLine || line.kind == kOpenerLine)) {
            std::string_view indent = leadingIndent(line.text);
            if (!indent.empty()) {
                return std::string(indent);
            }
            // Only the first child is asked. If it has no indent, the block line's own indent plus
            // two spaces is used, so a block indented by two gives four.
            break;
        }
    }
    return std::string(leadingIndent(lines[i].text)) + "  ";
}

std::size_t Document::removeField(std::size_t i, std::string_view key) {
    std::size_t removed = 0;
    while (true) {
        std::optional<std::size_t> found = findChild(i, key);
        // findChild gives the last match, so removal works from the end backwards and stops once
        // that match is a nested block rather than a field.
        if (!found || lines[*found].kind != kFieldLine) {
            break;
        }
        // Dropping a field line moves no block boundary, so the remaining
        // kinds and depths stay valid until the one reclassify below.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*found));
        ++removed;
    }
    if (removed > 0) {
        reclassify();
    }
    return removed;
}

void Document::reclassify() {
    // A fresh scanner is needed because its state from an earlier pass would distort the depths.
    // Each call goes over the whole document, which is why removeField calls it once rather than
    // per line.
    Scanner scanner;
    std::int32_t number = 0;
    for (Line& line : lines) {
        LineView view = scanner.classify(line.text, ++number, line.lineEnd);
        line.kind = view.kind;
        line.depth = view.depth;
        line.recovered = view.recovered;
    }
}

void Document::erase(std::size_t first, std::size_t last) {
    // The range is half open: first goes, last stays. An empty or reversed range changes nothing.
    last = std::min(last, lines.size());
    if (first >= last) {
        return;
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(first),
                lines.begin() + static_cast<std::ptrdiff_t>(last));
    reclassify();
}

// Expects the index of a block's opening line. For the last field of a block, the stop found below
// would be the End line of the enclosing block.
void Document::eraseBlock(std::size_t i) {
    if (i >= lines.size()) {
        return;
    }
    std::size_t stop = blockEnd(i);
    std::size_t last = stop;
    if (stop < lines.size() && lines[stop].kind == kEndLine) {
        last = stop + 1;
        // The raw text is tested as well as the kind, so a line that still holds text, such as a
        // comment, is kept.
        if (last < lines.size() && lines[last].kind == kBlankLine &&
            trim(lines[last].text).empty()) {
            ++last;
        }
    }
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                lines.begin() + static_cast<std::ptrdiff_t>(last));
    reclassify();
}

}  // namespace qor_editor::ini
