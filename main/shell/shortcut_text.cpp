#include "main/shell/shortcut_text.h"

namespace qor_app {

QString shortcutText(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

QString modifierText(Qt::KeyboardModifier modifier) {
    // Cut the key off a shortcut rather than keep a list of names: the joiner
    // ("+" here, none on a Mac) and the words stay the platform's.
    const QString key = shortcutText(QKeySequence(Qt::Key_A));
    QString text = shortcutText(QKeySequence(QKeyCombination(modifier, Qt::Key_A)));
    if (text.endsWith(key)) {
        text.chop(key.size());
    }
    if (text.endsWith(u'+')) {
        text.chop(1);
    }
    return text;
}

}  // namespace qor_app
