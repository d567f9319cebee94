#include "main/mapscreen/texture_palette.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/placement_values.h"
#include "main/mapscreen/texture_usage_line.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

const QColor kOrange(255, 149, 0);

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QLabel* smallText(const QString& text, QWidget* parent, qreal scale = 0.85) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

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

// One texture: the row button (swatch, name, what it is) and its help mark.
QWidget* paletteRow(EditorModel& model, const TerrainTextureItem& texture, bool chosen,
                    const std::string* refusal, TexturePalette* palette, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 0, 0, 0);
    line->setSpacing(6);
    bool paintable = texture.available && !texture.blendEdges;

    auto* button = new QPushButton(row);
    button->setObjectName(QStringLiteral("textures.item.") + fromStd(texture.name));
    button->setFlat(true);
    button->setAccessibleName(fromStd(texture.name));
    button->setEnabled(paintable);
    button->setToolTip(refusal != nullptr ? fromStd(*refusal) : QString());
    if (chosen) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: rgba(0, 122, 255, 46); border-radius: 5px; }"));
    }
    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(3, 3, 3, 3);
    content->setSpacing(6);
    auto* swatch = new QLabel(button);
    swatch->setObjectName(QStringLiteral("textures.swatch.") + fromStd(texture.name));
    swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap picture = texturePixmap(model, texture.name, 28);
    if (chosen) {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(row->palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(1, 1, 26, 26), 3, 3);
    }
    swatch->setPixmap(picture);
    swatch->setFixedSize(28, 28);
    content->addWidget(swatch);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(fromStd(texture.name), button);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (chosen) {
        QFont bold = name->font();
        bold.setWeight(QFont::DemiBold);
        name->setFont(bold);
    }
    texts->addWidget(name);
    QLabel* detail = nullptr;
    if (refusal != nullptr && paintable) {
        detail = smallText(QStringLiteral("doesn't fit the map's terrain texture now"), button, 0.75);
        QPalette colours = detail->palette();
        colours.setColor(QPalette::WindowText, kOrange);
        detail->setPalette(colours);
    } else {
        QString what = texture.blendEdges  ? QStringLiteral("BlendEdges")
                       : texture.available ? fromStd(texture.texture)
                                           : QStringLiteral("no image in the game");
        detail = smallText(what, button, 0.75);
        detail->setForegroundRole(QPalette::PlaceholderText);
    }
    detail->setObjectName(QStringLiteral("textures.detail.") + fromStd(texture.name));
    texts->addWidget(detail);
    content->addLayout(texts);
    if (texture.restrictConstruction) {
        QLabel* sign = noSign(button);
        sign->setToolTip(QStringLiteral("RestrictConstruction"));
        content->addWidget(sign);
    }
    content->addStretch(1);
    button->setMinimumHeight(content->sizeHint().height());
    if (!paintable || refusal != nullptr) {
        auto* dim = new QGraphicsOpacityEffect(button);
        dim->setOpacity(0.45);
        button->setGraphicsEffect(dim);
    }
    QObject::connect(button, &QPushButton::clicked, palette,
                     [palette, textureName = texture.name] { emit palette->chosen(textureName); });
    line->addWidget(button, 1);

    auto* help = new HelpMark(QStringLiteral("textures.help.") + fromStd(texture.name), row);
    std::string text = texture.help;
    if (refusal != nullptr) {
        text += "\n\n" + *refusal;
    }
    help->setHelp(fromStd(text));
    line->addWidget(help);
    return row;
}

}  // namespace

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
    if (thumbnail != model.textureSwatches().end() &&
        thumbnail->second.rgbx.size() == qor_app::TextureSwatch::kByteCount) {
        const int size = qor_app::TextureSwatch::kSize;
        QImage image(reinterpret_cast<const uchar*>(thumbnail->second.rgbx.data()), size, size, size * 4,
                     QImage::Format_RGBX8888);
        painter.drawImage(QRectF(0, 0, side, side), image);
        return square;
    }
    const TerrainTextureItem* item = textureNamed(model.terrainTextures(), name);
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

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("textures.classes"));
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll_);
    rows_ = new QVBoxLayout(list_);
    rows_->setContentsMargins(0, 0, 6, 0);
    rows_->setSpacing(2);
    scroll_->setWidget(list_);
    stack->addWidget(scroll_, 1);

    for (auto signal : {&EditorModel::terrainTexturesChanged, &EditorModel::textureSwatchesChanged,
                        &EditorModel::mapEditorChanged, &EditorModel::textureUsageChanged,
                        &EditorModel::editorTermsChanged}) {
        connect(&model_, signal, this, &TexturePalette::rebuild);
    }
    rebuild();
}

void TexturePalette::toggleClass(const std::string& name) {
    if (!openClasses_.erase(name)) {
        openClasses_.insert(name);
    }
    rebuild();
}

void TexturePalette::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!revealed_) {
        revealed_ = true;
        revealChosen();
    }
}

void TexturePalette::revealChosen() {
    const std::string chosen = model_.mapEditor().texture;
    const TerrainTextureItem* item = textureNamed(model_.terrainTextures(), chosen);
    if (item == nullptr) {
        return;
    }
    openClasses_.insert(item->terrainClass);
    rebuild();
    // After the opened folder has been laid out.
    QTimer::singleShot(0, this, [this, chosen] {
        auto row = rowWidgets_.find(chosen);
        if (row != rowWidgets_.end()) {
            list_->adjustSize();
            scroll_->ensureWidgetVisible(row->second, 0, scroll_->viewport()->height() / 2);
        }
    });
}

void TexturePalette::rebuild() {
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    rowWidgets_.clear();
    const MapEditorState& editor = model_.mapEditor();
    const auto& refusals = model_.textureUsage().refusals;
    for (const auto& [className, textures] : textureClassGroups(model_.terrainTextures())) {
        bool open = openClasses_.count(className) != 0;
        auto* folder = new QPushButton(list_);
        folder->setObjectName(QStringLiteral("textures.class.") + fromStd(className));
        folder->setFlat(true);
        auto* label = new QHBoxLayout(folder);
        label->setContentsMargins(2, 2, 2, 2);
        label->setSpacing(4);
        QLabel* chevron = smallText(open ? QStringLiteral("\u25be") : QStringLiteral("\u25b8"), folder, 1.0);
        chevron->setFixedWidth(12);
        label->addWidget(chevron);
        auto* icon = new QLabel(folder);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(14, 14));
        label->addWidget(icon);
        QLabel* name =
            smallText(className.empty() ? QStringLiteral("(no Class)") : fromStd(className), folder, 1.0);
        QFont medium = name->font();
        medium.setWeight(QFont::Medium);
        name->setFont(medium);
        label->addWidget(name);
        QLabel* count = smallText(QString::number(static_cast<int>(textures.size())), folder, 1.0);
        count->setObjectName(QStringLiteral("textures.classCount.") + fromStd(className));
        count->setForegroundRole(QPalette::PlaceholderText);
        label->addWidget(count);
        label->addStretch(1);
        folder->setMinimumHeight(label->sizeHint().height());
        folder->setAccessibleName(name->text() + QLatin1Char(' ') + count->text());
        connect(folder, &QPushButton::clicked, this,
                [this, className = className] { toggleClass(className); });
        rows_->addWidget(folder);
        if (!open) {
            continue;
        }
        for (const TerrainTextureItem* texture : textures) {
            auto refusal = refusals.find(texture->name);
            QWidget* row = paletteRow(model_, *texture, texture->name == editor.texture,
                                      refusal == refusals.end() ? nullptr : &refusal->second, this, list_);
            rowWidgets_.try_emplace(texture->name, row);
            rows_->addWidget(row);
        }
    }
    rows_->addStretch(1);
}

}  // namespace qor_app
