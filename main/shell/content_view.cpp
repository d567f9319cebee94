/*
 * Builds the editor's main window: a toolbar above a stack with one page per mode, placeholder
 * frames until setScreen puts in the real screens. Mode changes from the toolbar, the model's
 * signals and the open action meet in setMode, which stores the mode, turns the page and updates
 * the segment and the sidebar action. The alert and the sheets are tied to the model both ways:
 * its state opens a dialog, and a finished dialog clears that state. The stack and the toolbar
 * have to exist before the first state is shown.
 */
#include "main/shell/content_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/sidebar_split.h"
#include "main/shell/status_text.h"
#include "main/shell/window_modal.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

// The result is at once a page's position in the stack, its slot in screenPages_ and the id of its
// mode button, so kEditorModes has to list objects before maps for the three to agree.
int indexOf(EditorMode mode) { return mode == EditorMode::maps ? 1 : 0; }

// This text serves as the stored setting, the segment's label and the end of the segment's object
// name, so changing a raw value touches all three.
QString modeText(EditorMode mode) { return QString::fromUtf8(rawValue(mode).data(), rawValue(mode).size()); }

EditorMode storedMode() {
    return editorModeOrDefault(userDefaults()->value(QString::fromLatin1(kEditorModeKey)).toString().toStdString());
}

// An empty frame that holds a mode's place until its screen is built.
QWidget* emptyScreen(EditorMode mode) {
    auto* frame = new QFrame;
    frame->setObjectName(mode == EditorMode::maps ? QStringLiteral("maps.screen") : QStringLiteral("objects.screen"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFocusPolicy(Qt::StrongFocus);
    return frame;
}

// A window outline with its leading column filled: the platform's sidebar symbol.
QIcon sidebarIcon(const QColor& ink) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2.5));
    painter.drawRoundedRect(QRectF(3, 6, 26, 20), 4, 4);
    painter.fillRect(QRectF(5, 8, 8, 16), ink);
    painter.end();
    return QIcon(picture);
}

QWidget* spacer() {
    auto* space = new QWidget;
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return space;
}

}  // namespace

ContentView::ContentView(EditorModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setObjectName(QStringLiteral("window"));
    setWindowTitle(QStringLiteral("QOR Editor"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(1280, 800);

    screens_ = new QStackedWidget(this);
    screens_->setObjectName(QStringLiteral("screens"));
    for (EditorMode mode : kEditorModes) {
        screenPages_[indexOf(mode)] = emptyScreen(mode);
        screens_->addWidget(screenPages_[indexOf(mode)]);
    }
    setCentralWidget(screens_);
    buildToolbar();

    connect(&model_, &EditorModel::statusChanged, this, &ContentView::showStatus);
    connect(&model_, &EditorModel::coreErrorChanged, this, &ContentView::showCoreError);
    connect(&model_, &EditorModel::externalMapOpensChanged, this, [this] { setMode(EditorMode::maps); });
    connect(&model_, &EditorModel::newMapsMadeChanged, this, [this] { setMode(EditorMode::maps); });
    connect(&model_, &EditorModel::saveSheetShownChanged, this, [this] { followSheetFlag(MapSheet::save); });
    connect(&model_, &EditorModel::newMapSheetShownChanged, this, [this] { followSheetFlag(MapSheet::newMap); });
    connect(&model_, &EditorModel::mapPropertiesShownChanged, this,
            [this] { followSheetFlag(MapSheet::mapProperties); });

    // mode_ is set before the segment is checked: checking runs setMode through idToggled, which
    // then finds no change and emits no modeChanged during construction.
    mode_ = storedMode();
    screens_->setCurrentIndex(indexOf(mode_));
    modeButtons_->button(indexOf(mode_))->setChecked(true);
    // The signals report later changes, so the status and error the model already has are shown
    // once by hand. Sheets wait for their factories.
    showStatus();
    showCoreError();
}

void ContentView::buildToolbar() {
    auto* bar = new QToolBar(QStringLiteral("Toolbar"), this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // With the view action off and the context menu prevented, the toolbar cannot be hidden from a
    // menu.
    bar->toggleViewAction()->setEnabled(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, bar);

    // The sidebar button leads the toolbar, above the sidebar it hides.
    sidebar_ = new QAction(QStringLiteral("Hide Sidebar"), this);
    sidebar_->setObjectName(QStringLiteral("menu.toggleSidebar"));
    // Control-Command-S of the Mac, Ctrl standing in for Command.
    sidebar_->setShortcut(QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S));
    sidebar_->setShortcutContext(Qt::WindowShortcut);
    sidebar_->setIcon(sidebarIcon(palette().color(QPalette::ButtonText)));
    connect(sidebar_, &QAction::triggered, this, &ContentView::toggleSidebar);
    addAction(sidebar_);
    sidebarButton_ = new QToolButton(bar);
    sidebarButton_->setObjectName(QStringLiteral("toolbar.toggleSidebar"));
    // The button takes its text, icon and enabled state from the action, so showSidebarState
    // updates the action alone.
    sidebarButton_->setDefaultAction(sidebar_);
    sidebarButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sidebarButton_->setAutoRaise(true);
    bar->addWidget(sidebarButton_);

    folders_ = new QToolButton(bar);
    folders_->setObjectName(QStringLiteral("toolbar.gameFolders"));
    folders_->setText(QStringLiteral("Game Folders"));
    folders_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    folders_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    folders_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(folders_);
    menu->setObjectName(QStringLiteral("toolbar.gameFolders.menu"));
    QAction* zeroHour = menu->addAction(QStringLiteral("Zero Hour Folder…"));
    zeroHour->setObjectName(QStringLiteral("toolbar.gameFolders.zeroHour"));
    connect(zeroHour, &QAction::triggered, &model_, [this] { model_.chooseGameFolder(); });
    QAction* base = menu->addAction(QStringLiteral("Base Generals Folder…"));
    base->setObjectName(QStringLiteral("toolbar.gameFolders.base"));
    connect(base, &QAction::triggered, &model_, [this] { model_.chooseBaseGameFolder(); });
    menu->addSeparator();
    openMapFile_ = menu->addAction(QStringLiteral("Open Map File…"));
    openMapFile_->setObjectName(QStringLiteral("toolbar.gameFolders.openMap"));
    connect(openMapFile_, &QAction::triggered, this, [this] {
        // The maps screen shows before the panel, so the map opens where it is seen.
        setMode(EditorMode::maps);
        model_.chooseMapFile();
    });
    folders_->setMenu(menu);
    bar->addWidget(folders_);

    bar->addWidget(spacer());

    auto* modes = new QWidget(bar);
    modes->setObjectName(QStringLiteral("toolbar.mode"));
    modes->setAccessibleName(QStringLiteral("Mode"));
    auto* modeLayout = new QHBoxLayout(modes);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(0);
    modeButtons_ = new QButtonGroup(modes);
    modeButtons_->setExclusive(true);
    for (EditorMode mode : kEditorModes) {
        auto* segment = new QToolButton(modes);
        segment->setObjectName(QStringLiteral("toolbar.mode.") + modeText(mode));
        segment->setText(modeText(mode));
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setMinimumWidth(72);
        text_colors::markSelection(segment);
        modeButtons_->addButton(segment, indexOf(mode));
        modeLayout->addWidget(segment);
    }
    // Toggled, not clicked: assistive tools toggle a checkable segment
    // without a click.
    connect(modeButtons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change in the exclusive group toggles two buttons, one on and one off. The one going
        // off is ignored, or it would switch to the mode being left.
        if (checked) {
            setMode(id == 1 ? EditorMode::maps : EditorMode::objects);
        }
    });
    bar->addWidget(modes);

    bar->addWidget(spacer());

    status_ = new StatusText(bar);
    bar->addWidget(status_);

    playSlot_ = new QWidget(bar);
    playSlot_->setObjectName(QStringLiteral("toolbar.play"));
    auto* playLayout = new QHBoxLayout(playSlot_);
    playLayout->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(playSlot_);
}

void ContentView::setMode(EditorMode mode) {
    // Compared before mode_ is overwritten. When code switches from objects to maps, checking the
    // segment calls setMode a second time, which sees no change; the outer call then emits
    // modeChanged once, when page and segment agree.
    bool changed = mode != mode_;
    mode_ = mode;
    userDefaults()->setValue(QString::fromLatin1(kEditorModeKey), modeText(mode));
    screens_->setCurrentIndex(indexOf(mode));
    // Checking the segment comes back here through its toggle, unchanged.
    modeButtons_->button(indexOf(mode))->setChecked(true);
    showSidebarState();
    if (changed) {
        emit modeChanged(mode);
    }
}

void ContentView::setScreen(EditorMode mode, QWidget* screen) {
    QWidget*& page = screenPages_[indexOf(mode)];
    int index = indexOf(mode);
    // The new page goes in before the old one leaves, so the other mode keeps its position: when
    // maps is replaced, the stack goes from objects, old to objects, new, old and then to objects,
    // new. The stack takes over the new page and the old one is deleted here, so screen has to be
    // a different widget.
    screens_->insertWidget(index, screen);
    screens_->removeWidget(page);
    delete page;
    page = screen;
    // Inserting and removing pages can move the current index, so it is set again from mode_.
    screens_->setCurrentIndex(indexOf(mode_));
    if (QSplitter* split = sidebarSplitIn(screen)) {
        connect(split, &QSplitter::splitterMoved, this, &ContentView::showSidebarState);
    }
    showSidebarState();
}

void ContentView::toggleSidebar() {
    // Judged now, not by the action's text: the divider may have moved since.
    QSplitter* split = sidebarSplitIn(screen(mode_));
    setSidebarShown(split, !sidebarShown(split));
    showSidebarState();
}

void ContentView::showSidebarState() {
    QSplitter* split = sidebarSplitIn(screen(mode_));
    // A screen without a split disables the action, which keeps a trigger from reaching
    // toggleSidebar with a null split. The text falls back to "Hide Sidebar" then.
    sidebar_->setEnabled(split != nullptr);
    sidebar_->setText(split && !sidebarShown(split) ? QStringLiteral("Show Sidebar") : QStringLiteral("Hide Sidebar"));
}

void ContentView::closeEvent(QCloseEvent* event) {
    if (closeAnswered_ || !model_.asksToSaveChanges() || !model_.hasUnsavedChanges()) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The window stays open while the question is out. When the model runs the callback,
    // closeAnswered_ lets the second close pass the test above instead of asking again. The
    // QPointer covers a window destroyed before the answer comes.
    event->ignore();
    model_.askToSaveChanges([self = QPointer<ContentView>(this)] {
        if (self) {
            self->closeAnswered_ = true;
            self->close();
        }
    });
}

QWidget* ContentView::screen(EditorMode mode) const { return screenPages_[indexOf(mode)]; }

void ContentView::setSheetFactory(MapSheet sheet, SheetFactory factory) {
    sheetFactories_[static_cast<size_t>(sheet)] = std::move(factory);
    // A flag raised before its factory was set has opened nothing so far; following it again here
    // opens the sheet now.
    followSheetFlag(sheet);
}

void ContentView::showStatus() {
    const CoreStatus& status = model_.status();
    status_->setStatus(status);
    openMapFile_->setEnabled(status.state == "ready");
}

void ContentView::showCoreError() {
    const auto& error = model_.coreError();
    if (!error) {
        if (coreAlert_ && coreAlert_->isVisible()) {
            // Closing emits finished, which clears the error in the model. The alert is hidden by
            // then, so if that leads back here, the visibility test ends the round.
            coreAlert_->close();
        }
        return;
    }
    if (!coreAlert_) {
        coreAlert_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Editor core"), QString(),
                                     QMessageBox::Ok, this);
        coreAlert_->setObjectName(QStringLiteral("alert.editorCore"));
        coreAlert_->setWindowModality(Qt::WindowModal);
        coreAlert_->setAttribute(Qt::WA_DeleteOnClose);
        coreAlert_->button(QMessageBox::Ok)->setObjectName(QStringLiteral("alert.editorCore.ok"));
        // Any way of closing the alert counts as "OK".
        connect(coreAlert_, &QDialog::finished, &model_, [this] { model_.setCoreError(std::nullopt); });
    }
    // An alert that is already up gets the new text, so a second error does not stack another
    // alert on it.
    coreAlert_->setText(QString::fromStdString(*error));
    coreAlert_->open();
}

bool ContentView::sheetFlag(MapSheet sheet) const {
    switch (sheet) {
        case MapSheet::save:
            return model_.saveSheetShown();
        case MapSheet::newMap:
            return model_.newMapSheetShown();
        case MapSheet::mapProperties:
            return model_.mapPropertiesShown();
    }
    return false;
}

void ContentView::clearSheetFlag(MapSheet sheet) {
    switch (sheet) {
        case MapSheet::save:
            model_.setSaveSheetShown(false);
            break;
        case MapSheet::newMap:
            model_.setNewMapSheetShown(false);
            break;
        case MapSheet::mapProperties:
            model_.setMapPropertiesShown(false);
            break;
    }
}

void ContentView::followSheetFlag(MapSheet sheet) {
    auto slot = static_cast<size_t>(sheet);
    // A reference to the slot itself, so assigning the factory's result below also stores it for
    // later calls.
    QPointer<QDialog>& shown = sheets_[slot];
    if (!sheetFlag(sheet)) {
        if (shown && shown->isVisible()) {
            // Closing runs the finished handler below, which empties the slot and sets the flag to
            // false once more.
            shown->close();
        }
        return;
    }
    if (shown || !sheetFactories_[slot]) {
        return;
    }
    shown = sheetFactories_[slot](this);
    if (!shown) {
        // The factory may decline by returning null. The flag is cleared then, or the model would
        // go on reporting a sheet that is not there.
        clearSheetFlag(sheet);
        return;
    }
    // A finished sheet is deleted a turn later; a choice made before then
    // makes a new one, and only the sheet on show clears the flag.
    connect(shown, &QDialog::finished, this, [this, sheet, dialog = QPointer<QDialog>(shown)] {
        QPointer<QDialog>& current = sheets_[static_cast<size_t>(sheet)];
        if (current != dialog) {
            return;
        }
        // The slot is emptied before the flag is cleared, because the flag's change signal can
        // call followSheetFlag again, and that call should find no dialog left to close.
        current.clear();
        clearSheetFlag(sheet);
    });
    window_modal::openSheet(shown);
}

}  // namespace qor_app
