#pragma once

// The open map's "Map Properties" sheet: WorldInfo's mapName with the name the
// game's map list shows for it, every WorldInfo value read-only, and the map's
// own strings. Every change is one command line through the model; the sheet
// keeps only the three texts being typed and draws the rest from the model.

#include <QDialog>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace qor_app {

class ContentView;
class EditorModel;
class HelpMark;
struct MapStringItem;

class MapPropertiesSheet : public QDialog {
    Q_OBJECT
public:
    explicit MapPropertiesSheet(EditorModel& model, QWidget* parent = nullptr);

    // Sends the typed map name unless it is empty or already the stored one.
    void setName();
    // Sends the string editor's label and text unless the label is empty.
    void setString();

protected:
    // Return in a field is that field's own action, never Done as well.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildNameRows();
    QWidget* buildWorldInfo();
    QWidget* buildStrings();
    QWidget* buildFooter();
    HelpMark* helpMark(const char* key, QWidget* parent);
    QWidget* titled(const char* key, QLabel* title, QWidget* parent);
    void refresh();
    void refreshStrings();
    void refreshEditor();
    void refreshTerms();
    void showNote();

    EditorModel& model_;
    std::string shownName_;
    std::vector<std::pair<HelpMark*, std::string>> helpMarks_;

    QLabel* nameTitle_ = nullptr;
    QLineEdit* mapName_ = nullptr;
    QPushButton* setName_ = nullptr;
    QPushButton* removeName_ = nullptr;
    QLabel* listTitle_ = nullptr;
    QLabel* listName_ = nullptr;
    QLabel* listSource_ = nullptr;
    QPushButton* addNameString_ = nullptr;
    QToolButton* worldInfoToggle_ = nullptr;
    QLabel* worldInfoTitle_ = nullptr;
    QWidget* worldInfo_ = nullptr;
    QVBoxLayout* worldInfoLines_ = nullptr;
    QLabel* stringCount_ = nullptr;
    QWidget* stringRows_ = nullptr;
    QVBoxLayout* stringRowsLayout_ = nullptr;
    QLineEdit* label_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* stringSet_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* done_ = nullptr;
};

// One string of the map as a flat button: its label, its text (three lines at
// most), what uses it and whether the game's own table hides it.
class MapStringRow : public QPushButton {
    Q_OBJECT
public:
    MapStringRow(const MapStringItem& item, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Hands the window the factory that makes the sheet while the model's flag is on.
void installMapPropertiesSheet(EditorModel& model, ContentView& window);

}  // namespace qor_app
