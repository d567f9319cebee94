#pragma once

// The small views of the Scripts screen: tags, the flow row, hint boxes, the
// banner and the player, group and script details.

#include <QLayout>
#include <QList>
#include <QWidget>

#include "main/shell/store/map_scripts.h"

class QLayoutItem;

namespace qor_app::scripts {

// Places its items left to right and starts a new row when the width runs out.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 6);
    ~WrapLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    // Measures for a proposed width (negative: none proposed).
    QSize measure(int width) const;

private:
    QList<QLayoutItem*> items_;
    int gap_;
};

QWidget* tag(const QString& text, const QString& help);
QWidget* hintBox(const std::vector<ScriptHint>& hints);  // nullptr when nothing to show
QWidget* emptyMapBanner(const std::vector<ScriptHint>& hints);

// Each appends its children to the detail column.
void addSummary(QLayout* to, const MapScripts& scripts);
void addPlayerDetail(QLayout* to, const ScriptPlayer& p);
void addGroupDetail(QLayout* to, const ScriptNode& group, const std::vector<ScriptNode>& scripts,
                    const std::vector<ScriptHint>& hints);
void addScriptDetail(QLayout* to, const ScriptNode& script, const ScriptDetail& detail,
                     const QString& highlight);

// The rich text of a line's sentence.
QString sentenceHtml(const ScriptLine& line, const QString& highlight, const QPalette& palette);

}  // namespace qor_app::scripts
