#include "main/shell/editor_model.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <system_error>

#include "core/editor_core_c.h"
#include "main/shell/core_queue.h"
#include "main/shell/editor_command.h"
#include "main/shell/game_folders.h"
#include "main/shell/window_modal.h"

namespace qor_app {

namespace {

constexpr int kPollMilliseconds = 100;
constexpr int kFolderQuestionDelayMilliseconds = 500;

QFileDialog* folderPanel(const QString& message) {
    QFileDialog* panel = window_modal::filePanel(message);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    return panel;
}

}  // namespace

EditorModel::EditorModel(QObject* parent) : QObject(parent) {}

EditorModel::~EditorModel() {
    // The worker finishes what is queued and stops before the model's members
    // go; batches and completions it posted afterwards die with this object.
    core_.reset();
}

bool EditorModel::start(const std::vector<Harness>& harnesses) {
    std::error_code ignored;
    std::filesystem::create_directories(game_folders::storeFolder(), ignored);
    // The store holds the user's maps and the program a test play runs:
    // its folder is the user's alone, as the store itself is.
    std::filesystem::permissions(game_folders::storeFolder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
    std::string storePath = game_folders::storeFile().string();
    if (qor_editor_initialize(storePath.c_str()) == 0) {
        const std::string why = qor_editor_start_error();
        storeInUse_ = qor_editor_store_in_use() != 0;
        setCoreError("The editor core could not open " + storePath + (why.empty() ? "" : ": " + why));
        return false;
    }
    const char* reported = qor_editor_db_path();
    startOnRunningCore(reported != nullptr ? reported : storePath, harnesses);
    return true;
}

void EditorModel::startOnRunningCore(const std::string& storePath, const std::vector<Harness>& harnesses) {
    reader_ = StoreReader::open(storePath);
    if (auto second = StoreReader::open(storePath)) {
        core_ = std::make_unique<CoreQueue>(std::move(second), [this](StoreChanges batch) {
            // On the worker. The model outlives every worker item (its
            // destructor stops the queue first), and a posted batch that has
            // not run when the model goes is dropped with it.
            auto shared = std::make_shared<StoreChanges>(std::move(batch));
            QMetaObject::invokeMethod(
                this, [this, shared] { apply(std::move(*shared)); }, Qt::QueuedConnection);
        });
    }
    timer_ = new QTimer(this);
    timer_->setInterval(kPollMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (core_) {
            core_->poll();
        }
    });
    timer_->start();
    if (core_) {
        core_->startAgentTicks();
    }
    if (auto folder = initialGameDir()) {
        openGame(*folder);
    } else if (!isAutomated()) {
        QTimer::singleShot(kFolderQuestionDelayMilliseconds, this, [this] { askForGameFolder(); });
    }
    for (const Harness& harness : harnesses) {
        harness(*this);
    }
}

void EditorModel::attachCore(std::unique_ptr<CoreQueue> core, std::unique_ptr<StoreReader> reader) {
    core_ = std::move(core);
    reader_ = std::move(reader);
}

void EditorModel::send(const std::string& line, Done done) {
    if (core_) {
        core_->send(
            line,
            [this, noteSerial = mapEditor_.noteSerial, refusals = refusals_,
             done = std::move(done)](const std::string& reply) {
                followReply(reply, noteSerial, refusals);
                if (done) {
                    done(reply);
                }
            },
            this);
    }
}

std::uint64_t EditorModel::sendOpen(const std::string& line, Done done) {
    if (!core_) {
        return 0;
    }
    ++openRepliesDue_;
    return core_->send(
        line,
        [this, done = std::move(done)](const std::string& reply) {
            --openRepliesDue_;
            done(reply);
        },
        this);
}

void EditorModel::checkTriggerText(const std::string& name, const std::string& text, Checked done,
                                   QObject* context) {
    if (core_) {
        core_->checkTriggerText(name, text, std::move(done), context);
    }
}

void EditorModel::openGame(const std::string& zeroHourDir) {
    if (!core_) {
        return;
    }
    userMapsSent_ = userMapsFolder(zeroHourDir).string();
    openedHere_ = true;
    send(editorCommand("maps.user", {userMapsSent_}));
    std::vector<std::string> arguments{zeroHourDir};
    if (auto base = baseGameDir(zeroHourDir); base && *base != zeroHourDir) {
        arguments.push_back(*base);
    }
    // Remembered only when the core reports this folder ready: a folder the
    // core takes and then fails to read must not be tried again at every start.
    openingGameDir_ = zeroHourDir;
    send(editorCommand("game.open", arguments), [this, zeroHourDir](const std::string& reply) {
        if (reply.empty()) {
            return;
        }
        if (openingGameDir_ == zeroHourDir) {
            openingGameDir_.reset();
        }
        setCoreError("game.open: " + reply);
    });
}

void EditorModel::rememberOpenedGame() {
    if (!openingGameDir_ || status_.gameDir != *openingGameDir_) {
        return;
    }
    if (status_.state == "ready") {
        userDefaults()->setValue(QString::fromLatin1(kLastGameDirKey),
                                 QString::fromStdString(status_.gameDir));
        userDefaults()->sync();
        openingGameDir_.reset();
    } else if (status_.state == "error") {
        openingGameDir_.reset();
    }
}

void EditorModel::followReadyGame() {
    // The core writes a "ready" status row once for every game it opened.
    if (status_.state != "ready" || status_.gameDir.empty() || status_.revision == readyRevision_) {
        return;
    }
    readyRevision_ = status_.revision;
    if (folderQuestion_) {
        folderQuestion_->close();
    }
    // The core forgets nothing of its own accord, but a game opened through
    // the agent never passed through openGame.
    std::string folder = userMapsFolder(status_.gameDir).string();
    if (folder != userMapsSent_ || !openedHere_) {
        userMapsSent_ = folder;
        send(editorCommand("maps.user", {folder}));
    }
    openedHere_ = false;
}

void EditorModel::askForGameFolder() {
    if (status_.state == "ready") {
        return;  // found another way while the question waited
    }
    QMessageBox* box = window_modal::question(QMessageBox::Question, QStringLiteral("Where is Zero Hour?"));
    folderQuestion_ = box;
    box->setInformativeText(QStringLiteral(
        "The editor reads the maps, objects and models of your own Zero Hour. Choose the Zero Hour folder "
        "(the one with INIZH.big). Once QOR has found the game, the editor finds it too."));
    QPushButton* choose = box->addButton(QStringLiteral("Choose Folder…"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(choose);
    window_modal::openQuestion(box, choose, this, [this] { chooseGameFolder(); });
}

// A game open ends the open map: its unsaved edits are asked about first,
// and Cancel keeps the map and the game as they are.
void EditorModel::chooseGameFolder() {
    window_modal::openPanel(folderPanel(QStringLiteral("Choose the Zero Hour folder (the one with the .big files)")),
                            this, [this](const QString& folder) {
                                askToSaveChanges([this, zeroHour = folder.toStdString()] { openGame(zeroHour); });
                            });
}

void EditorModel::chooseBaseGameFolder() {
    window_modal::openPanel(
        folderPanel(QStringLiteral("Choose the base Generals folder (most models are in its .big files)")), this,
        [this](const QString& folder) {
            auto remember = [folder] {
                userDefaults()->setValue(QString::fromLatin1(kBaseGameDirKey), folder);
                userDefaults()->sync();
            };
            if (status_.gameDir.empty()) {
                remember();
                return;
            }
            askToSaveChanges([this, remember] {
                remember();
                if (!status_.gameDir.empty()) {
                    openGame(status_.gameDir);
                }
            });
        });
}

std::filesystem::path EditorModel::userMapsFolder() const {
    return userMapsFolder(status_.gameDir);
}

std::optional<std::string> EditorModel::initialGameDir() {
    return game_folders::initialGameDir();
}

std::optional<std::string> EditorModel::rememberedGameDir(const std::filesystem::path& settingsFile) {
    return game_folders::rememberedGameDir(settingsFile);
}

std::optional<std::string> EditorModel::zeroHourPath(const std::string& settingsText) {
    return game_folders::zeroHourPath(settingsText);
}

std::filesystem::path EditorModel::qorSettingsFile() {
    return game_folders::qorSettingsFile();
}

std::optional<std::string> EditorModel::baseGameDir(const std::string& zeroHourDir) {
    return game_folders::baseGameDir(zeroHourDir);
}

std::filesystem::path EditorModel::userMapsFolder(const std::string& gameDir) {
    return game_folders::userMapsFolder(gameDir);
}

bool EditorModel::isAutomated() {
    return game_folders::isAutomated();
}

}  // namespace qor_app
