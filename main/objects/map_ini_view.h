#pragma once

// Three small views of the map-layer editor: the map's whole map.ini and
// map.str with the layer's problems that name no object, a list of layer
// notes, and the map's Undo and Redo buttons. They follow the model; only
// the buttons act.

#include <QWidget>

#include <vector>

#include "main/shell/store/objects_data.h"

class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace qor_app {

class EditorModel;

class NoteList : public QWidget {
    Q_OBJECT
public:
    explicit NoteList(QWidget* parent = nullptr);
    void setNotes(const std::vector<LayerNote>& notes);
    const std::vector<LayerNote>& notes() const { return notes_; }

private:
    QVBoxLayout* rows_ = nullptr;
    std::vector<LayerNote> notes_;
};

class MapIniView : public QWidget {
    Q_OBJECT
public:
    explicit MapIniView(EditorModel& model, QWidget* parent = nullptr);

    bool isOpen() const;
    void setOpen(bool open);

private:
    void showLayer();

    EditorModel& model_;
    QToolButton* toggle_ = nullptr;
    QWidget* content_ = nullptr;
    NoteList* notes_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
};

class MapUndoButtons : public QWidget {
    Q_OBJECT
public:
    explicit MapUndoButtons(EditorModel& model, QWidget* parent = nullptr);

private:
    void showCounts();

    EditorModel& model_;
    QToolButton* undo_ = nullptr;
    QToolButton* redo_ = nullptr;
};

}  // namespace qor_app
