/*
 * Converts between map.str text and rows of label and text, in both directions. Parsing moves one
 * forward cursor: a trimmed label line opens an entry, quoted text is collected as raw bytes
 * across lines, and END closes it; the bytes are then unescaped, decoded and rid of surplus
 * spaces, in that order. Rendering picks one encoding for the whole file, refuses labels that
 * would not read back, then writes each row escaped. A change to the escapes or limits on one side
 * has to be matched on the other.
 */
#include "core/mapfile/qormap/map_string_file.h"

#include <charconv>

#include "core/mapfile/qormap/utf8.h"

namespace qor_map {

namespace {

// A label of exactly 10240 bytes fills the limit before its line feed is consumed; the next
// readLine then gives an empty line, which the entry loop passes over.
constexpr std::size_t kLabelLineLimit = 10240;
constexpr std::size_t kEntryLineLimit = 10239;
constexpr std::size_t kTextLimit = 10240;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpace(unsigned char c) {
    return (c >= 9 && c <= 13) || c == 32;
}

std::string_view trim(std::string_view s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && isSpace(static_cast<unsigned char>(s[begin]))) {
        ++begin;
    }
    while (end > begin && isSpace(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    return s.substr(begin, end - begin);
}

bool equalsEndIgnoringCase(std::string_view s) {
    if (s.size() != 3) {
        return false;
    }
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(s[0]) == 'E' && upper(s[1]) == 'N' && upper(s[2]) == 'D';
}

std::u32string decode(std::string_view bytes, MapStringEncoding encoding) {
    if (encoding == MapStringEncoding::utf8) {
        return decodeUtf8(bytes);
    }
    std::u32string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Latin-1 byte values are the code points themselves, so 0xE9 becomes U+00E9. The unsigned
        // cast matters: where char is signed, the byte would otherwise widen to a huge code point.
        out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

std::string toUtf8(const std::u32string& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        appendUtf8CodePoint(out, c);
    }
    return out;
}

// Skips the rest of the current raw line, its line feed included; a byte
// 0xFF stops the skip as the end of the file would.
void skipRestOfLine(MapStringReader& reader) {
    while (auto c = reader.readCharacter()) {
        if (*c == '\n' || *c == 0xFF) {
            return;
        }
    }
}

// The quoted text as the game collects it: the rest of the quote line, then
// raw bytes of the following lines, whitespace folded to spaces.
std::string readQuoted(std::string_view restOfLine, MapStringReader& reader) {
    std::string first(restOfLine);
    // readLine has eaten the line feed, so it is put back: text that runs on gets a space there,
    // and a quote closing at the very end of the line still leaves one byte unread. That byte
    // makes skipLine stay inside this line; otherwise it would swallow the next one, often END.
    first.push_back('\n');
    std::size_t firstAt = 0;
    auto next = [&]() -> std::optional<std::uint8_t> {
        if (firstAt < first.size()) {
            return static_cast<std::uint8_t>(first[firstAt++]);
        }
        return reader.readCharacter();
    };
    // Ending inside the quote line drops that line's rest; later lines are
    // raw and are skipped in the reader.
    auto skipLine = [&] {
        if (firstAt < first.size()) {
            firstAt = first.size();
        } else {
            skipRestOfLine(reader);
        }
    };
    std::string raw;
    bool escaped = false;
    while (auto c = next()) {
        const std::uint8_t b = *c;
        if (b == 0xFF) {
            break;
        }
        if (b == '\n') {
            raw.push_back(' ');
            escaped = false;
        } else if (b == '\\') {
            // Toggled rather than set, so backslashes pair up: in \\" the second one clears the
            // flag and the quote ends the text, while in \" the quote is kept. Both bytes stay in
            // raw for unescape to resolve.
            escaped = !escaped;
            raw.push_back('\\');
        } else if (b == '"' && !escaped) {
            skipLine();
            break;
        } else if (isSpace(b)) {
            raw.push_back(' ');
            escaped = false;
        } else {
            raw.push_back(static_cast<char>(b));
            escaped = false;
        }
        if (raw.size() >= kTextLimit) {
            skipLine();
            break;
        }
    }
    return raw;
}

// Works on bytes before decoding, which holds for UTF-8 too, since a backslash byte never occurs
// inside a multi-byte character. A zero byte ends the text, a lone backslash at the end is
// dropped, and an escape other than n or t yields the character itself, as \q gives q.
std::string unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '\0') {
            break;
        }
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        if (++i >= raw.size()) {
            break;
        }
        char e = raw[i];
        if (e == '\0') {
            break;
        }
        out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
    }
    return out;
}

// Drops spaces at the start, at the end, and next to a line feed, a tab or another space: "a  b \n
// c " with a real line feed becomes "a b\nc". out never ends in two spaces, so removing one is
// enough.
std::u32string cleanSpaces(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c == U' ') {
            if (out.empty() || out.back() == U'\n' || out.back() == U'\t' || out.back() == U' ') {
                continue;
            }
        } else if (c == U'\n' || c == U'\t') {
            if (!out.empty() && out.back() == U' ') {
                out.pop_back();
            }
        }
        out.push_back(c);
    }
    if (!out.empty() && out.back() == U' ') {
        out.pop_back();
    }
    return out;
}

std::string finishText(std::string_view raw, MapStringEncoding encoding) {
    return toUtf8(cleanSpaces(decode(unescape(raw), encoding)));
}

// U+00FF counts as needing UTF-8 although Latin-1 has it, because as the byte 0xFF it would end a
// quoted text on reading; U+00FE does not. An invalid value asks for nothing, since encodeText
// turns its non-ASCII bytes into question marks in either encoding.
bool needsUtf8(std::string_view value) {
    if (!isValidUtf8WithoutZero(value)) {
        return false;
    }
    std::size_t at = 0;
    while (at < value.size()) {
        if (nextUtf8CodePoint(value, at) >= 0xFF) {
            return true;
        }
    }
    return false;
}

std::string encodeText(std::string_view value, MapStringEncoding encoding) {
    std::string out;
    out.reserve(value.size());
    if (!isValidUtf8WithoutZero(value)) {
        for (char c : value) {
            const auto b = static_cast<unsigned char>(c);
            out.push_back(b == 0 || b >= 0x80 ? '?' : c);
        }
        return out;
    }
    if (encoding == MapStringEncoding::utf8) {
        return std::string(value);
    }
    std::size_t at = 0;
    while (at < value.size()) {
        const char32_t c = nextUtf8CodePoint(value, at);
        out.push_back(c < 255 ? static_cast<char>(c) : '?');
    }
    return out;
}

void appendEscaped(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\v':
            case '\f':
            case '\r':
                out += ' ';
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
                break;
        }
    }
}

// One row is enough to switch the file to UTF-8, as the mark at its start covers everything.
// renderProblem and render each call this with the same rows, so labels are checked in the
// encoding they are written in.
MapStringEncoding chooseEncoding(const std::vector<MapStringRow>& rows) {
    for (const auto& row : rows) {
        if (needsUtf8(row.label) || needsUtf8(row.text)) {
            return MapStringEncoding::utf8;
        }
    }
    return MapStringEncoding::latin1;
}

// A label line is read trimmed, whole and up to the line limit; a label that
// does not survive that would come back as another label or as none.
std::optional<std::string> labelProblem(std::string_view encoded) {
    if (encoded.empty()) {
        return "it is empty";
    }
    if (encoded.find('\n') != std::string_view::npos) {
        return "it holds a line break";
    }
    if (isSpace(static_cast<unsigned char>(encoded.front())) ||
        isSpace(static_cast<unsigned char>(encoded.back()))) {
        return "it starts or ends with white space";
    }
    if (encoded.size() >= 2 && encoded[0] == '/' && encoded[1] == '/') {
        return "it starts with //, which marks a comment";
    }
    // The limit counts encoded bytes, not characters: 6000 two-byte characters make 12000 bytes
    // and are refused.
    if (encoded.size() > kLabelLineLimit) {
        return "it is longer than 10240 bytes";
    }
    return std::nullopt;
}

std::string decimal(std::int64_t value) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

std::optional<std::string> MapStringReader::readLine(std::size_t maxLength) {
    if (maxLength == 0 || position_ >= size_) {
        return std::nullopt;
    }
    std::string line;
    while (line.size() < maxLength && position_ < size_) {
        const char c = data_[position_++];
        if (c == '\n') {
            break;
        }
        line.push_back(c);
    }
    // The cut comes after the cursor has moved past the line, so what follows the zero byte is
    // lost: "ab\0cd" gives "ab", and the next call starts on the next line.
    const auto zero = line.find('\0');
    if (zero != std::string::npos) {
        line.resize(zero);
    }
    return line;
}

std::optional<std::uint8_t> MapStringReader::readCharacter() {
    if (position_ >= size_) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(data_[position_++]);
}

std::vector<MapStringRow> MapStringFile::parse(std::string_view text) const {
    auto encoding = MapStringEncoding::latin1;
    if (text.size() >= 3 && text.substr(0, 3) == kByteOrderMark) {
        text.remove_prefix(3);
        encoding = MapStringEncoding::utf8;
    }
    MapStringReader reader(text);
    std::vector<MapStringRow> rows;
    bool atEnd = false;
    while (!atEnd) {
        auto line = reader.readLine(kLabelLineLimit);
        if (!line) {
            break;
        }
        const auto label = trim(*line);
        // END has no special meaning here, so an END outside an entry is taken as a label.
        if (label.empty() || (label.size() >= 2 && label[0] == '/' && label[1] == '/')) {
            continue;
        }
        MapStringRow row;
        row.position = static_cast<std::int64_t>(rows.size());
        row.label = toUtf8(decode(label, encoding));
        bool hasText = false;
        // Lines that are neither END nor start with a quote are passed over. If the bytes run out
        // before END, the row is still kept with what it has.
        while (true) {
            auto inner = reader.readLine(kEntryLineLimit);
            if (!inner) {
                atEnd = true;
                break;
            }
            const auto trimmed = trim(*inner);
            if (equalsEndIgnoringCase(trimmed)) {
                break;
            }
            if (!trimmed.empty() && trimmed[0] == '"') {
                // A second quoted text is read, so its bytes are used up, and dropped.
                std::string raw = readQuoted(trimmed.substr(1), reader);
                if (!hasText) {
                    row.text = finishText(raw, encoding);
                    hasText = true;
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<std::string> MapStringFile::renderProblem(const std::vector<MapStringRow>& rows) const {
    const auto encoding = chooseEncoding(rows);
    for (const auto& row : rows) {
        if (auto reason = labelProblem(encodeText(row.label, encoding))) {
            return "map.str cannot hold the label of row " + decimal(row.position) + ": " + *reason;
        }
    }
    return std::nullopt;
}

std::string MapStringFile::render(const std::vector<MapStringRow>& rows) const {
    if (auto problem = renderProblem(rows)) {
        throw MapStringError(*problem);
    }
    const auto encoding = chooseEncoding(rows);
    std::string out;
    if (encoding == MapStringEncoding::utf8) {
        out += kByteOrderMark;
    }
    for (const auto& row : rows) {
        out += encodeText(row.label, encoding);
        // The label Hi with the text a"b comes out as Hi, then "a\"b", then END, then a blank line
        // that parse skips.
        out += "\n\"";
        appendEscaped(out, encodeText(row.text, encoding));
        out += "\"\nEND\n\n";
    }
    return out;
}

}  // namespace qor_map
