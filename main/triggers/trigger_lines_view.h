#pragma once

// One trigger's lines under the headers of its sections and if blocks:
// phrases with clickable arguments, help, check and test-play errors, "+"
// per header, a context menu per line, and reordering by dragging a line's
// handle onto a row (plain mouse tracking: a drag starts after 4 points and
// sends one "triggers.line.move" with the target row's drop path).

#include <QPoint>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "main/shell/store/map_triggers.h"
#include "main/triggers/trigger_sheet.h"

class QMenu;
class QVBoxLayout;

namespace qor_app {

class EditorModel;

// The readable phrase of one line, its pieces flowing like running text.
class PhraseView : public QWidget {
    Q_OBJECT
public:
    PhraseView(const TriggerLineItem& line, std::function<void(const TriggerPartItem&)> open,
               QWidget* parent = nullptr);
};

class TriggerLinesView : public QScrollArea {
    Q_OBJECT
public:
    using Focus = std::function<void(const std::string& path)>;

    TriggerLinesView(EditorModel* editor, QWidget* parent = nullptr);

    void setLines(const std::string& triggerName, const std::vector<TriggerLineItem>& lines);
    void setOpenSheet(OpenSheet open) { openSheet_ = std::move(open); }
    void setFocusChanged(Focus focus) { focusChanged_ = std::move(focus); }
    // Marks the line and scrolls it to the middle; a header's path or an
    // unknown one marks nothing.
    void setFocusedLine(const std::string& path);
    const std::string& focusedLine() const { return focused_; }

    // The row of a line, by its id.
    QWidget* rowOf(std::int64_t id) const;
    // Row frames in the visible area's coordinates.
    std::map<std::int64_t, QRect> frames() const;
    // The context menu of a phrase line (the caller owns it).
    QMenu* lineMenu(const TriggerLineItem& line);
    std::optional<std::int64_t> dropTargetId() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* headerRow(const TriggerLineItem& line);
    QWidget* phraseRow(const TriggerLineItem& line);
    void paintRows();
    void setTarget(std::optional<std::int64_t> id);
    const TriggerLineItem* lineWithId(std::int64_t id) const;

    EditorModel* editor_;
    std::string triggerName_;
    std::vector<TriggerLineItem> lines_;
    std::string focused_;
    OpenSheet openSheet_;
    Focus focusChanged_;
    QVBoxLayout* column_ = nullptr;
    std::map<std::int64_t, QWidget*> rows_;
    // The drag: the handle pressed, where, and whether it moved far enough.
    std::optional<std::int64_t> pressed_;
    QPoint pressPoint_;
    bool dragging_ = false;
    std::optional<std::int64_t> target_;
};

}  // namespace qor_app
