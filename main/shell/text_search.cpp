/*
 * Prepares texts for case-ignoring search in one of two forms: lower-cased bytes for pure ASCII, a
 * QString for the rest. The two of() overloads pass a text to each other until it sits in the
 * right form, and contains() picks the byte search only when both sides are ASCII.
 */
#include "main/shell/text_search.h"

#include <algorithm>
#include <string_view>

namespace qor_app {

namespace {

bool plainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Touches A to Z only, so the result does not depend on the locale.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

SearchText SearchText::of(const std::string& utf8, bool compose) {
    if (!plainAscii(utf8)) {
        return of(QString::fromStdString(utf8), compose);
    }
    SearchText prepared;
    prepared.ascii_.resize(utf8.size());
    std::transform(utf8.begin(), utf8.end(), prepared.ascii_.begin(), lowered);
    return prepared;
}

SearchText SearchText::of(const QString& text, bool compose) {
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        // Composing leaves ASCII unchanged, so the flag can be dropped here.
        return of(text.toStdString(), false);
    }
    SearchText prepared;
    prepared.isAscii_ = false;
    // Case is kept, as contains() ignores it later. Use the same `compose` for both sides, or
    // equivalent spellings may not match.
    prepared.text_ = compose ? text.normalized(QString::NormalizationForm_C) : text;
    return prepared;
}

bool SearchText::contains(const SearchText& needle) const {
    if (needle.empty()) {
        return true;
    }
    if (isAscii_ && needle.isAscii_) {
        return std::string_view(ascii_).find(needle.ascii_) != std::string_view::npos;
    }
    // Beyond ASCII, folding can join letters that ASCII keeps apart (the
    // Kelvin sign and k): Qt decides. Lower-cased ASCII folds as the original.
    const QString haystack = isAscii_ ? QString::fromLatin1(ascii_.data(), static_cast<qsizetype>(ascii_.size())) : text_;
    const QString wanted =
        needle.isAscii_ ? QString::fromLatin1(needle.ascii_.data(), static_cast<qsizetype>(needle.ascii_.size()))
                        : needle.text_;
    return haystack.contains(wanted, Qt::CaseInsensitive);
}

}  // namespace qor_app
