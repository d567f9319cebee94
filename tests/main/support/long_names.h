#pragma once

// Names of 120 characters a map maker might type: one with blanks and
// commas a path wraps at, and one without any, which wraps later.

#include <QString>

#include <array>

namespace qor_test {

inline QString longMapWords() {
    return QStringLiteral(
        "The Long Campaign Over The Northern Mountains, Their Passes And All Their Rivers, Fought Through "
        "One Winter By Two Old Armies");
}

inline std::array<QString, 2> longMapNames() {
    const QString words = longMapWords();
    QString unbroken = words;
    unbroken.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    unbroken = (unbroken + unbroken).left(120);
    return {words.left(120), unbroken};
}

}  // namespace qor_test
