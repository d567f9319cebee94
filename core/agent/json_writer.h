#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/agent/json_text.h"

namespace qor_editor::agent {

// Writes JSON text straight into a string, with the same bytes jsonText
// gives for the same value built as a json document: compact, keys in the
// order written, UTF-8 kept, invalid UTF-8 replaced by U+FFFD. Answers
// written often (the state, command answers, failures) go through it, so no
// document is built only to be serialised. Reals are written by the JSON
// library's own number writer, and texts that are not plain ASCII by its
// serializer, so that they cannot come out differently.
//
//   JsonWriter w(out);
//   w.beginObject();
//   w.field("ok", true);
//   w.endObject();
class JsonWriter {
public:
    explicit JsonWriter(std::string& out);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    // A key of the code's own that needs no escape, given as its whole text
    // with quotes and colon: "\"name\":" (field lists make it from literals).
    void literalKey(std::string_view quotedKey) {
        separate();
        out_.append(quotedKey);
        first_ = true;
    }

    void value(std::string_view text);
    void value(const std::string& text) { value(std::string_view(text)); }
    void value(const char* text) { value(std::string_view(text)); }
    void value(bool flag);
    void value(std::int32_t number) { value(static_cast<std::int64_t>(number)); }
    void value(std::int64_t number);
    void value(double number);
    void null();
    // Any document, written as jsonText would write it.
    void value(const json& document);
    // A value some JsonWriter has already written, taken as it is.
    void written(std::string_view text);

    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }
    // Null when empty.
    template <class T>
    void field(std::string_view name, const std::optional<T>& v) {
        key(name);
        if (v) {
            value(*v);
        } else {
            null();
        }
    }

private:
    // Inline: every member and value of every answer passes here.
    void separate() {
        if (!first_) {
            out_.push_back(',');
        }
        first_ = false;
    }
    void escaped(std::string_view text);
    void throughLibrary(const json& value);

    std::string& out_;
    bool first_ = true;  // nothing written yet at this level: no comma before the next
};

}  // namespace qor_editor::agent
