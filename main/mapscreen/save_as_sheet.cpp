#include "main/mapscreen/save_as_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "main/mapscreen/eliding_label.h"
#include "main/mapscreen/map_name_check.h"
#include "main/mapscreen/sheet_look.h"
#include "main/mapscreen/wrapping_label.h"
#include "main/shell/content_view.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The rooms kept for the path, which a name of some 120 characters fills,
// and for the core's reason, so Cancel and Save never move.
constexpr int kPathLines = 7;
constexpr int kReasonLines = 4;

}  // namespace

std::filesystem::path saveAsTarget(const std::filesystem::path& mapsFolder, const std::string& name) {
    return mapsFolder / name / (name + ".qormap");
}

bool saveAsNameUsable(const std::string& name) {
    return mapNameProblem(name).empty();
}

SaveMapSheet::SaveMapSheet(EditorModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("save.sheet"));
    setWindowTitle(QStringLiteral("Save Map As"));
    noteSerial_ = model_.mapEditor().noteSerial;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Save Map As"), this);
    title->setTextFormat(Qt::PlainText);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    column->addWidget(title);

    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("save.name"));
    name_->setPlaceholderText(QStringLiteral("Name of the map"));
    name_->setFixedWidth(360);
    const std::string& mapName = model_.mapScene().name;
    name_->setText(fromStd(mapName.empty() ? "New Map" : mapName));
    column->addWidget(name_);
    nameProblem_ = nameProblemLine(QStringLiteral("save.nameProblem"), this);
    column->addWidget(nameProblem_);

    // Wrapped anywhere a line runs out: a path has few blanks to wrap at.
    where_ = new WrappingLabel(this);
    where_->setObjectName(QStringLiteral("save.target"));
    where_->setRoom(kPathLines);
    sheet_look::makeCaption(where_);
    column->addWidget(where_);
    conflict_ = new WrappingLabel(this);
    conflict_->setObjectName(QStringLiteral("save.conflict"));
    QPalette orange = conflict_->palette();
    orange.setColor(QPalette::WindowText, QColor(0xc9, 0x34, 0x00));
    conflict_->setPalette(orange);
    column->addWidget(conflict_);
    // Why the core did not save the name sent, while the field still reads so.
    failure_ = new WrappingLabel(this);
    failure_->setObjectName(QStringLiteral("save.error"));
    failure_->setRoom(kReasonLines);
    sheet_look::makeCaption(failure_, false);
    sheet_look::setTextColor(failure_, sheet_look::errorRed());
    column->addWidget(failure_);

    auto* buttons = new QHBoxLayout;
    auto* other = new QPushButton(QStringLiteral("Other Location…"), this);
    other->setObjectName(QStringLiteral("save.other"));
    other->setAutoDefault(false);
    connect(other, &QPushButton::clicked, this, [this] {
        // The sheet is gone before the save panel opens over the window; a
        // quit or an open waiting for this save waits for the panel's.
        QPointer<EditorModel> model(&model_);
        model_.continueSaveElsewhere();
        reject();
        QTimer::singleShot(500, &model_, [model] {
            if (model) {
                model->saveMapToOtherLocation();
            }
        });
    });
    buttons->addWidget(other);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("save.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    // The default button: Return in the name field presses it, and only while it is enabled.
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("save.save"));
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &SaveMapSheet::save);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    connect(name_, &QLineEdit::textChanged, this, &SaveMapSheet::refresh);
    connect(&model_, &EditorModel::saveConflictChanged, this, &SaveMapSheet::refresh);
    connect(&model_, &EditorModel::mapEditorChanged, this, &SaveMapSheet::noteArrived);
    connect(&model_, &EditorModel::storeFailureChanged, this, &SaveMapSheet::refresh);
    refresh();
}

std::string SaveMapSheet::target() const {
    return saveAsTarget(model_.userMapsFolder(), name_->text().toStdString()).string();
}

bool SaveMapSheet::conflictShown() const {
    return !name_->text().isEmpty() && model_.saveConflict() == target();
}

void SaveMapSheet::refresh() {
    where_->setWholeText(
        QStringLiteral("Saved in the game's Maps folder, so it shows in the game's map lists:\n") +
        fromStd(target()));
    const bool conflict = conflictShown();
    conflict_->setVisible(conflict);
    conflict_->setText(name_->text() + QStringLiteral(" already exists in the Maps folder. Replace it?"));
    save_->setText(conflict ? QStringLiteral("Replace") : QStringLiteral("Save"));
    const std::string name = name_->text().toStdString();
    save_->setEnabled(!showNameProblem(nameProblem_, name));
    const MapEditorState& editor = model_.mapEditor();
    const bool failed = sent_ && name == sentName_ && !conflict && editor.noteKind == "error" &&
                        !editor.note.empty() && editor.noteSerial > noteSerialAtSend_;
    // A store that cannot be written cannot bring the save's answer either.
    const bool storeFull = sent_ && name == sentName_ && !model_.storeFailure().empty();
    const std::string reason = storeFull ? "error: " + model_.storeFailure() : failed ? editor.note : std::string();
    failure_->setWholeText(fromStd(reason));
    failure_->setVisible(!reason.empty());
}

void SaveMapSheet::save() {
    const std::string name = name_->text().toStdString();
    if (!saveAsNameUsable(name)) {
        return;
    }
    sent_ = true;
    sentName_ = name;
    noteSerialAtSend_ = model_.mapEditor().noteSerial;
    refresh();
    if (model_.saveConflict() == target()) {
        model_.send(editorCommand("map.save_as", {name, "replace"}));
    } else {
        model_.send(editorCommand("map.save_as", {name}));
    }
}

void SaveMapSheet::noteArrived() {
    const MapEditorState& editor = model_.mapEditor();
    if (editor.noteSerial == noteSerial_) {
        return;
    }
    noteSerial_ = editor.noteSerial;
    // Judged once the whole batch that carried the note is applied: the saved
    // path and the conflict may come after the editor row in it.
    QTimer::singleShot(0, this, [this] {
        refresh();
        const MapEditState& edit = model_.mapEdit();
        if (sent_ && edit.savedPath == target() && model_.saveConflict().empty() && !edit.edited) {
            accept();
        }
    });
}

void installSaveAsSheet(EditorModel& model, ContentView& window) {
    window.setSheetFactory(MapSheet::save,
                           [&model](QWidget* parent) { return new SaveMapSheet(model, parent); });
}

}  // namespace qor_app
