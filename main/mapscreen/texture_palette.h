#pragma once

// The palette of the game's terrain textures in folders by class: each
// texture's swatch, its image file, whether it restricts construction and
// whether the open map can take it now, with the usage line on top. Choosing
// a row only reports its name; the owner sends the line.

#include <QPixmap>
#include <QWidget>
#include <map>
#include <set>
#include <string>

class QScrollArea;
class QVBoxLayout;

namespace qor_app {

class EditorModel;

// The texture's thumbnail, else a square of its colour, else a faint grey one.
QPixmap texturePixmap(const EditorModel& model, const std::string& name, int side);

class TexturePalette : public QWidget {
    Q_OBJECT
public:
    explicit TexturePalette(EditorModel& model, QWidget* parent = nullptr);

    const std::set<std::string>& openClasses() const { return openClasses_; }
    void toggleClass(const std::string& name);

signals:
    void chosen(const std::string& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void revealChosen();

    EditorModel& model_;
    std::set<std::string> openClasses_;
    bool revealed_ = false;
    QScrollArea* scroll_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    std::map<std::string, QWidget*> rowWidgets_;
};

}  // namespace qor_app
