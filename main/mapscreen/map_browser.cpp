#include "main/mapscreen/map_browser.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "main/mapscreen/map_properties_sheet.h"
#include "main/mapscreen/map_screen.h"
#include "main/mapscreen/new_map_sheet.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

constexpr int kMapIdRole = Qt::UserRole + 1;
constexpr int kSourceRole = Qt::UserRole + 2;

// Name in the body font, the source under it smaller, elided in the middle.
class MapRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width(), size.height() + smallFont(option.font).pointSize() + 6};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        QString name = item.text;
        item.text.clear();
        QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        QRect box = item.rect.adjusted(6, 2, -6, -2);
        bool selected = item.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        int nameHeight = QFontMetrics(item.font).height();
        painter->drawText(box.adjusted(0, 0, 0, -(box.height() - nameHeight)), Qt::AlignLeft | Qt::AlignVCenter,
                          name);
        QFont small = smallFont(item.font);
        painter->setFont(small);
        if (!selected) {
            painter->setPen(item.palette.color(QPalette::PlaceholderText));
        }
        QString source = index.data(kSourceRole).toString();
        QRect lower = box.adjusted(0, nameHeight, 0, 0);
        painter->drawText(lower, Qt::AlignLeft | Qt::AlignTop,
                          QFontMetrics(small).elidedText(source, Qt::ElideMiddle, lower.width()));
        painter->restore();
    }

private:
    static QFont smallFont(QFont font) {
        font.setPointSizeF(font.pointSizeF() * 0.8);
        return font;
    }
};

}  // namespace

std::vector<MapListItem> MapBrowser::shownMaps(const std::vector<MapListItem>& maps, const QString& search) {
    if (search.isEmpty()) {
        return maps;
    }
    std::vector<MapListItem> shown;
    for (const MapListItem& map : maps) {
        if (QString::fromStdString(map.name).contains(search, Qt::CaseInsensitive)) {
            shown.push_back(map);
        }
    }
    return shown;
}

MapBrowser::MapBrowser(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("maps.browser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto* sidebar = new QWidget(split);
    sidebar->setMinimumWidth(200);
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(6, 6, 0, 6);
    search_ = new QLineEdit(sidebar);
    search_->setObjectName(QStringLiteral("maps.search"));
    search_->setPlaceholderText(QStringLiteral("Map name"));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    list_ = new QListWidget(sidebar);
    list_->setObjectName(QStringLiteral("maps.list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setItemDelegate(new MapRowDelegate(list_));
    column->addWidget(list_, 1);
    screen_ = new MapScreen(model_, split);
    split->addWidget(sidebar);
    split->addWidget(screen_);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900});

    connect(search_, &QLineEdit::textChanged, this, &MapBrowser::fillList);
    connect(&model_, &EditorModel::mapsChanged, this, &MapBrowser::fillList);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        QList<QListWidgetItem*> chosen = list_->selectedItems();
        if (!chosen.isEmpty()) {
            choose(chosen.front()->data(kMapIdRole).toLongLong());
        }
    });
    fillList();
}

void MapBrowser::fillList() {
    // Refilling keeps the chosen row and never counts as choosing it.
    QSignalBlocker blocker(list_);
    list_->clear();
    for (const MapListItem& map : shownMaps(model_.maps(), search_->text())) {
        auto* item = new QListWidgetItem(QString::fromStdString(map.name), list_);
        item->setData(kMapIdRole, QVariant::fromValue<qlonglong>(map.id));
        item->setData(kSourceRole, QString::fromStdString(map.source));
        item->setData(accessibility::kAccessibilityIdentifierRole,
                      QStringLiteral("maps.item.") + QString::fromStdString(map.name));
        item->setToolTip(QString::fromStdString(map.source));
        if (selection_ && *selection_ == map.id) {
            item->setSelected(true);
        }
    }
}

void MapBrowser::choose(std::optional<std::int64_t> id) {
    if (!id || id == selection_) {
        return;
    }
    selection_ = id;
    for (const MapListItem& map : model_.maps()) {
        if (map.id == *id) {
            model_.openMap(map.path);
            return;
        }
    }
}

MapBrowser* installMapBrowser(EditorModel& model, ContentView& window) {
    auto* browser = new MapBrowser(model);
    window.setScreen(EditorMode::maps, browser);
    // The Maps mode's sheets come with it.
    installNewMapSheet(model, window);
    installMapPropertiesSheet(model, window);
    return browser;
}

}  // namespace qor_app
