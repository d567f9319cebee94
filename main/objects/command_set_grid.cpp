/*
 * Shows an object's command set as clickable tiles and turns menu choices into editor commands.
 * Button assignments are read from the model at each refresh, while the stored item supplies the
 * object's name, its command set and the changed slots. Model signals and setItem() both lead to
 * showSlots(), which hands the values to the tiles. A click goes to openMenuOf(), whose actions
 * send a line to the model or call the owner's callbacks; they leave the tiles alone, which follow
 * when the model signals a change.
 */
#include "main/objects/command_set_grid.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QFontMetricsF>

#include <algorithm>
#include <QVBoxLayout>

#include "main/objects/caption_lines.h"
#include "main/objects/layer_badge.h"
#include "main/objects/layer_values.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

// One slot: its number over the caption of its button, on the look the
// map's changes give it.
class SlotTile : public QAbstractButton {
public:
    SlotTile(int slot, QWidget* parent) : QAbstractButton(parent), slot_(slot) {
        setObjectName(QStringLiteral("mapobj.slot.") + QString::number(slot));
        setFixedSize(50, 44);
    }

    // Hides QWidget::show(), so a caller holding a QAbstractButton pointer has to cast to SlotTile
    // first, as showSlots() does. An absent button makes the tile empty; `changed` is independent
    // of that, so an emptied slot can still count as changed.
    void show(const std::optional<std::string>& button, const QString& caption, bool changed) {
        filled_ = button.has_value();
        changed_ = changed;
        setText(caption);
        setAccessibleName(QString::number(slot_) + QLatin1Char(' ') + caption);
        setToolTip(button ? QString::fromStdString(*button) : QStringLiteral("Empty"));
        setProperty("mapPurple", changed);
        // captionLines() reads text(), so this has to come after setText().
        setProperty("captionLines", captionLines());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path. The half-pixel inset keeps the one-pixel border inside the
        // tile instead of spreading it over two pixel rows.
        QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = Qt::transparent;
        // An empty slot stays unfilled even when changed; its border alone then carries the
        // purple.
        if (filled_) {
            fill = changed_ ? mapPurple() : palette().color(QPalette::Highlight);
            fill.setAlphaF(0.12f);
        }
        QColor border = changed_ ? mapPurple() : palette().color(QPalette::PlaceholderText);
        if (!changed_) {
            border.setAlphaF(0.35f);
        }
        painter.setBrush(fill);
        painter.setPen(QPen(border, 1));
        painter.drawRoundedRect(frame, 4, 4);

        QFont numberFont = font();
        numberFont.setPixelSize(8);
        painter.setFont(numberFont);
        QColor tertiary = palette().color(QPalette::PlaceholderText);
        tertiary.setAlphaF(0.7f);
        painter.setPen(tertiary);
        QRect top(0, 1, width(), 9);
        painter.drawText(top, Qt::AlignHCenter | Qt::AlignTop, QString::number(slot_));

        const QFont captionFont = this->captionFont();
        painter.setFont(captionFont);
        QColor ink = palette().color(QPalette::ButtonText);
        if (!filled_) {
            ink = palette().color(QPalette::PlaceholderText);
            ink.setAlphaF(0.5f);
        } else if (changed_) {
            ink = mapPurple();
        }
        painter.setPen(ink);
        const QFontMetricsF metrics(captionFont);
        double y = kBody.top();
        for (const QString& line : captionLines()) {
            painter.drawText(QRectF(kBody.left(), y, kBody.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             line);
            y += metrics.height();
        }
    }

public:
    // Room for three lines under the number; names break at their word
    // boundaries and elide what does not fit (the tooltip has the name).
    QStringList captionLines() const {
        const QFontMetricsF metrics(captionFont());
        // The division rounds down: a line height of 11 gives 33 / 11 = 3 lines, a height of 12
        // gives 2. The minimum of 1 keeps a caption even when the font is taller than the body.
        const int lines = std::max(1, static_cast<int>(kBody.height() / metrics.height()));
        // The qualified name is needed because this member hides the free function of the same
        // name.
        return qor_app::captionLines(text(), metrics, kBody.width(), lines);
    }

private:
    // Tied to the fixed 50 x 44 tile: the body ends at x 48 and y 43, inside the border, and
    // starts below the slot number, which ends at y 10.
    static constexpr QRectF kBody{2, 10, 46, 33};

    // Shared by measuring and painting. With different fonts, lines broken to fit could overflow
    // when drawn.
    QFont captionFont() const {
        QFont f = font();
        f.setPixelSize(9);
        return f;
    }

    int slot_;
    bool filled_ = false;
    bool changed_ = false;
};

}  // namespace

CommandSetGrid::CommandSetGrid(EditorModel& model, const ObjectItem& item, AskSheet askAbility, AskSheet askBuild,
                               QWidget* parent)
    : QWidget(parent), model_(model), item_(item), askAbility_(std::move(askAbility)),
      askBuild_(std::move(askBuild)) {
    setObjectName(QStringLiteral("mapobj.commandSetGrid"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // kShownSlots must not exceed the 14 elements of tiles_, which is indexed by slot - 1.
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        auto* tile = new SlotTile(slot, this);
        tiles_[static_cast<std::size_t>(slot - 1)] = tile;
        // Slots count from 1 but cells from 0: slot 7 lands in row 0, column 6, and slot 8 in row
        // 1, column 0.
        grid->addWidget(tile, (slot - 1) / 7, (slot - 1) % 7);
        connect(tile, &QAbstractButton::clicked, this, [this, slot] { openMenuOf(slot); });
    }
    column->addLayout(grid);
    hidden_ = new QLabel(this);
    hidden_->setTextFormat(Qt::PlainText);
    hidden_->setObjectName(QStringLiteral("mapobj.hiddenSlots"));
    hidden_->setWordWrap(true);
    QFont caption = hidden_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    hidden_->setFont(caption);
    QPalette orange = hidden_->palette();
    orange.setColor(QPalette::WindowText, text_colors::warningOrange());
    hidden_->setPalette(orange);
    column->addWidget(hidden_);
    connect(&model_, &EditorModel::commandSetsChanged, this, &CommandSetGrid::showSlots);
    connect(&model_, &EditorModel::commandButtonsChanged, this, &CommandSetGrid::showSlots);
    // Needs all the tiles and hidden_, so it comes after both are made.
    showSlots();
}

// Gives null outside 1 to kShownSlots. openMenuOf() uses the result unchecked as its anchor, so
// its callers must pass a slot within that range.
QAbstractButton* CommandSetGrid::tile(int slot) const {
    return slot >= 1 && slot <= kShownSlots ? tiles_[static_cast<std::size_t>(slot - 1)] : nullptr;
}

void CommandSetGrid::setItem(const ObjectItem& item) {
    // An equal item needs no refresh here; changes to the sets or buttons themselves arrive
    // through the model's signals.
    if (item == item_) {
        return;
    }
    item_ = item;
    showSlots();
}

void CommandSetGrid::showSlots() {
    const SlotButtons* filled = slotsOf(model_.commandSets(), item_.commandSet);
    for (int slot = 1; slot <= kShownSlots; ++slot) {
        auto button = buttonIn(filled, slot);
        // The cast holds because the constructor puts nothing but SlotTile objects into tiles_.
        static_cast<SlotTile*>(tile(slot))->show(button, slotCaption(button, model_.commandButtons()),
                                                 item_.changedSlots.contains(slot));
    }
    QString caption = hiddenSlotsCaption(filled);
    hidden_->setText(caption);
    hidden_->setVisible(!caption.isEmpty());
}

void CommandSetGrid::openMenuOf(int slot) {
    if (readOnly()) {
        return;
    }
    // Closing emits aboutToHide at once, so the old menu clears openSlot_ before the new slot is
    // recorded below.
    if (menu_) {
        menu_->close();
    }
    auto button = buttonIn(slotsOf(model_.commandSets(), item_.commandSet), slot);
    auto* menu = new QMenu(this);
    // The menu deletes itself after closing, and menu_, being a QPointer, then turns null without
    // further bookkeeping.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("mapobj.slotMenu"));
    QAction* title = menu->addAction(slotMenuTitle(slot, button));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setEnabled(false);
    // Copied into the actions, so a command names the object the menu was opened for even if
    // setItem() replaces item_ meanwhile.
    std::string name = item_.name;
    // Captures locals by reference and is used just within this call. What outlives the call is
    // the connected handler, which owns its deed.
    auto action = [&](const QString& text, const char* id, bool disabled, std::function<void()> deed) {
        QAction* entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(id));
        entry->setEnabled(!disabled);
        connect(entry, &QAction::triggered, this, [this, deed = std::move(deed)] {
            // The menu closes before the deed, so a sheet it asks for is the only window left.
            openSlot_.reset();
            if (menu_) {
                menu_->close();
            }
            deed();
        });
    };
    if (button) {
        // Moving is a swap with the neighbour. Disabling it at both ends keeps the partner within
        // the shown slots: slot 1 has no left one, the last shown slot no right one.
        action(QStringLiteral("Move Left"), "mapobj.slotAction.left", slot == 1, [this, name, slot] {
            model_.send(editorCommand("mapobj.swap", {name, commandInteger(slot), commandInteger(slot - 1)}));
        });
        action(QStringLiteral("Move Right"), "mapobj.slotAction.right", slot == kShownSlots, [this, name, slot] {
            model_.send(editorCommand("mapobj.swap", {name, commandInteger(slot), commandInteger(slot + 1)}));
        });
        // Sends the object and the slot without a button name.
        action(QStringLiteral("Empty Slot"), "mapobj.slotAction.empty", false,
               [this, name, slot] { model_.send(editorCommand("mapobj.button", {name, commandInteger(slot)})); });
        menu->addSeparator();
    }
    action(QStringLiteral("Ability from Another Object\u2026"), "mapobj.slotAction.ability", false,
           [this, slot] { askAbility_(slot); });
    action(QStringLiteral("Build Unit\u2026"), "mapobj.slotAction.build", false, [this, slot] { askBuild_(slot); });
    // Guards against an earlier menu hiding late: it may clear its own slot, but not that of a
    // newer menu.
    connect(menu, &QMenu::aboutToHide, this, [this, slot] {
        if (openSlot_ == slot) {
            openSlot_.reset();
        }
    });
    menu_ = menu;
    openSlot_ = slot;
    QWidget* anchor = tile(slot);
    // popup() returns at once, unlike exec(), so menu_ and openSlot_ are set beforehand and reset
    // by the handlers above. The menu opens at the tile's lower left corner.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

}  // namespace qor_app
