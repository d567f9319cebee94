/*
 * Builds the test-play buttons and the popup form of play settings, and turns the published play
 * state into picker items and status text. An edit in the form goes to EditorModel as a command
 * line; the answer comes back through playChanged, on which refresh redraws the form from
 * model_.play(). The toolbar redraws on that signal too, and on mapStateChanged. It owns the form
 * as a child and keeps the Play Settings button's check in step with the form's visibility, which
 * it follows through hidden(). Redrawing must not send commands itself, so values set by code are
 * kept away from the handlers.
 */
#include "main/mapscreen/play_controls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <map>

#include "main/mapscreen/commit_field.h"
#include "main/mapscreen/popover_placement.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/shortcut_text.h"
#include "main/shell/window_modal.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

struct Difficulty {
    const char* title;
    const char* value;
};
// A segment's button id is its index here, and the loops over the segments count to 3, so an entry
// added or removed has to be matched there. The second text is both the command's argument and
// what refresh compares with the published difficulty.
constexpr Difficulty kDifficulties[] = {{"Easy", "easy"}, {"Medium", "medium"}, {"Hard", "hard"}};

// Fills a picker and selects the item of `shown`; a value no item holds
// (a faction the game no longer lists) is shown as one more item.
void fill(QComboBox* box, const std::vector<PickerItem>& items, const std::string& shown) {
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from reaching listeners as changes.
    QSignalBlocker quiet(box);
    box->clear();
    int selected = -1;
    for (const PickerItem& item : items) {
        // The first item with the value wins. The count before addItem is the index the item is
        // about to get: with "Random" already in the box, the next match gets 1.
        if (selected < 0 && item.value == shown) {
            selected = box->count();
        }
        box->addItem(fromStd(item.label), fromStd(item.value));
    }
    if (selected < 0 && !shown.empty()) {
        selected = box->count();
        box->addItem(fromStd(shown), fromStd(shown));
    }
    // When `shown` is empty and no item has an empty value, the index is still -1 and the box
    // shows no choice.
    box->setCurrentIndex(selected);
}

}  // namespace

// The label is what the user reads, the name is the value sent and compared with the published
// colour. With entries Red at 0, Blue at 1 and Red at 2, the map holds Red 0 and Blue 1, so the
// second Red (2 against 0) is dropped.
std::vector<PickerItem> playColorItems(const std::vector<PlayerColorItem>& colors) {
    // A name is offered by its first entry; a later entry of the same name
    // stays only when it stands at that same place in the game's list.
    std::map<std::string, int> firstIndex;
    for (const PlayerColorItem& color : colors) {
        // try_emplace leaves an existing entry alone, which is what makes the first index of a
        // name stick; plain assignment would keep the last.
        firstIndex.try_emplace(color.name, color.index);
    }
    std::vector<PickerItem> items;
    for (const PlayerColorItem& color : colors) {
        if (firstIndex.at(color.name) == color.index) {
            items.push_back({color.label(), color.name});
        }
    }
    return items;
}

// The values are the positions as text, because refresh finds the published start position by
// comparing it as commandInteger text.
std::vector<PickerItem> playStartItems() {
    std::vector<PickerItem> items{{"Random", "0"}};
    for (int position = 1; position <= 8; ++position) {
        items.push_back({commandInteger(position), commandInteger(position)});
    }
    return items;
}

std::string playRunText(const PlayState& play) {
    if (play.state == "running") {
        return "Running (process " + commandInteger(play.pid) + ")";
    }
    if (play.state == "exited") {
        return "Ended (exit code " + commandInteger(play.exitCode) + ")";
    }
    if (play.state == "error") {
        return "Not started";
    }
    // Any other state falls through to here, and the run count alone tells a game that was stopped
    // from a map never played.
    return play.runs > 0 ? "Stopped" : "Not played yet";
}

// As a Qt::Popup the form is a window of its own that closes on a click outside it, though the
// parent still owns it. The widgets are all made before the first refresh at the end, since
// refresh writes to every one of them.
PlaySettingsView::PlaySettingsView(EditorModel& model, QWidget* parent)
    : QFrame(parent, Qt::Popup), model_(model) {
    setObjectName(QStringLiteral("play.settings"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(440);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(12, 12, 12, 12);

    faction_ = picker("Faction", "play.faction", "play.faction");
    form->addRow(QStringLiteral("Faction"), faction_);
    color_ = picker("Color", "play.color", "play.color");
    form->addRow(QStringLiteral("Color"), color_);
    start_ = picker("Start position", "play.start", "play.start");
    form->addRow(QStringLiteral("Start position"), start_);

    ai_ = new QSpinBox(this);
    ai_->setObjectName(QStringLiteral("play.ai"));
    ai_->setAccessibleName(QStringLiteral("AI opponents"));
    ai_->setRange(0, 7);
    // valueChanged also fires for setValue, so the published count is put back under a blocker;
    // otherwise the handler would run again and send the old count. With 2 published and a step up
    // to 3, the box returns to 2 and "play.ai" is sent with 3; the box then takes whatever count
    // is published next. The inner scope lifts the blocker before the command goes out.
    connect(ai_, &QSpinBox::valueChanged, this, [this](int count) {
        {
            QSignalBlocker quiet(ai_);
            ai_->setValue(model_.play().aiCount);
        }
        send("play.ai", commandInteger(count));
    });
    form->addRow(QStringLiteral("AI opponents"), ai_);

    auto* levels = new QWidget(this);
    levels->setObjectName(QStringLiteral("play.difficulty"));
    levels->setAccessibleName(QStringLiteral("AI difficulty"));
    auto* segments = new QHBoxLayout(levels);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    difficulty_ = new QButtonGroup(levels);
    for (int i = 0; i < 3; ++i) {
        auto* segment = new QToolButton(levels);
        segment->setText(QString::fromLatin1(kDifficulties[i].title));
        segment->setObjectName(QStringLiteral("play.difficulty.") +
                               QString::fromLatin1(kDifficulties[i].value));
        segment->setCheckable(true);
        text_colors::markSelection(segment);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The id given here comes back in idClicked and indexes kDifficulties.
        difficulty_->addButton(segment, i);
        segments->addWidget(segment);
    }
    // idClicked comes from the user's click and not from setChecked, so refresh can move the check
    // without sending. The click has already checked the new segment; refresh returns to the
    // published one before the command is sent.
    connect(difficulty_, &QButtonGroup::idClicked, this, [this](int id) {
        refresh();
        send("play.difficulty", kDifficulties[id].value);
    });
    form->addRow(QStringLiteral("AI difficulty"), levels);

    // The field's settle callback travels with the command as its completion callback, so the
    // field hears the outcome of its own edit.
    app_ = new CommitField(
        QStringLiteral("Game app"), QStringLiteral("play.app"),
        [this](const std::string& text, CommitField::Settle settle) {
            send("play.app", text, std::move(settle));
        },
        this);
    app_->setFixedWidth(260);
    form->addRow(QStringLiteral("Game app"), app_);

    auto* appButtons = new QWidget(this);
    auto* appLine = new QHBoxLayout(appButtons);
    appLine->setContentsMargins(0, 0, 0, 0);
    auto* choose = new QPushButton(QStringLiteral("Choose…"), appButtons);
    choose->setObjectName(QStringLiteral("play.choose"));
    connect(choose, &QPushButton::clicked, this, [this] {
        // An open popup holds mouse and keyboard input, so it is closed before the file panel
        // opens. The view is hidden, not destroyed, and can still send the path when the panel
        // returns one.
        hide();
        QFileDialog* panel = window_modal::filePanel(QStringLiteral("Choose the game app (QOR.app)"));
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
        window_modal::openPanel(panel, this,
                                [this](const QString& path) { send("play.app", path.toStdString()); });
    });
    appLine->addWidget(choose);
    default_ = new QPushButton(QStringLiteral("Default"), appButtons);
    default_->setObjectName(QStringLiteral("play.default"));
    connect(default_, &QPushButton::clicked, this, [this] { send("play.app", ""); });
    appLine->addWidget(default_);
    appLine->addStretch(1);
    form->addRow(appButtons);

    // The captions use the placeholder role for their quiet colour; refresh relies on that when it
    // recolours the message. Plain text keeps a path or message with angle brackets from being
    // read as markup.
    auto caption = [this](const char* name, qreal scale) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * scale);
        label->setFont(font);
        label->setForegroundRole(QPalette::PlaceholderText);
        return label;
    };
    resolved_ = caption("play.resolved", 0.85);
    form->addRow(resolved_);
    state_ = caption("play.state", 0.85);
    form->addRow(state_);
    message_ = caption("play.message", 0.85);
    form->addRow(message_);
    log_ = caption("play.log", 0.75);
    form->addRow(log_);

    // The faction and colour lists can change apart from the play state, and each change refills
    // the pickers, so an item for an unlisted value gives way to the real one once it is listed.
    for (auto signal :
         {&EditorModel::playChanged, &EditorModel::factionsChanged, &EditorModel::playerColorsChanged}) {
        connect(&model_, signal, this, &PlaySettingsView::refresh);
    }
    refresh();
}

// Every way of closing ends in this event, so the toolbar needs no separate notice for a click
// outside, the Choose button or its own hide call.
void PlaySettingsView::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit hidden();
}

// The handler keeps the `word` pointer for the life of the box, so callers must pass a string that
// lives that long, such as a literal.
QComboBox* PlaySettingsView::picker(const char* label, const char* id, const char* word) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(id));
    box->setAccessibleName(QString::fromLatin1(label));
    // activated is emitted for a user's choice, not for setCurrentIndex. The value is read before
    // refresh, because refresh clears and refills the box and `index` belongs to the old items.
    connect(box, &QComboBox::activated, this, [this, box, word](int index) {
        std::string chosen = box->itemData(index).toString().toStdString();
        refresh();
        send(word, chosen);
    });
    return box;
}

// The single way out for the form's settings: one word with one argument, put into a command line
// by editorCommand.
void PlaySettingsView::send(const char* word, const std::string& value,
                            std::function<void(const std::string&)> done) {
    model_.send(editorCommand(word, {value}), std::move(done));
}

// Rewrites every control from the published state, never from what the controls hold. That is why
// the handlers can call it to undo an edit on screen before they send it.
void PlaySettingsView::refresh() {
    const PlayState& play = model_.play();
    std::vector<PickerItem> factions{{"Random", "Random"}};
    for (const FactionItem& faction : model_.factions()) {
        factions.push_back({faction.name, faction.name});
    }
    fill(faction_, factions, play.faction);
    std::vector<PickerItem> colors{{"Random", "Random"}};
    for (PickerItem& item : playColorItems(model_.playerColors())) {
        colors.push_back(std::move(item));
    }
    fill(color_, colors, play.color);
    fill(start_, playStartItems(), commandInteger(play.startPosition));
    {
        // Without the blocker a newly published count would trigger the spin box's handler and be
        // sent back as a command.
        QSignalBlocker quiet(ai_);
        ai_->setValue(play.aiCount);
    }
    for (int i = 0; i < 3; ++i) {
        // The button group is exclusive, so checking the published segment unchecks the clicked
        // one: with "easy" published and Hard clicked, the pass at 0 checks Easy and thereby
        // releases Hard.
        difficulty_->button(i)->setChecked(play.aiDifficulty == kDifficulties[i].value);
    }
    app_->setValue(fromStd(play.app));
    default_->setEnabled(!play.app.empty());
    resolved_->setText(QStringLiteral("Starts: ") + (play.appResolved.empty()
                                                         ? QStringLiteral("choose the game program")
                                                         : fromStd(play.appResolved)));
    state_->setText(fromStd(playRunText(play)));
    message_->setVisible(!play.message.empty());
    message_->setText(fromStd(play.message));
    // Starting from the view's own palette each time drops the red of an earlier error; only the
    // error state puts it back, in the role the caption draws with.
    QPalette palette = this->palette();
    if (play.state == "error") {
        palette.setColor(QPalette::PlaceholderText, QColor(0xd7, 0x00, 0x15));
    }
    message_->setPalette(palette);
    log_->setVisible(!play.logPath.empty());
    log_->setText(QStringLiteral("Game output: ") + fromStd(play.logPath));
}

PlayToolbar::PlayToolbar(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("toolbar.playControls"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    play_ = new QToolButton(this);
    play_->setObjectName(QStringLiteral("toolbar.play"));
    play_->setText(QStringLiteral("Play"));
    play_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    play_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    play_->setToolTip(QStringLiteral("Play the map in the game, with its unsaved edits (%1)")
                          .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_R))));
    connect(play_, &QToolButton::clicked, this, [this] { model_.playMap(); });
    line->addWidget(play_);
    stop_ = new QToolButton(this);
    stop_->setObjectName(QStringLiteral("toolbar.stopGame"));
    stop_->setText(QStringLiteral("Stop Game"));
    stop_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stop_->setToolTip(QStringLiteral("End the game a test play started"));
    connect(stop_, &QToolButton::clicked, this, [this] { model_.send("play.stop"); });
    line->addWidget(stop_);
    settingsButton_ = new QToolButton(this);
    settingsButton_->setObjectName(QStringLiteral("toolbar.playSettings"));
    settingsButton_->setText(QStringLiteral("Play Settings"));
    settingsButton_->setToolTip(QStringLiteral("Faction, color, AI opponents and the game app for Play"));
    settingsButton_->setCheckable(true);
    // The click has already toggled the button's check, so the choice goes by the form's real
    // visibility, and setSettingsShown then sets the check to match.
    connect(settingsButton_, &QToolButton::clicked, this, [this] { setSettingsShown(!settingsShown()); });
    line->addWidget(settingsButton_);

    // The form must exist before the first refresh, which asks it whether it is visible.
    settings_ = new PlaySettingsView(model_, this);
    connect(settings_, &PlaySettingsView::hidden, this, &PlayToolbar::refresh);
    connect(&model_, &EditorModel::mapStateChanged, this, &PlayToolbar::refresh);
    connect(&model_, &EditorModel::playChanged, this, &PlayToolbar::refresh);
    refresh();
}

bool PlayToolbar::settingsShown() const {
    return settings_->isVisible();
}

void PlayToolbar::setSettingsShown(bool shown) {
    if (shown) {
        // Refreshed before it is placed, because the message and log lines appear or vanish with
        // their content and so change the form's height.
        settings_->refresh();
        // Below the button, as a popover would open, and whole on the screen.
        placePopover(settings_, settingsButton_, PopoverSide::below, PopoverAlign::centre, 4);
        settings_->show();
    } else {
        settings_->hide();
    }
    // Showing the form emits no signal to the toolbar, so the check is set here; a close from
    // elsewhere reaches it through hidden() and refresh.
    settingsButton_->setChecked(shown);
}

void PlayToolbar::refresh() {
    play_->setEnabled(model_.canEditMap());
    stop_->setEnabled(model_.play().state == "running");
    settingsButton_->setChecked(settings_->isVisible());
}

// The slot must already have a layout. The controls become its child, so the returned pointer is
// for use, not for deletion.
PlayToolbar* installPlayControls(EditorModel& model, ContentView& window) {
    QWidget* slot = window.playControlsSlot();
    // The Play button itself carries "toolbar.play"; the box around it must not.
    slot->setObjectName(QStringLiteral("toolbar.playSlot"));
    auto* controls = new PlayToolbar(model, slot);
    slot->layout()->addWidget(controls);
    return controls;
}

}  // namespace qor_app
