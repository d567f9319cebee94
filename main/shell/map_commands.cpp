#include "main/shell/map_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

#include "main/shell/content_view.h"
#include "main/shell/editor_model.h"
#include "main/shell/text_routing.h"

namespace qor_app {

namespace {

QMenu* addMenu(QMenuBar* bar, const QString& title, const QString& identifier) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(identifier);
    menu->menuAction()->setObjectName(identifier);
    return menu;
}

QAction* addItem(QMenu* menu, QObject* context, const QString& title, const QString& identifier,
                 const QKeySequence& shortcut, std::function<void()> action) {
    QAction* item = menu->addAction(title);
    item->setObjectName(identifier);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        // The window's shortcut: it fires wherever the focus is inside the
        // window unless a focused text field claims the key for itself.
        item->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(item, &QAction::triggered, context, std::move(action));
    return item;
}

}  // namespace

MapCommands::MapCommands(EditorModel& model, QMainWindow& window) : QObject(&window), model_(model) {
    QMenuBar* bar = window.menuBar();
    bar->setObjectName(QStringLiteral("menu"));
    // Text fields first, then the map: the same routing for keys and clicks.
    auto routed = [](const char* slot, std::function<void()> mapAction) {
        return [slot, mapAction = std::move(mapAction)] {
            if (!forwardToTextField(slot)) {
                mapAction();
            }
        };
    };

    QMenu* file = addMenu(bar, QStringLiteral("&File"), QStringLiteral("menu.file"));
    addItem(file, this, QStringLiteral("New Map…"), QStringLiteral("menu.newMap"), QKeySequence(Qt::CTRL | Qt::Key_N),
            [this] { model_.newMap(); });
    file->addSeparator();
    addItem(file, this, QStringLiteral("Save Map"), QStringLiteral("menu.saveMap"), QKeySequence(Qt::CTRL | Qt::Key_S),
            [this] {
                commitFocusedField();
                model_.saveMap();
            });
    addItem(file, this, QStringLiteral("Save Map As…"), QStringLiteral("menu.saveMapAs"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] {
                // Before its sheet takes the focus, which a field does not
                // take as being left.
                commitFocusedField();
                model_.saveMapAs();
            });
    file->addSeparator();
    // The app menu's Quit of the Mac: closing the one window ends the app, and
    // the window asks first about unsaved edits.
    addItem(file, this, QStringLiteral("Quit"), QStringLiteral("menu.quit"), QKeySequence(Qt::CTRL | Qt::Key_Q),
            [&window] { window.close(); });

    QMenu* edit = addMenu(bar, QStringLiteral("&Edit"), QStringLiteral("menu.edit"));
    addItem(edit, this, QStringLiteral("Undo"), QStringLiteral("menu.undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
            routed("undo", [this] { sendWord("map.undo"); }));
    addItem(edit, this, QStringLiteral("Redo"), QStringLiteral("menu.redo"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), routed("redo", [this] { sendWord("map.redo"); }));
    edit->addSeparator();
    addItem(edit, this, QStringLiteral("Copy"), QStringLiteral("menu.copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
            routed("copy", [this] { sendWord("edit.copy"); }));
    addItem(edit, this, QStringLiteral("Paste"), QStringLiteral("menu.paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
            routed("paste", [this] { model_.paste(); }));
    addItem(edit, this, QStringLiteral("Duplicate"), QStringLiteral("menu.duplicate"),
            QKeySequence(Qt::CTRL | Qt::Key_D), [this] { model_.duplicate(); });
    addItem(edit, this, QStringLiteral("Select All"), QStringLiteral("menu.selectAll"),
            QKeySequence(Qt::CTRL | Qt::Key_A), routed("selectAll", [this] { sendWord("edit.select_all"); }));

    if (auto* content = qobject_cast<ContentView*>(&window)) {
        QMenu* view = addMenu(bar, QStringLiteral("&View"), QStringLiteral("menu.view"));
        view->addAction(content->sidebarAction());
        // Hiding the list through a split view's own setter moves no divider.
        connect(view, &QMenu::aboutToShow, content, &ContentView::showSidebarState);
    }

    QMenu* map = addMenu(bar, QStringLiteral("&Map"), QStringLiteral("menu.map"));
    addItem(map, this, QStringLiteral("Map Properties…"), QStringLiteral("menu.mapProperties"), QKeySequence(),
            [this] { model_.showMapProperties(); });
    addItem(map, this, QStringLiteral("Play Map"), QStringLiteral("menu.playMap"), QKeySequence(Qt::CTRL | Qt::Key_R),
            [this] { model_.playMap(); });
    addItem(map, this, QStringLiteral("Stop Game"), QStringLiteral("menu.stopGame"), QKeySequence(),
            [this] { sendWord("play.stop"); });
}

void MapCommands::sendWord(const char* word) {
    // Without a core queue the model drops the line, as it should.
    model_.send(word);
}

}  // namespace qor_app
