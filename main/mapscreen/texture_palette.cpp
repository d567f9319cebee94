/*
 * Shows the terrain textures in folders by class and emits the name of the one clicked.
 * TexturePaletteModel copies the textures from the editor model and answers the view's roles;
 * PaletteDelegate draws folders, textures and help marks from those roles alone, apart from the
 * open state, which it asks of the tree. Which folders are open is kept by class name in
 * openClasses_, because a model reset makes the view forget it. A model signal runs refill(),
 * which resets the rows only if their names changed. texturePixmap() draws the swatches here and
 * for other callers.
 */
#include "main/mapscreen/texture_palette.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <map>
#include <vector>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/texture_usage_line.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_model.h"
#include "main/shell/list_place.h"

namespace qor_app {

namespace {

const QColor kOrange(255, 149, 0);
// Also sets the height of a texture row: 28 and a margin of 3 above and below make 34.
constexpr int kSwatchSide = 28;
constexpr int kHelpColumnWidth = 26;
constexpr qreal kDimmed = 0.45;

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// Mouse events pass through the label to the widget beneath it. The scale applies to the default
// label font, so 0.85 turns 10 pt into 8.5.
QLabel* smallText(const QString& text, QWidget* parent, qreal scale = 0.85) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The same sign and colour that PaletteDelegate paints beside a restricted texture, so the header
// can serve as its legend.
QLabel* noSign(QWidget* parent) {
    auto* sign = new QLabel(QStringLiteral("\u2298"), parent);
    QPalette colours = sign->palette();
    colours.setColor(QPalette::WindowText, kOrange);
    sign->setPalette(colours);
    return sign;
}

const TerrainTextureItem* textureNamed(const std::vector<TerrainTextureItem>& textures,
                                       const std::string& name) {
    for (const TerrainTextureItem& texture : textures) {
        if (texture.name == name) {
            return &texture;
        }
    }
    return nullptr;
}

// Entries without a value go on from the one before, so a pinned one also moves those after it.
// kWarnRole is UserRole + 5 only while kPaletteDetailRole is UserRole + 4.
enum Role {
    kKeyRole = Qt::UserRole + 1,  // "class:" or "texture:" and the name, for keeping the place
    kKindRole,                    // 0 a folder, 1 a texture, 2 a texture's help mark
    kCountRole,
    kDetailRole = kPaletteDetailRole,
    kWarnRole,  // the detail says the map cannot take it now
    kChosenRole = kPaletteChosenRole,
    kRestrictRole,
    kDimRole = kPaletteDimRole,
    kNameRole,
};
// Stops the build if one of the pinned constants moves and shifts a counted role, which could then
// share a number with another.
static_assert(kCountRole == Qt::UserRole + 3 && kWarnRole == Qt::UserRole + 5 && kRestrictRole == Qt::UserRole + 7);

// The folder has to stay 0. A folder's second column answers no role, and an empty value read with
// toInt() gives 0, so that cell still counts as part of the folder.
enum Kind { kFolder, kTexture, kHelp };

}  // namespace

// Folders (the top rows, spanning both columns) with their textures below:
// column 0 the texture's row, column 1 its help mark.
class TexturePaletteModel : public QAbstractItemModel {
public:
    explicit TexturePaletteModel(const EditorModel& model, QObject* parent)
        : QAbstractItemModel(parent), model_(model) {}

    // Holds copies, not pointers, so the rows on show stay readable after the editor model has
    // replaced its textures and until refill() has compared the two.
    struct Group {
        std::string name;
        std::vector<TerrainTextureItem> textures;
        bool operator==(const Group&) const = default;
    };

    // Rows and values from the model; true when the rows themselves changed
    // (the view was reset), false when only their values did.
    bool refill() {
        // The new groups are built aside, because the old ones are needed for the comparison and
        // must stay in place until the reset has begun.
        std::vector<Group> groups;
        for (const auto& [name, textures] : textureClassGroups(model_.terrainTextures())) {
            Group group{name, {}};
            for (const TerrainTextureItem* texture : textures) {
                group.textures.push_back(*texture);
            }
            groups.push_back(std::move(group));
        }
        // Dropped even if the rows stay the same: a swatch depends on the thumbnail and has the
        // chosen texture's ring drawn into it, and both can change without a change of names.
        swatches_.clear();
        // Compares class names, texture names and their order, nothing else. A new help text or
        // availability therefore counts as a change of values. With both ends given, std::equal
        // also returns false for lists of different length.
        const bool sameRows = std::equal(groups.begin(), groups.end(), groups_.begin(), groups_.end(),
                                         [](const Group& a, const Group& b) {
                                             if (a.name != b.name || a.textures.size() != b.textures.size()) {
                                                 return false;
                                             }
                                             for (std::size_t i = 0; i < a.textures.size(); ++i) {
                                                 if (a.textures[i].name != b.textures[i].name) {
                                                     return false;
                                                 }
                                             }
                                             return true;
                                         });
        if (sameRows) {
            // The values are swapped in without a reset, so the view keeps its indexes, open
            // folders and scroll place.
            groups_ = std::move(groups);
            for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
                const QModelIndex folder = index(g, 0);
                // One dataChanged covers cells under a single parent, so the folder's row and its
                // textures are announced separately. A folder without textures has no second range
                // to announce.
                emit dataChanged(folder, index(g, 1));
                const int rows = rowCount(folder);
                if (rows > 0) {
                    emit dataChanged(index(0, 0, folder), index(rows - 1, 1, folder));
                }
            }
            return false;
        }
        beginResetModel();
        groups_ = std::move(groups);
        endResetModel();
        return true;
    }

    QModelIndex folderOf(const std::string& name) const {
        for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
            if (groups_[static_cast<std::size_t>(g)].name == name) {
                return index(g, 0);
            }
        }
        return {};
    }

    // Searches the folders in order and returns the first match, in column 0. Being open or closed
    // plays no part, so the index may belong to a row that isn't on show.
    QModelIndex textureIndex(const std::string& name) const {
        for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
            const auto& textures = groups_[static_cast<std::size_t>(g)].textures;
            for (int t = 0; t < static_cast<int>(textures.size()); ++t) {
                if (textures[static_cast<std::size_t>(t)].name == name) {
                    return index(t, 0, index(g, 0));
                }
            }
        }
        return {};
    }

    // Undoes kKeyRole: the prefixes are 6 and 8 characters long, so "texture:Sand" looks for
    // "Sand". "class:" with nothing after it is the folder of textures without a class. The prefix
    // also keeps apart a class and a texture of the same name.
    QModelIndex byKey(const QString& key) const {
        const std::string text = key.toStdString();
        if (text.rfind("class:", 0) == 0) {
            return folderOf(text.substr(6));
        }
        if (text.rfind("texture:", 0) == 0) {
            return textureIndex(text.substr(8));
        }
        return {};
    }

    // The internal id tells the levels apart: 0 for a folder, the folder's row + 1 for a texture.
    // The third texture of the second folder has row 2 and id 2, from which parent() gets folder
    // row 1. Without the + 1 the textures of the first folder would look like folders.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        if (row < 0 || column < 0 || column > 1) {
            return {};
        }
        if (!parent.isValid()) {
            return row < static_cast<int>(groups_.size()) ? createIndex(row, column, quintptr(0)) : QModelIndex();
        }
        // A texture has no children, so a parent with an id other than 0 is refused.
        if (parent.internalId() != 0 || parent.row() >= static_cast<int>(groups_.size())) {
            return {};
        }
        const auto& group = groups_[static_cast<std::size_t>(parent.row())];
        return row < static_cast<int>(group.textures.size())
                   ? createIndex(row, column, quintptr(parent.row() + 1))
                   : QModelIndex();
    }

    // Returns column 0 for a texture and its help mark alike, since only a folder's first column
    // has children.
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0) {
            return {};
        }
        return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (!parent.isValid()) {
            return static_cast<int>(groups_.size());
        }
        if (parent.internalId() != 0 || parent.column() != 0) {
            return 0;
        }
        return static_cast<int>(groups_[static_cast<std::size_t>(parent.row())].textures.size());
    }

    int columnCount(const QModelIndex& = {}) const override { return 2; }

    // Only the texture's own cell is disabled; its help mark stays enabled, so the reason can
    // still be read. A texture the map refuses for now stays enabled too. Nothing is selectable,
    // as the chosen texture is shown by kChosenRole.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) {
            return Qt::NoItemFlags;
        }
        if (const TerrainTextureItem* texture = textureAt(index); texture && index.column() == 0 && !paintable(*texture)) {
            return Qt::NoItemFlags;  // drawn, never chosen
        }
        return Qt::ItemIsEnabled;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        if (index.internalId() == 0) {
            return folderData(groups_[static_cast<std::size_t>(index.row())], index.column(), role);
        }
        const TerrainTextureItem* texture = textureAt(index);
        return texture ? textureData(*texture, index.column(), role) : QVariant();
    }

    // Both columns of a row lead to the same texture. The pointer goes into groups_ and is good
    // only until the next refill().
    const TerrainTextureItem* textureAt(const QModelIndex& index) const {
        if (!index.isValid() || index.internalId() == 0) {
            return nullptr;
        }
        const auto& group = groups_[static_cast<std::size_t>(index.internalId() - 1)];
        return index.row() < static_cast<int>(group.textures.size()) ? &group.textures[static_cast<std::size_t>(index.row())]
                                                                       : nullptr;
    }

    static bool paintable(const TerrainTextureItem& texture) { return texture.available && !texture.blendEdges; }

    // Null means the map has no objection. The pointer leads into the editor model's own table, so
    // it is for use at once and not for keeping.
    const std::string* refusalOf(const TerrainTextureItem& texture) const {
        const auto& refusals = model_.textureUsage().refusals;
        auto found = refusals.find(texture.name);
        return found == refusals.end() ? nullptr : &found->second;
    }

    QString helpOf(const TerrainTextureItem& texture) const {
        std::string text = texture.help;
        if (const std::string* refusal = refusalOf(texture)) {
            text += "\n\n" + *refusal;
        }
        return fromStd(text);
    }

private:
    QVariant folderData(const Group& group, int column, int role) const {
        if (column != 0) {
            return {};
        }
        const QString name = group.name.empty() ? QStringLiteral("(no Class)") : fromStd(group.name);
        switch (role) {
        case Qt::DisplayRole:
            return name;
        case Qt::AccessibleTextRole:
            return name + QLatin1Char(' ') + QString::number(static_cast<int>(group.textures.size()));
        case kCountRole:
            return QString::number(static_cast<int>(group.textures.size()));
        case kKindRole:
            return int(kFolder);
        case kKeyRole:
            return QStringLiteral("class:") + fromStd(group.name);
        case kNameRole:
            return fromStd(group.name);
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("textures.class.") + fromStd(group.name);
        default:
            return {};
        }
    }

    QVariant textureData(const TerrainTextureItem& texture, int column, int role) const {
        const std::string* refusal = refusalOf(texture);
        // The help mark gives the same key as its texture, so a place read from either cell leads
        // back to the same row.
        if (column == 1) {
            switch (role) {
            case Qt::AccessibleTextRole:
                return QStringLiteral("?");
            case Qt::AccessibleDescriptionRole:
            case Qt::ToolTipRole:
                return helpOf(texture);
            case kKindRole:
                return int(kHelp);
            case kKeyRole:
                return QStringLiteral("texture:") + fromStd(texture.name);
            case kNameRole:
                return fromStd(texture.name);
            case accessibility::kAccessibilityIdentifierRole:
                return QStringLiteral("textures.help.") + fromStd(texture.name);
            default:
                return {};
            }
        }
        const bool chosen = texture.name == model_.mapEditor().texture;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case kNameRole:
            return fromStd(texture.name);
        case Qt::ToolTipRole:
            return refusal ? fromStd(*refusal) : QString();
        case Qt::DecorationRole:
            return swatch(texture.name, chosen);
        case kDetailRole:
            // The refusal is told only for a texture that could be painted otherwise. For one with
            // blend edges or without an image that lasting reason is shown, even if the map
            // refuses it as well.
            if (refusal && paintable(texture)) {
                return QStringLiteral("doesn't fit the map's terrain texture now");
            }
            return texture.blendEdges  ? QStringLiteral("BlendEdges")
                   : texture.available ? fromStd(texture.texture)
                                       : QStringLiteral("no image in the game");
        case kWarnRole:
            return refusal != nullptr && paintable(texture);
        case kChosenRole:
            return chosen;
        case kRestrictRole:
            return texture.restrictConstruction;
        // Wider than the test in flags(): a refused texture is drawn dim but can still be clicked.
        case kDimRole:
            return !paintable(texture) || refusal != nullptr;
        case kKindRole:
            return int(kTexture);
        case kKeyRole:
            return QStringLiteral("texture:") + fromStd(texture.name);
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("textures.item.") + fromStd(texture.name);
        default:
            return {};
        }
    }

    // The key is the name alone, although the picture depends on chosen. That works because a
    // change of the chosen texture comes with mapEditorChanged, whose refill() empties the cache.
    QPixmap swatch(const std::string& name, bool chosen) const {
        auto found = swatches_.find(name);
        if (found == swatches_.end()) {
            QPixmap picture = texturePixmap(model_, name, kSwatchSide);
            if (chosen) {
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::Antialiasing);
                // The line is 2 wide and centred on a rectangle set in by 1, so it covers the
                // outermost 2 pixels of the swatch and isn't cut off at the edge.
                painter.setPen(QPen(QApplication::palette().color(QPalette::Highlight), 2));
                painter.drawRoundedRect(QRectF(1, 1, kSwatchSide - 2, kSwatchSide - 2), 3, 3);
            }
            found = swatches_.emplace(name, picture).first;
        }
        return found->second;
    }

    const EditorModel& model_;
    std::vector<Group> groups_;
    mutable std::map<std::string, QPixmap> swatches_;  // drawn when first shown after a refill
};

namespace {

// Draws a folder (chevron, folder icon, name, count), a texture (swatch,
// name, what it is, the no-build sign; dimmed when it cannot be chosen or
// the map cannot take it) or a texture's help mark.
class PaletteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Opacity, pen, brush and render hints set for one cell would carry over to the next without
    // the save and restore around them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        painter->save();
        switch (index.data(kKindRole).toInt()) {
        case kFolder:
            paintFolder(painter, option, index, style);
            break;
        case kTexture:
            paintTexture(painter, option, index);
            break;
        default: {
            const QIcon mark = style->standardIcon(QStyle::SP_MessageBoxQuestion);
            // Leaves 2 pixels above and below in a low row. At the usual height of 34 the limit is
            // 30, so the mark gets its full 16.
            const int side = std::min(16, option.rect.height() - 4);
            mark.paint(painter, QRect(option.rect.center() - QPoint(side / 2, side / 2), QSize(side, side)));
        }
        }
        painter->restore();
    }

    // Folders are as high as their text needs, textures as high as the swatch, so rows differ in
    // height and the view can't assume a uniform one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.data(kKindRole).toInt() == kFolder) {
            return {option.rect.width(), option.fontMetrics.height() + 8};
        }
        return {index.column() == 1 ? kHelpColumnWidth : option.rect.width(), kSwatchSide + 6};
    }

private:
    static QFont scaled(const QFont& font, qreal scale) {
        QFont small = font;
        small.setPointSizeF(font.pointSizeF() * scale);
        return small;
    }

    void paintFolder(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     QStyle* style) const {
        // Whether a folder is open is known to the view, not the model. With another kind of
        // widget the folder is drawn closed.
        const auto* tree = qobject_cast<const QTreeView*>(option.widget);
        const bool open = tree && tree->isExpanded(index);
        QRect at = option.rect.adjusted(2, 0, -2, 0);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(at.left(), at.top(), 12, at.height()), Qt::AlignCenter,
                          open ? QStringLiteral("\u25be") : QStringLiteral("\u25b8"));
        // setLeft() moves the left edge and leaves the right one, so the rest of the row shrinks
        // piece by piece. In a row starting at 0 the chevron starts at 2, the icon at 18 and the
        // name at 36.
        at.setLeft(at.left() + 16);
        style->standardIcon(QStyle::SP_DirIcon).paint(painter, QRect(at.left(), at.center().y() - 7, 14, 14));
        at.setLeft(at.left() + 18);
        QFont medium = option.font;
        medium.setWeight(QFont::Medium);
        painter->setFont(medium);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter, name);
        // Measured in the medium weight the name was drawn in; the normal font could put the count
        // on top of the last letters.
        at.setLeft(at.left() + QFontMetrics(medium).horizontalAdvance(name) + 4);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::PlaceholderText));
        painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter, index.data(kCountRole).toString());
    }

    void paintTexture(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        const bool chosen = index.data(kChosenRole).toBool();
        // Set before anything is drawn, so it dims the swatch, both text lines, the sign and the
        // chosen background together.
        if (index.data(kDimRole).toBool()) {
            painter->setOpacity(kDimmed);
        }
        painter->setRenderHint(QPainter::Antialiasing);
        QRect at = option.rect.adjusted(0, 0, -2, 0);
        if (chosen) {
            QColor accent = option.palette.color(QPalette::Highlight);
            accent.setAlphaF(0.18f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            painter->drawRoundedRect(at, 5, 5);
        }
        // Takes 3 from each side, which leaves the 28 pixels of the swatch in a row of 34.
        at.adjust(3, 3, -3, -3);
        const QPixmap swatch = index.data(Qt::DecorationRole).value<QPixmap>();
        painter->drawPixmap(QRect(at.left(), at.center().y() - kSwatchSide / 2, kSwatchSide, kSwatchSide), swatch);
        at.setLeft(at.left() + kSwatchSide + 6);
        QFont name = option.font;
        if (chosen) {
            name.setWeight(QFont::DemiBold);
        }
        const QFont detail = scaled(option.font, 0.75);
        const int nameHeight = QFontMetrics(name).height();
        const int detailHeight = QFontMetrics(detail).height();
        // Centres the two lines as one block: with heights of 16 and 12 it starts 14 above the
        // middle, and the detail follows directly below the name.
        const int top = at.center().y() - (nameHeight + detailHeight) / 2;
        painter->setFont(name);
        painter->setPen(option.palette.color(QPalette::Text));
        const QString nameText = index.data(Qt::DisplayRole).toString();
        painter->drawText(QRect(at.left(), top, at.width(), nameHeight), Qt::AlignLeft | Qt::AlignVCenter, nameText);
        painter->setFont(detail);
        painter->setPen(index.data(kWarnRole).toBool() ? kOrange : option.palette.color(QPalette::PlaceholderText));
        const QString detailText = index.data(kDetailRole).toString();
        painter->drawText(QRect(at.left(), top + nameHeight, at.width(), detailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          detailText);
        // The sign stands 6 pixels after the longer of the two lines, so neither can run into it.
        if (index.data(kRestrictRole).toBool()) {
            const int after = std::max(QFontMetrics(name).horizontalAdvance(nameText),
                                       QFontMetrics(detail).horizontalAdvance(detailText));
            painter->setFont(option.font);
            painter->setPen(kOrange);
            painter->drawText(QRect(at.left() + after + 6, at.top(), 20, at.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              QStringLiteral("\u2298"));
        }
    }
};

}  // namespace

// Takes the best picture there is: the thumbnail, else the texture's plain colour, else a
// translucent grey. An unknown or empty name ends at the grey, so callers get a square of the
// asked size in each case. The clip rounds the corners of all three.
QPixmap texturePixmap(const EditorModel& model, const std::string& name, int side) {
    QPixmap square(side, side);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 3, 3);
    painter.setClipPath(clip);
    auto thumbnail = model.textureSwatches().find(name);
    // QImage reads straight from these bytes, size rows of size * 4, without knowing how many
    // there are. Data of another length is therefore passed over and the colour is used.
    if (thumbnail != model.textureSwatches().end() &&
        thumbnail->second.rgbx.size() == qor_app::TextureSwatch::kByteCount) {
        const int size = qor_app::TextureSwatch::kSize;
        // The image doesn't copy the bytes, so it is drawn at once, while the thumbnail is still
        // in the model.
        QImage image(reinterpret_cast<const uchar*>(thumbnail->second.rgbx.data()), size, size, size * 4,
                     QImage::Format_RGBX8888);
        painter.drawImage(QRectF(0, 0, side, side), image);
        return square;
    }
    const TerrainTextureItem* item = textureNamed(model.terrainTextures(), name);
    // A negative colour means there is none. Otherwise the bytes are red, green and blue from the
    // top: 0x804020 gives 128, 64 and 32.
    if (item != nullptr && item->color >= 0) {
        painter.fillRect(QRectF(0, 0, side, side),
                         QColor((item->color >> 16) & 0xff, (item->color >> 8) & 0xff, item->color & 0xff));
    } else {
        painter.fillRect(QRectF(0, 0, side, side), QColor(128, 128, 128, 77));
    }
    return square;
}

TexturePalette::TexturePalette(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("textures.paletteView"));
    setFixedSize(400, 460);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Textures by Class"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(title);
    // Adds the mark at the end of the header, so the order of the calls is the order from left to
    // right. Each mark has to follow the label it explains.
    auto help = [this, header](const char* id, const char* term) {
        auto* mark = new HelpMark(QString::fromLatin1(id), this);
        mark->setHelp(fromStd(terrainHelp(model_.editorTerms(), term)));
        header->addWidget(mark);
    };
    help("textures.help.class", "texture_class");
    header->addStretch(1);
    header->addWidget(noSign(this));
    header->addWidget(smallText(QStringLiteral("RestrictConstruction"), this, 0.75));
    help("textures.help.restrictConstruction", "restrict_construction");
    QLabel* blend = smallText(QStringLiteral("BlendEdges"), this, 0.75);
    blend->setForegroundRole(QPalette::PlaceholderText);
    header->addWidget(blend);
    help("textures.help.blendEdges", "blend_edges");
    stack->addLayout(header);
    stack->addWidget(new TextureUsageLine(model_, this));
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    stack->addWidget(divider);

    // One RowHelp serves the whole list, since the help marks in the rows are painted cells and
    // not widgets.
    rowHelp_ = new RowHelp(this);
    rows_ = new TexturePaletteModel(model_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("textures.classes"));
    // Comes before the column settings below: the header has no sections to set up until the view
    // has a model with columns.
    list_->setModel(rows_);
    list_->setItemDelegate(new PaletteDelegate(list_));
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setIndentation(18);
    // Stops the user from opening folders through the view itself. clicked() does it by way of
    // openClasses_, and setExpanded() still works from code.
    list_->setItemsExpandable(false);
    list_->setExpandsOnDoubleClick(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Always on, so that opening a folder doesn't bring in the bar and narrow the stretched first
    // column.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list_->header()->resizeSection(1, kHelpColumnWidth);
    list_->viewport()->setBackgroundRole(QPalette::Window);
    stack->addWidget(list_, 1);
    connect(list_, &QTreeView::clicked, this, &TexturePalette::clicked);
    // A quick second click on a folder is a double click to the view: it toggles again.
    connect(list_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only folders need this. For a texture or a help mark the first click has already done
        // the work.
        if (index.data(kKindRole).toInt() == kFolder) {
            clicked(index);
        }
    });

    for (auto signal : {&EditorModel::terrainTexturesChanged, &EditorModel::textureSwatchesChanged,
                        &EditorModel::mapEditorChanged, &EditorModel::textureUsageChanged,
                        &EditorModel::editorTermsChanged}) {
        connect(&model_, signal, this, &TexturePalette::refill);
    }
    refill();
}

// Without a reset the view has kept its state, and there is nothing to restore. After one, the
// folders are opened first, as a texture in a closed folder has no place to scroll to.
void TexturePalette::refill() {
    const ListPlace place = ListPlace::of(list_, kKeyRole);
    if (rows_->refill()) {
        showOpenClasses();
        place.restore(list_, [this](const QString& key) { return rows_->byKey(key); });
    }
}

// Brings every folder in line with openClasses_, and also renews the spanning of both columns,
// which a reset clears as well. A class that has vanished stays in the set, so its folder is open
// again if the class returns.
void TexturePalette::showOpenClasses() {
    for (int g = 0; g < rows_->rowCount(); ++g) {
        const QModelIndex folder = rows_->index(g, 0);
        list_->setFirstColumnSpanned(g, QModelIndex(), true);
        list_->setExpanded(folder, openClasses_.count(folder.data(kNameRole).toString().toStdString()) != 0);
    }
}

// Finds a cell by its accessibility identifier among the rows that are laid out. Textures in a
// closed folder are passed over, while a row merely scrolled out of sight still counts. An unknown
// identifier gives an invalid index.
QModelIndex TexturePalette::shownCell(const QString& identifier) const {
    constexpr int kId = accessibility::kAccessibilityIdentifierRole;
    for (int g = 0; g < rows_->rowCount(); ++g) {
        const QModelIndex folder = rows_->index(g, 0);
        if (folder.data(kId).toString() == identifier) {
            return folder;
        }
        for (int t = 0; list_->isExpanded(folder) && t < rows_->rowCount(folder); ++t) {
            for (int c = 0; c < rows_->columnCount(folder); ++c) {
                const QModelIndex cell = rows_->index(t, c, folder);
                if (cell.data(kId).toString() == identifier) {
                    return cell;
                }
            }
        }
    }
    return {};
}

void TexturePalette::toggleClass(const std::string& name) {
    // erase() returns how many names it removed: 0 means the folder was closed, so the name is
    // added and the folder opens.
    if (!openClasses_.erase(name)) {
        openClasses_.insert(name);
    }
    showOpenClasses();
}

void TexturePalette::clicked(const QModelIndex& index) {
    switch (index.data(kKindRole).toInt()) {
    case kFolder:
        toggleClass(index.data(kNameRole).toString().toStdString());
        break;
    case kTexture:
        // A texture that can't be painted lacks the enabled flag from flags(), and a click on it
        // does nothing.
        if (index.flags() & Qt::ItemIsEnabled) {
            emit chosen(index.data(kNameRole).toString().toStdString());
        }
        break;
    default: {
        // visualRect() is relative to the viewport and follows the scrolling, so it is mapped to
        // the screen from there and not from the list. The description handed over is the text of
        // helpOf(), with any refusal at its end.
        const QRect cell = list_->visualRect(index);
        rowHelp_->toggle(index.data(accessibility::kAccessibilityIdentifierRole).toString(),
                         index.data(Qt::AccessibleDescriptionRole).toString(),
                         QRect(list_->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    }
    }
}

HelpPopover* TexturePalette::rowHelp() const { return rowHelp_->popover(); }

void TexturePalette::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first showing scrolls to the chosen texture; later ones leave the list where the
    // user had it.
    if (!revealed_) {
        revealed_ = true;
        revealChosen();
    }
}

// Does nothing when the chosen name isn't among the textures. The folder is opened through
// openClasses_, so it stays open across a later refill().
void TexturePalette::revealChosen() {
    const std::string chosen = model_.mapEditor().texture;
    const TerrainTextureItem* item = textureNamed(model_.terrainTextures(), chosen);
    if (item == nullptr) {
        return;
    }
    openClasses_.insert(item->terrainClass);
    showOpenClasses();
    // After the opened folder has been laid out.
    QTimer::singleShot(0, this, [this, chosen] {
        // Looked up by name at this point, since a reset in the meantime would have made an index
        // taken earlier invalid. A texture that has gone by then is simply not scrolled to.
        const QModelIndex row = rows_->textureIndex(chosen);
        if (row.isValid()) {
            list_->scrollTo(row, QAbstractItemView::PositionAtCenter);
        }
    });
}

}  // namespace qor_app
