/*
 * Shows the polygon triggers as a searchable list with the selected one's detail below it. The
 * core's published state decides what is selected: a click in the list or an edit in the detail
 * only sends a command, and EditorModel's signals lead back to refresh, which redraws list and
 * detail. The flag following_ marks selection changes made by the panel itself, so that they are
 * not sent as the user's choice. detailId_ and detailName_ name the trigger on display, and the
 * detail's handlers address their commands by them. Rows are drawn by a delegate, and the help
 * marks follow the published terms.
 */
#include "main/mapscreen/polygon_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/polygon_list.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// What this editing run changed is drawn in the map's own purple.
const QColor& mapPurple() {
    return text_colors::mapPurple();
}

// Starts from the parent's palette each time, not from the widget's own, so a call without a
// colour also wipes the one set earlier. Both text roles are set because labels and item views
// draw with different ones.
void colour(QWidget* widget, std::optional<QColor> colour) {
    QPalette palette = widget->parentWidget() ? widget->parentWidget()->palette() : widget->palette();
    if (colour) {
        palette.setColor(QPalette::WindowText, *colour);
        palette.setColor(QPalette::Text, *colour);
    }
    widget->setPalette(palette);
    // The secondary role the unchanged state set must not win over the colour.
    widget->setForegroundRole(QPalette::NoRole);
}

// A label in the quiet placeholder colour, for values that are shown but not edited. Plain text
// keeps names from the map from being read as markup.
QLabel* secondary(QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// The layout joins the column before anything is put into it, so its widgets get the column's
// parent and need no further care.
QHBoxLayout* line(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    return row;
}

QFont captionFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

constexpr int kRowPadX = 4;
constexpr int kRowPadY = 2;

// One line: the name (purple when this run changed it), then at the right
// the kind title and the number of points in the caption font.
class PolygonRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The four horizontal paddings are the two outer edges and the two gaps between name, kind and
    // points. The list uses uniform item sizes, so one row's height stands for all of them; it
    // depends on the font alone, not on the row's data.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics body(option.font);
        const QFontMetrics caption(captionFont(option.font));
        const int width = body.horizontalAdvance(index.data(Qt::DisplayRole).toString()) +
                          caption.horizontalAdvance(index.data(PolygonListModel::kindRole).toString()) +
                          caption.horizontalAdvance(QStringLiteral("0000")) + 4 * kRowPadX;
        return {width, std::max(body.height(), caption.height()) + 2 * kRowPadY};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        // The name is taken out and the item's text cleared before the style draws, so the style
        // paints background, selection and focus but no text of its own underneath.
        const QString name = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

        // On the selection's colour every text takes the selected text's colour, purple included.
        const bool selected = item.state & QStyle::State_Selected;
        const QColor quiet = item.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
        QColor own = item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected && index.data(PolygonListModel::changedRole).toBool()) {
            own = mapPurple();
        }
        const QRect box = item.rect.adjusted(kRowPadX, kRowPadY, -kRowPadX, -kRowPadY);
        const QFont small = captionFont(item.font);
        const QFontMetrics caption(small);
        const QString points = index.data(PolygonListModel::pointsRole).toString();
        const QString kind = index.data(PolygonListModel::kindRole).toString();
        // A floor of three digits keeps the kind titles ending at the same place for counts up to
        // 999; a longer count widens its own column instead of being cut.
        const int pointsWidth = std::max(caption.horizontalAdvance(QStringLiteral("000")),
                                         caption.horizontalAdvance(points));
        const int kindWidth = caption.horizontalAdvance(kind);
        // Laid out from the right, with the name taking what is left. QRect::right() is the last
        // pixel inside, hence the + 1. For an item 200 wide at 0, the box runs from 4 to 195;
        // points 20 wide start at 176, a kind 40 wide at 176 - 4 - 40 = 132, and the name gets 132
        // - 4 - 4 = 124. The max with 0 covers a row too narrow for any name.
        const QRect pointsBox(box.right() - pointsWidth + 1, box.top(), pointsWidth, box.height());
        const QRect kindBox(pointsBox.left() - kRowPadX - kindWidth, box.top(), kindWidth, box.height());
        const QRect nameBox(box.left(), box.top(), std::max(0, kindBox.left() - kRowPadX - box.left()),
                            box.height());

        // The view uses the same painter for the other rows, so font and pen are put back
        // afterwards.
        painter->save();
        painter->setFont(item.font);
        painter->setPen(own);
        painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(item.font).elidedText(name, Qt::ElideRight, nameBox.width()));
        painter->setFont(small);
        painter->setPen(quiet);
        painter->drawText(kindBox, Qt::AlignLeft | Qt::AlignVCenter, kind);
        painter->drawText(pointsBox, Qt::AlignRight | Qt::AlignVCenter, points);
        painter->restore();
    }
};

}  // namespace

// The base class is initialised first, so `term` is still whole when the object name is made from
// it and is moved into term_ only afterwards. An empty id gives a name made from the term.
PolygonHelpMark::PolygonHelpMark(EditorModel& model, std::string term, const QString& id, QWidget* parent)
    : HelpMark(id.isEmpty() ? QStringLiteral("polygon.help.") + fromStd(term) : id, parent),
      model_(model),
      term_(std::move(term)) {
    connect(&model_, &EditorModel::polygonTriggerTermsChanged, this, &PolygonHelpMark::refresh);
    refresh();
}

// The object name follows the term here, even for a mark that was created with an id of its own.
// The panel calls this on every redraw, so an unchanged term returns at once.
void PolygonHelpMark::setTerm(std::string term) {
    if (term == term_) {
        return;
    }
    term_ = std::move(term);
    setObjectName(QStringLiteral("polygon.help.") + fromStd(term_));
    refresh();
}

// A term that is not published hides the mark rather than showing an empty help. The terms may
// arrive after the panel is built; the signal connected in the constructor brings the mark back
// then.
void PolygonHelpMark::refresh() {
    auto found = model_.polygonTriggerTerms().find(term_);
    const bool known = found != model_.polygonTriggerTerms().end();
    setHelp(known ? fromStd(found->second.help) : QString());
    setVisible(known);
}

PolygonPanel::PolygonPanel(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("polygons"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 10);

    auto* header = line(column);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("polygons.title"));
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    header->addWidget(title_);
    titleHelp_ = new PolygonHelpMark(model_, "polygon_trigger", {}, this);
    header->addWidget(titleHelp_);
    header->addStretch(1);
    count_ = secondary(this, QStringLiteral("polygons.count"));
    header->addWidget(count_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("polygons.search"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    // The search is the panel's own affair: it refilters the rows without a command and leaves the
    // detail as it is.
    connect(search_, &QLineEdit::textChanged, this, &PolygonPanel::showList);
    column->addWidget(search_);

    rows_ = new PolygonListModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("polygons.list"));
    list_->setModel(rows_);
    list_->setItemDelegate(new PolygonRowDelegate(list_));
    list_->setFixedHeight(200);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(true);
    // Only the user's choice sends; the highlight comes back with the core's.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (following_) {
            return;
        }
        const QModelIndexList chosen = list_->selectionModel()->selectedRows();
        if (chosen.isEmpty()) {
            model_.send("polygon.select");
        } else {
            model_.send("polygon.select\t" +
                        commandInteger(chosen.front().data(PolygonListModel::idRole).toLongLong()));
        }
        showPublishedSelection();
    });
    connect(list_, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { frame(index.data(PolygonListModel::idRole).toLongLong()); });
    column->addWidget(list_);

    hint_ = secondary(this, QStringLiteral("polygons.hint"));
    hint_->setText(
        QStringLiteral("Select one in the list or click it on the map. The Polygon Trigger tool of the bar "
                       "draws a new one: right-click its points, then its first point."));
    hint_->setWordWrap(true);
    column->addWidget(hint_);
    column->addWidget(buildDetail());
    column->addStretch(1);

    // The triggers, the editor state with its selection and the help terms are published apart
    // from one another, and a change in one can alter both list and detail, so each redraws the
    // whole panel.
    for (auto signal : {&EditorModel::mapSceneChanged, &EditorModel::polygonTriggerEditorChanged,
                        &EditorModel::polygonTriggerTermsChanged}) {
        connect(&model_, signal, this, &PolygonPanel::refresh);
    }
    // Comes last because it writes to the list, the hint and the detail built above.
    refresh();
}

// Creates the detail's widgets once; showDetail later fills them and shows or hides the parts that
// depend on the trigger. The handlers read detailId_ when they run, not when they are connected,
// so they act on the trigger shown at that moment.
QWidget* PolygonPanel::buildDetail() {
    detail_ = new QWidget(this);
    detail_->setObjectName(QStringLiteral("polygons.detail"));
    auto* column = new QVBoxLayout(detail_);
    column->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(detail_);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* nameLine = line(column);
    nameLabel_ = new QLabel(QStringLiteral("Name"), detail_);
    nameLabel_->setTextFormat(Qt::PlainText);
    nameLine->addWidget(nameLabel_);
    name_ = new CommitField(
        QStringLiteral("Name"), QStringLiteral("polygons.name"),
        [this](const std::string& text, CommitField::Settle settle) {
            // While no trigger is shown there is no id to address, and the edit is dropped.
            if (detailId_) {
                model_.send(editorCommand("polygon.rename", {commandInteger(*detailId_), text}),
                            std::move(settle));
            }
        },
        detail_);
    nameLine->addWidget(name_, 1);

    auto* kindLine = line(column);
    kindLine->addWidget(new QLabel(QStringLiteral("Kind"), detail_));
    kind_ = secondary(detail_, QStringLiteral("polygons.kind"));
    kindLine->addWidget(kind_);
    kindHelp_ = new PolygonHelpMark(model_, "area", {}, detail_);
    kindLine->addWidget(kindHelp_);
    kindLine->addStretch(1);

    auto* flagLine = line(column);
    water_ = new QCheckBox(QStringLiteral("Water"), detail_);
    water_->setObjectName(QStringLiteral("polygons.water"));
    // Water and River are display only: the boxes are disabled and carry no handler, and
    // showDetail sets their checks.
    water_->setEnabled(false);
    flagLine->addWidget(water_);
    flagLine->addWidget(new PolygonHelpMark(model_, "water", {}, detail_));
    river_ = new QCheckBox(QStringLiteral("River"), detail_);
    river_->setObjectName(QStringLiteral("polygons.river"));
    river_->setEnabled(false);
    flagLine->addWidget(river_);
    flagLine->addWidget(new PolygonHelpMark(model_, "river", {}, detail_));
    flagLine->addStretch(1);

    // A widget of its own rather than a bare layout, so that the label and its help mark can be
    // hidden together for a trigger that is not a river. The height row below is wrapped for the
    // same reason.
    riverRow_ = new QWidget(detail_);
    auto* riverLine = new QHBoxLayout(riverRow_);
    riverLine->setContentsMargins(0, 0, 0, 0);
    riverStart_ = secondary(riverRow_, QStringLiteral("polygons.riverStart"));
    riverLine->addWidget(riverStart_);
    riverLine->addWidget(new PolygonHelpMark(model_, "river_start", {}, riverRow_));
    riverLine->addStretch(1);
    column->addWidget(riverRow_);

    heightRow_ = new QWidget(detail_);
    auto* heightLine = new QHBoxLayout(heightRow_);
    heightLine->setContentsMargins(0, 0, 0, 0);
    heightLabel_ = new QLabel(QStringLiteral("Height"), heightRow_);
    heightLabel_->setTextFormat(Qt::PlainText);
    heightLine->addWidget(heightLabel_);
    heightLine->addWidget(new PolygonHelpMark(model_, "water_height", {}, heightRow_));
    waterHeight_ = new CommitField(
        QStringLiteral("Height"), QStringLiteral("polygons.waterHeight"),
        [this](const std::string& text, CommitField::Settle settle) {
            // This command addresses the trigger by its name where the others use the id, so
            // detailName_ has to be kept in step with the trigger on display.
            model_.send(editorCommand("water.height", {detailName_, text}), std::move(settle));
        },
        heightRow_);
    waterHeight_->setFixedWidth(70);
    heightLine->addWidget(waterHeight_);
    heightLine->addStretch(1);
    column->addWidget(heightRow_);

    auto* layerLine = line(column);
    layer_ = secondary(detail_, QStringLiteral("polygons.layer"));
    layerLine->addWidget(layer_);
    layerLine->addWidget(new PolygonHelpMark(model_, "layer", {}, detail_));
    layerLine->addStretch(1);
    id_ = secondary(detail_, QStringLiteral("polygons.id"));
    layerLine->addWidget(id_);
    layerLine->addWidget(new PolygonHelpMark(model_, "id", {}, detail_));

    state_ = new QLabel(detail_);
    state_->setTextFormat(Qt::PlainText);
    state_->setObjectName(QStringLiteral("polygons.state"));
    column->addWidget(state_);
    pointsCaption_ = new QLabel(QStringLiteral("Points (x, y, height)"), detail_);
    pointsCaption_->setTextFormat(Qt::PlainText);
    column->addWidget(pointsCaption_);
    points_ = new QListWidget(detail_);
    points_->setObjectName(QStringLiteral("polygons.points"));
    points_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list keeps no selection of its own. A click sends the trigger's id with the point's row,
    // counted from 0, and the chosen point is coloured from the published state when showDetail
    // fills the list.
    points_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(points_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (detailId_) {
            model_.send("polygon.select\t" + commandInteger(*detailId_) + "\t" +
                        commandInteger(points_->row(item)));
        }
    });
    column->addWidget(points_);

    auto* usage =
        new QLabel(QStringLiteral("On the map: drag a point to move it, drag an edge to add a point there, "
                                  "drag inside to move it all; Delete removes the point clicked last, "
                                  "else the polygon trigger."),
                   detail_);
    usage->setWordWrap(true);
    usage->setForegroundRole(QPalette::PlaceholderText);
    QFont small = usage->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    usage->setFont(small);
    column->addWidget(usage);

    auto* buttons = line(column);
    auto* frameButton = new QPushButton(QStringLiteral("Frame"), detail_);
    frameButton->setObjectName(QStringLiteral("polygons.frame"));
    connect(frameButton, &QPushButton::clicked, this, [this] {
        if (detailId_) {
            frame(*detailId_);
        }
    });
    buttons->addWidget(frameButton);
    buttons->addStretch(1);
    auto* remove = new QPushButton(QStringLiteral("Delete"), detail_);
    remove->setObjectName(QStringLiteral("polygons.delete"));
    remove->setStyleSheet(QStringLiteral("QPushButton { color: #d70015; }"));
    connect(remove, &QPushButton::clicked, this, [this] {
        if (detailId_) {
            model_.send("polygon.delete\t" + commandInteger(*detailId_));
        }
    });
    buttons->addWidget(remove);
    return detail_;
}

// The published selection is an id, looked up afresh in the whole scene and not in the filtered
// rows. The detail therefore stays open for a trigger that the search hides, and an id no longer
// in the scene leads to the hint, as no selection does.
void PolygonPanel::refresh() {
    showList();
    const PolygonTriggerEditorState& editor = model_.polygonTriggerEditor();
    const MapPolygonTrigger* selected = nullptr;
    if (editor.selected) {
        for (const MapPolygonTrigger& polygon : model_.mapScene().polygonTriggers) {
            if (polygon.id == *editor.selected) {
                selected = &polygon;
                break;
            }
        }
    }
    showDetail(selected);
}

// Refills the rows and then restores what a reset would lose: scroll position, highlight and the
// selected row's place in view. It must read those from the list before setRows, since afterwards
// the old rows are gone.
void PolygonPanel::showList() {
    const PolygonListing listing =
        polygonListing(model_.polygonTriggerEditor(), model_.mapScene().polygonTriggers);
    title_->setText(fromStd(listing.title()));
    titleHelp_->setTerm(listing.helpTerm());
    // Counts the triggers listed before the search, so typing does not change the number.
    count_->setText(QString::number(static_cast<qlonglong>(listing.listed.size())));
    const auto shown = shownPolygons(listing.listed, search_->text());
    const std::optional<std::int64_t> selected = model_.polygonTriggerEditor().selected;

    const ListPlace place = ListPlace::of(list_, PolygonListModel::idRole);
    const QModelIndex before = selectedRow();
    // Asked while the old rows still stand; once they are replaced, the row's former place can no
    // longer be measured.
    const bool selectedInView = before.isValid() && list_->viewport()->rect().contains(list_->visualRect(before));
    // A selection change caused by the new rows must not go out as polygon.select.
    following_ = true;
    const bool replaced = rows_->setRows(shown);
    following_ = false;
    if (replaced) {
        place.restore(list_);
    }
    // Compared with the selection at the last redraw, so a publication that leaves it alone does
    // not pull the list back while the user scrolls. If 3 was shown and 5 is now published, the
    // list scrolls to 5; if 5 is published again, it stays where it is.
    const bool selectionMoved = selected != shownSelection_;
    shownSelection_ = selected;
    showPublishedSelection();
    // The selected row stays in view: a new selection is brought into it, and
    // one that was in view before the rows were replaced stays there.
    const QModelIndex now = selectedRow();
    if (now.isValid() && (selectionMoved || (replaced && selectedInView))) {
        list_->scrollTo(now, QAbstractItemView::EnsureVisible);
    }
}

// Invalid when nothing is selected, and also when the selected trigger has no row, for instance
// because the search filters it out.
QModelIndex PolygonPanel::selectedRow() const {
    const std::optional<std::int64_t> selected = model_.polygonTriggerEditor().selected;
    return selected ? rowWithKey(list_, PolygonListModel::idRole, QVariant::fromValue<qlonglong>(*selected))
                    : QModelIndex();
}

// Brings the highlight to the published selection without sending anything. It leaves following_
// false on return, so it must not be called inside another stretch that still needs the flag;
// showList closes its own stretch first.
void PolygonPanel::showPublishedSelection() {
    following_ = true;
    const QModelIndex row = selectedRow();
    if (row.isValid()) {
        list_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    } else {
        list_->selectionModel()->clear();
    }
    following_ = false;
}

// Null stands for no selection: the hint takes the detail's place, and clearing detailId_ turns
// off the handlers that check it.
void PolygonPanel::showDetail(const MapPolygonTrigger* polygon) {
    hint_->setVisible(polygon == nullptr);
    detail_->setVisible(polygon != nullptr);
    if (polygon == nullptr) {
        detailId_.reset();
        return;
    }
    // Text typed for another trigger is not this one's to take when the field is left.
    if (detailId_ != polygon->id) {
        name_->restart();
        waterHeight_->restart();
    }
    detailId_ = polygon->id;
    detailName_ = polygon->name;
    // No value means unchanged, for which colour() returns the captions to the normal palette.
    std::optional<QColor> own = polygon->changed ? std::optional<QColor>(mapPurple()) : std::nullopt;
    colour(nameLabel_, own);
    colour(heightLabel_, own);
    colour(pointsCaption_, own);
    name_->setValue(fromStd(polygon->name));
    kind_->setText(fromStd(polygon->kindTitle()));
    kindHelp_->setTerm(polygon->kind);
    water_->setChecked(polygon->water);
    river_->setChecked(polygon->river);
    riverRow_->setVisible(polygon->river);
    riverStart_->setText(QStringLiteral("River start: point ") + QString::number(polygon->riverStart));
    // The height is offered for water areas that are not rivers; for a river the start point's row
    // is shown instead.
    heightRow_->setVisible(!polygon->river && polygon->water);
    waterHeight_->setValue(fromStd(waterHeightText(*polygon)));
    layer_->setText(QStringLiteral("Layer: ") +
                    (polygon->layer.empty() ? QStringLiteral("none") : fromStd(polygon->layer)));
    id_->setText(QStringLiteral("Id ") + QString::number(polygon->id));
    state_->setText(fromStd(polygonStateText(*polygon)));
    // The state line falls back to the quiet colour rather than the normal one, so the unchanged
    // case is set by hand: the palette removes an earlier purple, and the role replaces the NoRole
    // that colour() leaves.
    if (own) {
        colour(state_, own);
    } else {
        state_->setPalette(detail_->palette());
        state_->setForegroundRole(QPalette::PlaceholderText);
    }
    const int selectedPoint = model_.polygonTriggerEditor().point;
    // Rebuilt from scratch on each redraw, so the rows match the point indexes that a click sends
    // and that the published point is compared with.
    points_->clear();
    for (std::size_t i = 0; i < polygon->points.size(); ++i) {
        auto* item =
            new QListWidgetItem(fromStd(pointRowText(static_cast<int>(i), polygon->points[i])), points_);
        if (static_cast<int>(i) == selectedPoint) {
            item->setForeground(palette().color(QPalette::Highlight));
        }
    }
    // A tight column: as tall as its rows, scrolling only past a dozen.
    const int rows = std::clamp(points_->count(), 1, 12);
    points_->setFixedHeight(rows * points_->sizeHintForRow(0) + 2 * points_->frameWidth() + 2);
}

// Hands the trigger to the frame_ callback, and does nothing while none is set. The id is looked
// up in the current scene, so an id whose trigger has gone is ignored.
void PolygonPanel::frame(std::int64_t id) {
    if (!frame_) {
        return;
    }
    for (const MapPolygonTrigger& polygon : model_.mapScene().polygonTriggers) {
        if (polygon.id == id) {
            frame_(polygon);
            return;
        }
    }
}

}  // namespace qor_app
