#include "core/agent/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qor_editor::agent {

namespace {

// The library's serializer, made once per thread (it allocates as it is
// made) and writing into a scratch text that is then appended.
struct Library {
    std::string scratch;
    nlohmann::detail::serializer<json> serializer{nlohmann::detail::output_adapter<char, std::string>(scratch), ' ',
                                                  json::error_handler_t::replace};
};

Library& library() {
    thread_local Library instance;
    return instance;
}

}  // namespace

JsonWriter::JsonWriter(std::string& out) : out_(out) {}

void JsonWriter::beginObject() {
    separate();
    out_ += '{';
    first_ = true;
}

void JsonWriter::endObject() {
    out_ += '}';
    first_ = false;
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    first_ = true;
}

void JsonWriter::endArray() {
    out_ += ']';
    first_ = false;
}

void JsonWriter::key(std::string_view name) {
    separate();
    escaped(name);
    out_ += ':';
    // the value that follows takes no comma
    first_ = true;
}

void JsonWriter::value(std::string_view text) {
    separate();
    escaped(text);
}

void JsonWriter::value(bool flag) {
    separate();
    out_ += flag ? "true" : "false";
}

void JsonWriter::value(std::int64_t number) {
    separate();
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    out_.append(digits, end);
}

void JsonWriter::value(double number) {
    separate();
    // Whole numbers well inside the range where the library writes all
    // digits come out as those digits and ".0", as the library writes them
    // (0.0 too, the most common real of all); -0.0 and everything else is
    // the library's.
    constexpr double kWholeLimit = 1e15;
    if ((number != 0.0 || !std::signbit(number)) && number > -kWholeLimit && number < kWholeLimit &&
        number == static_cast<double>(static_cast<std::int64_t>(number))) {
        char digits[24];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(number));
        out_.append(digits, end);
        out_ += ".0";
        return;
    }
    // what the library's serializer does with a real, without the document
    if (!std::isfinite(number)) {
        out_ += "null";
        return;
    }
    std::array<char, 64> digits{};
    char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
    out_.append(digits.data(), end);
}

void JsonWriter::null() {
    separate();
    out_ += "null";
}

void JsonWriter::value(const json& document) {
    separate();
    throughLibrary(document);
}

void JsonWriter::written(std::string_view text) {
    separate();
    out_.append(text);
}

void JsonWriter::throughLibrary(const json& value) {
    Library& lib = library();
    lib.scratch.clear();
    lib.serializer.dump(value, false, false, 0);
    out_ += lib.scratch;
}

void JsonWriter::escaped(std::string_view text) {
    // Most texts (every key, most values) need no escape: one pass finds
    // that and they go out in one piece.
    std::size_t clean = 0;
    while (clean < text.size()) {
        const auto c = static_cast<unsigned char>(text[clean]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
            break;
        }
        ++clean;
    }
    if (clean == text.size()) {
        // one growth of the text for the quotes and what they hold
        const std::size_t at = out_.size();
        out_.append(text.size() + 2, '"');
        // An empty view may hold no pointer at all, which memcpy must not get.
        if (!text.empty()) {
            std::memcpy(out_.data() + at + 1, text.data(), text.size());
        }
        return;
    }
    for (char c : text.substr(clean)) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            // UTF-8, valid or not: the library decides, replacing what is bad
            throughLibrary(json(std::string(text)));
            return;
        }
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out_.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"':
                out_ += "\\\"";
                break;
            case '\\':
                out_ += "\\\\";
                break;
            case '\b':
                out_ += "\\b";
                break;
            case '\t':
                out_ += "\\t";
                break;
            case '\n':
                out_ += "\\n";
                break;
            case '\f':
                out_ += "\\f";
                break;
            case '\r':
                out_ += "\\r";
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out_.append(escape, sizeof escape);
            }
        }
    }
    out_.append(text.data() + plain, text.size() - plain);
    out_ += '"';
}

}  // namespace qor_editor::agent
