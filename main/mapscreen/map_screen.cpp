/*
 * Lays out the map screen: the pane picker, the area where the map view and its overlays share one
 * grid cell, the layer switches and the help caption. The model's signals lead to two redraws:
 * refresh decides what is visible for the map's state and the chosen pane, refreshLayerRow updates
 * the switches, the model progress and the message. Three layer switches are kept by the screen
 * and announced by a signal; passability and polygon triggers belong to the core, so their boxes
 * only ask for a change by command. The chosen pane is kept in the user settings.
 */
#include "main/mapscreen/map_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSettings>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "main/mapscreen/eliding_label.h"
#include "main/mapscreen/help_mark.h"
#include "main/mapscreen/inspector_column.h"
#include "main/mapscreen/map_loading.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/game_folders.h"
#include "main/shell/shortcut_text.h"
#include "main/shell/text_colors.h"

namespace qor_app {

namespace {

// The values index layerBoxes_, so that array needs a place for each of them.
enum LayerBox { models, markers, water, passability, polygons };

// Makes a named, empty container without margins. Its layout exists from the start, so a widget
// can be put in later through layout().
QWidget* emptySlot(const QString& name, QWidget* parent) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(name);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

QString fromStd(const std::string& text) { return QString::fromStdString(text); }

// A term that is not known gives an empty text and no error, which is also the case until the
// terms have arrived.
QString termHelp(const std::map<std::string, EditorTerm>& terms, const std::string& key) {
    auto found = terms.find(key);
    return found == terms.end() ? QString() : fromStd(found->second.help);
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// All six texts go into one arg call, which fills both places of %2 and does not search the
// inserted shortcut texts for further place marks.
const QString& MapScreen::helpCaption() {
    static const QString caption = [] {
        auto keys = [](Qt::Key key) { return shortcutText(QKeySequence(Qt::CTRL | key)); };
        QString option = modifierText(Qt::AltModifier);
        QString shift = modifierText(Qt::ShiftModifier);
        return QStringLiteral(
                   "Drag or two-finger swipe to pan, %1-drag or middle-drag to turn, pinch or mouse wheel to zoom at "
                   "the cursor, click to select, %2-click or %2-drag to add. Right-click places, "
                   "drag the selection to move it, [ ] turn it, Delete removes it, %3 %4 %5 copy, "
                   "paste, duplicate, %6 undoes. ")
                   .arg(option, shift, keys(Qt::Key_C), keys(Qt::Key_V), keys(Qt::Key_D), keys(Qt::Key_Z)) +
               QStringLiteral("\"Start N\"") + QStringLiteral(" marks start positions");
    }();
    return caption;
}

// Without a stored setting the text is empty and matches no pane. That and an unknown word both
// lead to the map pane.
MapPane MapScreen::storedPane() {
    QString stored = userDefaults()->value(QString::fromLatin1(kMapPaneKey)).toString();
    return mapPaneFromRaw(stored.toStdString()).value_or(MapPane::map);
}

MapScreen::MapScreen(EditorModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("map.screen"));
    // Read before the rows are built, because buildPaneRow checks the button of pane_.
    pane_ = storedPane();

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* column = new QWidget(this);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildPaneRow());
    // Has to exist before the inspector's area below, which becomes its child and shares its grid.
    mapArea_ = buildMapArea();
    stack->addWidget(mapArea_, 1);
    placementSlot_ = emptySlot(QStringLiteral("map.placementSlot"), column);
    stack->addWidget(placementSlot_);
    stack->addWidget(buildLayerRow());
    caption_ = new QLabel(helpCaption(), column);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setObjectName(QStringLiteral("map.helpCaption"));
    caption_->setWordWrap(true);
    caption_->setForegroundRole(QPalette::PlaceholderText);
    QFont small = caption_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption_->setFont(small);
    caption_->setContentsMargins(10, 0, 10, 4);
    stack->addWidget(caption_);
    outer->addWidget(column, 1);
    // The inspector opens over the map's right edge, so opening and closing
    // it never changes the map view's size: the ground stays under the
    // cursor between the clicks of one gesture (a road's two ends).
    inspectorArea_ = new QWidget(mapArea_);
    inspectorArea_->setObjectName(QStringLiteral("map.inspectorArea"));
    inspectorArea_->setAutoFillBackground(true);
    inspectorArea_->setBackgroundRole(QPalette::Window);
    auto* over = new QVBoxLayout(inspectorArea_);
    over->setContentsMargins(0, 0, 0, 0);
    over->addWidget(buildInspector());
    // Only a starting value, as the screen has not been given its real size yet; resizeEvent
    // corrects it.
    inspectorArea_->setFixedWidth(inspectorWidth(width()));
    // The cast relies on buildMapArea giving the area a grid layout. The inspector's area is
    // created after the area's other children, so it lies above them in the shared cell.
    static_cast<QGridLayout*>(mapArea_->layout())->addWidget(inspectorArea_, 0, 0, Qt::AlignRight);

    // Two signals are in both lists. A change in the polygon trigger editor can open the inspector
    // and also sets a layer box, and the map message is shown both over the map on an error and in
    // the layer row.
    for (auto signal : {&EditorModel::mapStateChanged, &EditorModel::mapScriptsChanged,
                        &EditorModel::mapSelectionChanged, &EditorModel::polygonTriggerEditorChanged,
                        &EditorModel::mapMessageChanged}) {
        connect(&model_, signal, this, &MapScreen::refresh);
    }
    for (auto signal : {&EditorModel::mapEditorChanged, &EditorModel::polygonTriggerEditorChanged,
                        &EditorModel::editorTermsChanged, &EditorModel::polygonTriggerTermsChanged,
                        &EditorModel::mapModelsLoadedChanged, &EditorModel::mapModelCountChanged,
                        &EditorModel::mapMessageChanged, &EditorModel::mapWarningsChanged}) {
        connect(&model_, signal, this, &MapScreen::refreshLayerRow);
    }
    // The signals report only later changes, so the present state is drawn here once. Both methods
    // use widgets from all the rows, which must therefore be built by now.
    refresh();
    refreshLayerRow();
}

QWidget* MapScreen::buildPaneRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 5, 10, 5);
    auto* picker = new QWidget(row);
    picker->setObjectName(QStringLiteral("map.pane"));
    picker->setAccessibleName(QStringLiteral("Show"));
    picker->setFixedWidth(330);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    paneButtons_ = new QButtonGroup(picker);
    // Keeps one segment checked at a time: pressing another releases the last, and pressing the
    // checked one does not release it.
    paneButtons_->setExclusive(true);
    for (MapPane pane : kMapPanes) {
        auto* button = new QToolButton(picker);
        button->setObjectName(QStringLiteral("map.pane.") + QString::fromLatin1(rawValue(pane)));
        button->setText(QString::fromLatin1(title(pane)));
        button->setCheckable(true);
        text_colors::markSelection(button);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The pane's enum value serves as the button's id, so the click handler below can cast the
        // id straight back to a pane.
        paneButtons_->addButton(button, static_cast<int>(pane));
        segments->addWidget(button);
    }
    // idClicked comes from clicks only, so checking a button from code, here or in setPane, does
    // not start another pane change.
    paneButtons_->button(static_cast<int>(pane_))->setChecked(true);
    connect(paneButtons_, &QButtonGroup::idClicked, this,
            [this](int id) { setPane(static_cast<MapPane>(id)); });
    layout->addWidget(picker);
    scriptCount_ = new QLabel(row);
    scriptCount_->setTextFormat(Qt::PlainText);
    scriptCount_->setObjectName(QStringLiteral("map.scriptCount"));
    scriptCount_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(scriptCount_);
    layout->addStretch(1);
    return row;
}

// Stacks the map view, the two other panes, the loading panel and the state text in one place.
// Later children lie above earlier ones, so the order in which they are created is the order of
// the layers.
QWidget* MapScreen::buildMapArea() {
    // One grid cell holds every layer, so the map view stays under them all.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("map.area"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    mapViewSlot_ = emptySlot(QStringLiteral("map.viewSlot"), area);
    auto* placeholder = new QFrame(mapViewSlot_);
    placeholder->setFrameShape(QFrame::StyledPanel);
    mapViewSlot_->layout()->addWidget(placeholder);
    mapViewSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(mapViewSlot_, 0, 0);
    triggersSlot_ = emptySlot(QStringLiteral("map.triggersPane"), area);
    scriptsSlot_ = emptySlot(QStringLiteral("map.scriptsPane"), area);
    for (QWidget* pane : {triggersSlot_, scriptsSlot_}) {
        // The panes need an opaque background because the map view below them is not hidden:
        // refresh switches only the panes, and the view keeps its size while it is covered.
        pane->setAutoFillBackground(true);
        pane->setBackgroundRole(QPalette::Window);
        grid->addWidget(pane, 0, 0);
    }
    loading_ = new MapLoading(model_, area);
    grid->addWidget(loading_, 0, 0, Qt::AlignCenter);
    stateText_ = new QLabel(area);
    stateText_->setTextFormat(Qt::PlainText);
    stateText_->setObjectName(QStringLiteral("map.stateText"));
    // It sits on the map view's dark clear colour, not on the window's background.
    QPalette onMap = stateText_->palette();
    onMap.setColor(QPalette::WindowText, QColor(0xb4, 0xb8, 0xbf));
    stateText_->setPalette(onMap);
    stateText_->setWordWrap(true);
    stateText_->setAlignment(Qt::AlignCenter);
    stateText_->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(stateText_, 0, 0, Qt::AlignCenter);
    return area;
}

// Builds the switches, two with a help mark beside them, then the model progress and the message.
// The two kinds of switch are wired differently further down.
QWidget* MapScreen::buildLayerRow() {
    layerRow_ = new QWidget(this);
    layerRow_->setObjectName(QStringLiteral("map.layerRow"));
    auto* row = new QHBoxLayout(layerRow_);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(12);
    auto box = [&](LayerBox which, const char* label, const char* id) {
        auto* check = new QCheckBox(QString::fromUtf8(label), layerRow_);
        check->setObjectName(QString::fromLatin1(id));
        // Stored by its enum value, so the boxes can be found later without a field for each. The
        // box is also returned, which lets the caller add a tool tip in the same statement.
        layerBoxes_[which] = check;
        row->addWidget(check);
        return check;
    };
    box(models, "Models", "map.showModels");
    box(markers, "Markers", "map.showMarkers")
        ->setToolTip(QStringLiteral("Waypoints and their links, roads, sounds and objects whose model is missing"));
    box(water, "Water", "map.showWater");
    box(passability, "Passability", "map.showPassability");
    passabilityHelp_ = new HelpMark(QStringLiteral("map.help.passability_overlay"), layerRow_);
    row->addWidget(passabilityHelp_);
    box(polygons, "Polygon triggers", "map.showPolygons");
    polygonHelp_ = new HelpMark(QStringLiteral("polygon.help.layer"), layerRow_);
    row->addWidget(polygonHelp_);
    row->addStretch(1);
    modelBar_ = new QProgressBar(layerRow_);
    modelBar_->setObjectName(QStringLiteral("map.modelProgress"));
    modelBar_->setFixedWidth(100);
    modelBar_->setTextVisible(false);
    row->addWidget(modelBar_);
    modelText_ = new QLabel(layerRow_);
    modelText_->setTextFormat(Qt::PlainText);
    modelText_->setObjectName(QStringLiteral("map.modelCount"));
    row->addWidget(modelText_);
    // One line whatever the message ("Reading the map", a map's counts, a
    // three-line store error): a message that wrapped made the row taller and
    // moved the placement bar and the map above it.
    mapMessage_ = new ElidingLabel(layerRow_);
    mapMessage_->setObjectName(QStringLiteral("map.message"));
    mapMessage_->setForegroundRole(QPalette::PlaceholderText);
    // No stretch of its own: the flexible space before the model count gives
    // way first, so the message is as wide as its text while the row has room
    // and is cut only when it has none.
    row->addWidget(mapMessage_);

    // These listen to clicks: refreshLayerRow sets the boxes with setChecked, which emits no
    // click, so a redraw is never taken for a user's choice.
    connect(layerBoxes_[models], &QCheckBox::clicked, this, &MapScreen::setShowModels);
    connect(layerBoxes_[markers], &QCheckBox::clicked, this, &MapScreen::setShowMarkers);
    connect(layerBoxes_[water], &QCheckBox::clicked, this, &MapScreen::setShowWater);
    // The core owns these two: the box shows the published flag, never its own
    // toggle. Toggles, not clicks: an accessibility toggle changes the box
    // without a click, and must reach the core all the same.
    auto coreOwned = [this](QCheckBox* box, std::function<bool()> published, const char* word) {
        connect(box, &QCheckBox::toggled, this, [this, box, published, word](bool on) {
            // With the flag published as off, a tick arrives as on, differs from it, and is put
            // back and sent as "1". When the core publishes on, refreshLayerRow ticks the box,
            // this slot runs again, finds both equal and sends nothing. Without this test each
            // redraw that changes the box would send another command.
            if (on == published()) {
                return;  // the box following the published flag
            }
            {
                // Signals are off for this one reset only, so nothing connected to the box hears
                // of it going back.
                QSignalBlocker quiet(box);
                box->setChecked(published());
            }
            model_.send(editorCommand(word, {on ? "1" : "0"}));
        });
    };
    // The flag is passed as a function and not as a value, so each toggle is compared with what
    // the model holds at that moment.
    coreOwned(layerBoxes_[passability], [this] { return model_.mapEditor().passabilityShown; },
              "terrain.passability_overlay");
    coreOwned(layerBoxes_[polygons], [this] { return model_.polygonTriggerEditor().shown; }, "polygon.show");
    return layerRow_;
}

// Builds the frame with its close button and the column of inspectors. The constructor then puts
// the frame into inspectorArea_, which becomes its parent; refresh relies on that when it asks
// whether the frame is visible within the area.
QWidget* MapScreen::buildInspector() {
    inspector_ = new QFrame(this);
    inspector_->setObjectName(QStringLiteral("map.inspector"));
    inspector_->setFrameShape(QFrame::StyledPanel);

    auto* layout = new QVBoxLayout(inspector_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(6, 4, 6, 0);
    top->addStretch(1);
    auto* close = new QToolButton(inspector_);
    close->setObjectName(QStringLiteral("map.inspector.close"));
    close->setText(QStringLiteral("\u00d7"));
    close->setToolTip(QStringLiteral("Close the inspector"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &MapScreen::closeInspector);
    top->addWidget(close);
    layout->addLayout(top);
    inspectorSlot_ = emptySlot(QStringLiteral("map.inspectorSlot"), inspector_);
    layout->addWidget(inspectorSlot_, 1);
    inspectorSlot_->layout()->addWidget(new InspectorColumn(model_, inspectorSlot_));
    return inspector_;
}

void MapScreen::setPane(MapPane pane) {
    // Written before the early return, so choosing the pane already on view still stores it, for
    // instance when an unknown stored word had led to the map pane.
    userDefaults()->setValue(QString::fromLatin1(kMapPaneKey), QString::fromLatin1(rawValue(pane)));
    if (pane == pane_) {
        return;
    }
    pane_ = pane;
    // Needed when the call does not come from a click on the picker; after a click the button is
    // checked already.
    paneButtons_->button(static_cast<int>(pane))->setChecked(true);
    // Done before the signal, so listeners find the new pane already shown and the old one hidden.
    refresh();
    emit paneChanged(pane);
}

// Like the two setters below, it serves both the box and callers in code: the redraw brings the
// box into step with the field. The signal goes out even when the value is the same as before.
void MapScreen::setShowModels(bool on) {
    showModels_ = on;
    refreshLayerRow();
    emit viewSwitchesChanged();
}

void MapScreen::setShowMarkers(bool on) {
    showMarkers_ = on;
    refreshLayerRow();
    emit viewSwitchesChanged();
}

void MapScreen::setShowWater(bool on) {
    showWater_ = on;
    refreshLayerRow();
    emit viewSwitchesChanged();
}

// One reason is enough: a selection on the map, a visible polygon or water part, or a selected
// polygon trigger. On the other panes the answer is no, but those reasons are left alone, so
// returning to the map can open the inspector again.
bool MapScreen::inspectorWanted() const {
    const PolygonTriggerEditorState& polygons = model_.polygonTriggerEditor();
    return pane_ == MapPane::map && (!model_.mapSelection().empty() || polygons.visible ||
                                     polygons.waterVisible || polygons.selected.has_value());
}

void MapScreen::closeInspector() {
    // Closing also has to ask the core to drop what holds the inspector open, since refresh
    // decides from the model and not from an earlier close.
    model_.send(editorCommand("selection.set", {""}));
    model_.send(editorCommand("polygon.show", {"0"}));
    // Hidden at once and not only when the model answers. The next refresh decides again through
    // inspectorWanted.
    inspector_->hide();
    inspectorArea_->hide();
}

// Sets the visibility of everything that depends on the map's state, the pane or the selection. It
// works each part out anew from the model and pane_, so it can be called at any time and in any
// order with refreshLayerRow.
void MapScreen::refresh() {
    const std::string& state = model_.mapState();
    bool ready = state == "ready";
    scriptsSlot_->setVisible(ready && pane_ == MapPane::scripts);
    triggersSlot_->setVisible(ready && pane_ == MapPane::triggers);
    if (ready && pane_ == MapPane::scripts) {
        // Groups are nodes in the same list but are not scripts: two groups and five scripts are
        // shown as 5.
        auto scripts = std::count_if(model_.mapScripts().nodes.begin(), model_.mapScripts().nodes.end(),
                                     [](const ScriptNode& node) { return !node.isGroup(); });
        scriptCount_->setText(QStringLiteral("scripts: ") + QString::fromStdString(commandInteger(scripts)) +
                              QStringLiteral(", read-only"));
        scriptCount_->show();
    } else {
        scriptCount_->hide();
    }
    loading_->setVisible(state == "loading");
    if (state == "error") {
        // An error's text is the model's message, which is why mapMessageChanged leads here too.
        // In states other than error and idle the old text stays in the label, which is hidden
        // below.
        stateText_->setText(fromStd(model_.mapMessage()));
    } else if (state == "idle") {
        stateText_->setText(QStringLiteral("Choose a map"));
    }
    stateText_->setVisible(state == "error" || state == "idle");
    bool mapPane = pane_ == MapPane::map;
    placementSlot_->setVisible(mapPane);
    // Visible on the map pane even when the map cannot be edited, but then disabled.
    placementSlot_->setEnabled(model_.canEditMap());
    layerRow_->setVisible(mapPane);
    caption_->setVisible(mapPane);
    // Must come before the next line, which reads the frame's visibility.
    inspector_->setVisible(inspectorWanted());
    // isVisibleTo asks whether the frame would show if its area did. Plain isVisible is false for
    // as long as the area is hidden, so the area could never open again.
    inspectorArea_->setVisible(mapPane && inspector_->isVisibleTo(inspectorArea_));
}

// A screen 1000 wide gets 340 and leaves 660 of the map uncovered; at 999 the inspector drops to
// 280 and leaves 719.
int MapScreen::inspectorWidth(int screenWidth) {
    // Its ideal width, or its least where the map would get too narrow.
    return screenWidth >= 1000 ? 340 : 280;
}

void MapScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Taken from the event's new size, so the inspector changes width in the same resize that
    // crosses the limit.
    int width = inspectorWidth(event->size().width());
    // Going from 1200 to 1100 gives 340 both times and needs no call, which spares a new layout on
    // each step of a drag. The minimum is compared too, as an equal width alone does not mean that
    // it is fixed.
    if (inspectorArea_->width() != width || inspectorArea_->minimumWidth() != width) {
        inspectorArea_->setFixedWidth(width);
    }
}

// Redraws the layer row from the screen's three switches and the model. Setting the core's two
// boxes does emit toggled, but by then the box equals the published flag and the handler returns
// without sending.
void MapScreen::refreshLayerRow() {
    layerBoxes_[models]->setChecked(showModels_);
    layerBoxes_[markers]->setChecked(showMarkers_);
    layerBoxes_[water]->setChecked(showWater_);
    layerBoxes_[passability]->setChecked(model_.mapEditor().passabilityShown);
    layerBoxes_[polygons]->setChecked(model_.polygonTriggerEditor().shown);
    passabilityHelp_->setHelp(termHelp(model_.editorTerms(), "terrain/passability_overlay"));
    // Polygon trigger terms are kept in a table of their own, apart from the editor terms used on
    // the line above.
    auto term = model_.polygonTriggerTerms().find("polygon_trigger");
    polygonHelp_->setHelp(term == model_.polygonTriggerTerms().end() ? QString() : fromStd(term->second.help));
    int count = model_.mapModelCount();
    int loaded = model_.mapModelsLoaded();
    // Shown only while models are outstanding: 3 of 12 shows the bar, 12 of 12 hides it, and a map
    // without models, 0 of 0, never shows it.
    bool loadingModels = count >= 1 && loaded < count;
    modelBar_->setVisible(loadingModels);
    modelText_->setVisible(loadingModels);
    if (loadingModels) {
        // The range goes first because QProgressBar ignores a value outside its range: 150 of 250
        // would be lost while the maximum is still the default 100.
        modelBar_->setRange(0, count);
        modelBar_->setValue(std::clamp(loaded, 0, count));
        modelText_->setText(QStringLiteral("Models ") + fromStd(commandInteger(loaded)) + QStringLiteral("/") +
                            fromStd(commandInteger(count)));
    }
    QStringList warnings;
    for (const std::string& warning : model_.mapWarnings()) {
        warnings << fromStd(warning);
    }
    // The message and the warnings are passed separately, with one warning to a line; without
    // warnings the second text is empty.
    mapMessage_->setWholeText(fromStd(model_.mapMessage()), warnings.join(QLatin1Char('\n')));
}

}  // namespace qor_app
