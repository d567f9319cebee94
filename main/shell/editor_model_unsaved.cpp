// Asking before the open map's unsaved edits would be dropped: another map,
// a new map, another game folder, quitting. Save goes on only once the store
// reports the map saved; a refusal, a failed save or a cancelled Save As
// sheet or save panel stops there.

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <system_error>

#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/shell/window_modal.h"

namespace qor_app {

struct EditorModel::PendingSave {
    // Where the save goes: the map's own file, the Save As sheet, or the
    // save panel the sheet's Other Location… opens.
    enum class Road { file, sheet, panel };
    std::function<void()> proceed;
    std::function<void()> cancelled;
    std::int64_t noteSerial = 0;
    Road road = Road::file;
};

bool EditorModel::hasUnsavedChanges() const { return mapState_ == "ready" && mapEdit_.edited; }

std::string EditorModel::openMapName() const {
    if (!mapEdit_.savedPath.empty()) {
        return mapNameOf(mapEdit_.savedPath);
    }
    return mapScene_.name.empty() ? mapLoadingName_ : mapScene_.name;
}

void EditorModel::askToSaveChanges(std::function<void()> proceed, std::function<void()> cancelled) {
    if (!asksToSaveChanges_ || !hasUnsavedChanges()) {
        proceed();
        return;
    }
    QMessageBox* box = window_modal::question(
        QMessageBox::Warning, QStringLiteral("Save changes to %1?").arg(QString::fromStdString(openMapName())));
    box->setObjectName(QStringLiteral("alert.saveChanges"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral("Your changes are lost if you don't save them."));
    QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("alert.saveChanges.save"));
    QPushButton* discard = box->addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("alert.saveChanges.dontSave"));
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("alert.saveChanges.cancel"));
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    connect(box, &QDialog::finished, this,
            [this, box, save, discard, proceed = std::move(proceed), cancelled = std::move(cancelled)] {
                QAbstractButton* clicked = box->clickedButton();
                if (clicked == save) {
                    saveThen(proceed, cancelled);
                } else if (clicked == discard) {
                    proceed();
                } else if (cancelled) {
                    cancelled();
                }
            });
    box->open();
}

void EditorModel::saveThen(std::function<void()> proceed, std::function<void()> cancelled) {
    if (!pendingSaveWatched_) {
        pendingSaveWatched_ = true;
        connect(this, &EditorModel::mapEditChanged, this, &EditorModel::settlePendingSave);
        connect(this, &EditorModel::mapEditorChanged, this, &EditorModel::settlePendingSave);
        connect(this, &EditorModel::saveSheetShownChanged, this, &EditorModel::settlePendingSave);
        connect(this, &EditorModel::mapStateChanged, this, &EditorModel::settlePendingSave);
    }
    auto pending = std::make_shared<PendingSave>();
    pending->proceed = std::move(proceed);
    pending->cancelled = std::move(cancelled);
    pending->noteSerial = mapEditor_.noteSerial;
    std::error_code error;
    const std::string saved = mapEdit_.savedPath;
    pendingSave_ = pending;
    if (!saved.empty() && std::filesystem::exists(std::filesystem::path(saved), error)) {
        sendSave(saved);
    } else {
        // A game map has no file of ours yet: the Save As sheet names one.
        pending->road = PendingSave::Road::sheet;
        saveMapAs();
        if (!saveSheetShown_) {
            finishPendingSave(false);
        }
    }
}

void EditorModel::settlePendingSave() {
    if (!pendingSave_) {
        return;
    }
    if (mapState_ != "ready") {
        finishPendingSave(false);
    } else if (!mapEdit_.edited && !mapEdit_.savedPath.empty()) {
        finishPendingSave(true);
    } else if (mapEditor_.noteSerial != pendingSave_->noteSerial && mapEditor_.noteKind == "error") {
        finishPendingSave(false);
    } else if (pendingSave_->road == PendingSave::Road::sheet && !saveSheetShown_) {
        finishPendingSave(false);
    }
}

void EditorModel::continueSaveElsewhere() {
    if (pendingSave_ && pendingSave_->road == PendingSave::Road::sheet) {
        pendingSave_->road = PendingSave::Road::panel;
    }
}

void EditorModel::endSaveOutsideSheet() {
    if (pendingSave_ && pendingSave_->road != PendingSave::Road::sheet) {
        finishPendingSave(false);
    }
}

void EditorModel::finishPendingSave(bool saved) {
    std::shared_ptr<PendingSave> pending = std::move(pendingSave_);
    pendingSave_.reset();
    std::function<void()> next = saved ? pending->proceed : pending->cancelled;
    if (next) {
        // After the batch that reported the save, so the Save As sheet closes first.
        QTimer::singleShot(0, this, std::move(next));
    }
}

}  // namespace qor_app
