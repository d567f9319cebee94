#pragma once

// Case-ignoring containment for list searches, with each listed text
// prepared once: a keystroke over thousands of names then costs a byte
// search per plain ASCII name, and Qt's own comparison only for the others,
// so the result is what QString::contains(Qt::CaseInsensitive) says.
// QtCore only.

#include <QString>

#include <string>

namespace qor_app {

class SearchText {
public:
    SearchText() = default;
    // `compose`: canonically equivalent sequences match (the text is taken in
    // its composed form).
    static SearchText of(const std::string& utf8, bool compose = false);
    static SearchText of(const QString& text, bool compose = false);

    bool empty() const { return isAscii_ ? ascii_.empty() : text_.isEmpty(); }
    // True when `needle` occurs in this text, case ignored; an empty needle always does.
    bool contains(const SearchText& needle) const;

private:
    std::string ascii_;  // lower-cased, while the text is plain ASCII
    QString text_;       // the text itself otherwise
    bool isAscii_ = true;
};

}  // namespace qor_app
