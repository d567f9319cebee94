#pragma once

// The editor's menu commands in the window's menu bar, Ctrl standing in for
// Command: Edit (undo, redo, clipboard), File (new map, save), View (the
// window's sidebar) and Map. Undo, Redo, Copy, Paste and Select All act on a
// focused text field first.

#include <QObject>

class QMainWindow;
class QMenuBar;

namespace qor_app {

class EditorModel;

class MapCommands : public QObject {
    Q_OBJECT
public:
    // Fills the window's menu bar; the commands live as long as the window.
    MapCommands(EditorModel& model, QMainWindow& window);

private:
    // The bare command word as a whole line, with no completion.
    void sendWord(const char* word);

    EditorModel& model_;
};

}  // namespace qor_app
