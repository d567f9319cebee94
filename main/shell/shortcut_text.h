#pragma once

// Keys in shown texts (tooltips, captions) are named as this platform's menus
// name them, so a tooltip reads the same keys the menu item answers to.

#include <QKeySequence>
#include <QString>

namespace qor_app {

// "Ctrl+Shift+Z" here; the platform's own form wherever Qt has another.
QString shortcutText(const QKeySequence& keys);

// A modifier held during a gesture, as in "Alt-drag": the name the platform
// writes before a key, without the key and the joiner.
QString modifierText(Qt::KeyboardModifier modifier);

}  // namespace qor_app
