#pragma once

// The inspector column while no object is selected: the open map's polygon
// triggers (only its water areas while the water tool is current and the
// layer is off), a search over their names, and the detail of the selected
// one. Every change is a command line; the list's highlight follows the
// core's published selection, never the click itself.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main/mapscreen/help_mark.h"
#include "main/shell/editor_model.h"
#include "main/shell/store/polygon_trigger.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QModelIndex;
class QPushButton;

namespace qor_app {

class CommitField;
class EditorModel;
class PolygonListModel;

// The core's help of one polygon-trigger or water term; hidden while the
// store holds no help for the term.
class PolygonHelpMark : public HelpMark {
    Q_OBJECT
public:
    PolygonHelpMark(EditorModel& model, std::string term, const QString& id = {}, QWidget* parent = nullptr);
    void setTerm(std::string term);
    void refresh();

private:
    EditorModel& model_;
    std::string term_;
};

class PolygonPanel : public QWidget {
    Q_OBJECT
public:
    using Frame = std::function<void(const MapPolygonTrigger&)>;

    explicit PolygonPanel(EditorModel& model, QWidget* parent = nullptr);
    // What "Frame" and a double click do; the map view hands in its camera's framing.
    void setFrame(Frame frame) { frame_ = std::move(frame); }

    void refresh();

private:
    QWidget* buildDetail();
    void showList();
    // The row of the core's selected trigger, when it is shown.
    QModelIndex selectedRow() const;
    void showPublishedSelection();
    void showDetail(const MapPolygonTrigger* polygon);
    void frame(std::int64_t id);

    EditorModel& model_;
    Frame frame_;

    QLabel* title_ = nullptr;
    PolygonHelpMark* titleHelp_ = nullptr;
    QLabel* count_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListView* list_ = nullptr;
    PolygonListModel* rows_ = nullptr;
    // The selection last shown, and whether the list is following the core's
    // (a refill or a published selection) rather than the user's click.
    std::optional<std::int64_t> shownSelection_;
    bool following_ = false;
    QLabel* hint_ = nullptr;

    QWidget* detail_ = nullptr;
    std::optional<std::int64_t> detailId_;
    std::string detailName_;
    QLabel* nameLabel_ = nullptr;
    CommitField* name_ = nullptr;
    QLabel* kind_ = nullptr;
    PolygonHelpMark* kindHelp_ = nullptr;
    QCheckBox* water_ = nullptr;
    QCheckBox* river_ = nullptr;
    QWidget* riverRow_ = nullptr;
    QLabel* riverStart_ = nullptr;
    QWidget* heightRow_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    CommitField* waterHeight_ = nullptr;
    QLabel* layer_ = nullptr;
    QLabel* id_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* pointsCaption_ = nullptr;
    QListWidget* points_ = nullptr;
};

// The panel's "Frame" and double click turn the map view's camera onto the
// trigger (a template, so this library needs none of the view's).
template <typename View>
void framePolygonsIn(View* view, PolygonPanel* panel, EditorModel& model) {
    if (view == nullptr || panel == nullptr) {
        return;
    }
    panel->setFrame([view, &model](const MapPolygonTrigger& trigger) {
        view->state().frame(trigger, model.mapScene());
        view->update();
    });
}

}  // namespace qor_app
