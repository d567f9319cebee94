#pragma once

// The palette of the game's terrain textures in folders by class: each
// texture's swatch, its image file, whether it restricts construction and
// whether the open map can take it now, with the usage line on top. The
// folders and rows are a tree model drawn by a delegate, each row with its
// help mark drawn in its last column. Choosing a row only reports its name;
// the owner sends the line.

#include <QPixmap>
#include <QWidget>
#include <set>
#include <string>

class QTreeView;

namespace qor_app {

class EditorModel;
class HelpPopover;
class RowHelp;
class TexturePaletteModel;

// What a texture row of the palette's model says beside its text and tooltip:
// what it is (or that the map cannot take it now), dimmed or not, chosen or not.
inline constexpr int kPaletteDetailRole = Qt::UserRole + 4;
inline constexpr int kPaletteDimRole = Qt::UserRole + 8;
inline constexpr int kPaletteChosenRole = Qt::UserRole + 6;

// The texture's thumbnail, else a square of its colour, else a faint grey one.
QPixmap texturePixmap(const EditorModel& model, const std::string& name, int side);

class TexturePalette : public QWidget {
    Q_OBJECT
public:
    explicit TexturePalette(EditorModel& model, QWidget* parent = nullptr);

    const std::set<std::string>& openClasses() const { return openClasses_; }
    void toggleClass(const std::string& name);

    QTreeView* list() const { return list_; }
    // The shown cell that carries the accessibility identifier: a folder, or
    // a texture or its help mark in an open folder; invalid when none does.
    QModelIndex shownCell(const QString& identifier) const;
    // The open help popover of a row, or null.
    HelpPopover* rowHelp() const;

signals:
    void chosen(const std::string& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refill();
    void showOpenClasses();
    void revealChosen();
    void clicked(const QModelIndex& index);

    EditorModel& model_;
    std::set<std::string> openClasses_;
    bool revealed_ = false;
    TexturePaletteModel* rows_ = nullptr;
    QTreeView* list_ = nullptr;
    RowHelp* rowHelp_ = nullptr;
};

}  // namespace qor_app
