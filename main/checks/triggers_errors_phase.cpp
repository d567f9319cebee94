/*
 * Writes two play logs in turn to one path, has the core read each, and follows the result from
 * the model out to the screen. Control is a single coroutine that alternates between an action, a
 * wait for its effect and the checks on it, while the helpers write the file, send the read
 * command and look up elements by object name. The steps build on each other: the mark on the
 * closed category is looked at before a click on the error opens it, and the second log replaces
 * the first once every view has been seen with errors.
 */
#include "main/checks/triggers_errors_phase.h"

#include <QAccessibleInterface>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "main/checks/sample_play_log.h"
#include "main/checks/triggers_check.h"
#include "main/checks/triggers_phase_steps.h"
#include "main/checks/ui_check.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"

namespace qor_app::checks {

namespace {

// The identifier literals below repeat this name and the path after it, so a change here has to be
// made there too.
constexpr const char* kTrigger = "Oil income";
constexpr const char* kFailingPath = "actions/0/then/0";

// Temporary file beside it, flushed, renamed over it; a failure is left to
// the wait that follows, which then finds no errors.
void writeLog(const std::filesystem::path& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    // A failed open leaves whatever file was at the path before.
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // write returns the number of bytes taken, or -1 on an error, so one comparison catches both a
    // short write and a failed one.
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        return;
    }
    // The rename happens here. Until then a reader of the path sees the old contents, not a
    // half-written log.
    file.commit();
}

// The log goes into the report's folder: with the working directory /work, an out of
// "r/report.txt" gives /work/r/triggers-play.log. Making the path absolute first matters for a
// bare file name, whose parent path would be empty.
std::filesystem::path logPath(const TriggersCheck& check) {
    std::error_code error;
    std::filesystem::path out = std::filesystem::absolute(check.request().out, error);
    if (error) {
        out = check.request().out;
    }
    return out.parent_path() / "triggers-play.log";
}

void readLog(EditorModel& model, const std::filesystem::path& path) {
    // Nothing is returned here; callers learn of the result by waiting on the model's runErrors.
    model.send(editorCommand("play.read_log", {path.string()}));
}

// The shown element with the identifier whose texts, joined by blanks, hold
// the part; none when no shown element with the identifier has it.
QAccessibleInterface* shownHolding(const QString& identifier, const QString& part) {
    return UICheck::axFirst([&identifier, &part](QAccessibleInterface* element) {
        // The null test on object() has to come before objectName(), as an accessible element need
        // not have a QObject behind it.
        if (element->state().invisible || !element->object() || element->object()->objectName() != identifier) {
            return false;
        }
        // Joining lets the part run across two neighbouring texts; dropping empty ones keeps
        // double blanks from breaking such a match.
        QStringList texts;
        for (const QString& text : UICheck::axText(element)) {
            if (!text.isEmpty()) {
                texts << text;
            }
        }
        return texts.join(QLatin1Char(' ')).contains(part);
    });
}

// The first non-empty text of the shown element with the identifier.
std::string shownText(const QString& identifier) {
    QAccessibleInterface* element = UICheck::axFirst([&identifier](QAccessibleInterface* e) {
        return !e->state().invisible && e->object() && e->object()->objectName() == identifier;
    });
    for (const QString& text : UICheck::axText(element)) {
        if (!text.isEmpty()) {
            return text.toStdString();
        }
    }
    return {};
}

}  // namespace

// Results of the waits are not used: the checks that follow read the state again, and the phase
// runs on to its end whichever of them fail.
Async<bool> testPlayErrors(TriggersCheck& check) {
    EditorModel* model = &check.model();
    // Not const: a const local that lives across a pause is miscompiled here.
    std::filesystem::path log = logPath(check);

    // ---- The sample log and its first read.
    writeLog(log, samplePlayLog());
    readLog(*model, log);
    std::function<bool()> condition = [model] { return model->mapTriggers().runErrors.size() == 2; };
    std::string label = "the test play's errors";
    co_await check.wait(label, 10, condition);

    // ---- The store.
    {
        // The block ends the reference before the next pause, during which the model's list can
        // change.
        const auto& errors = model->mapTriggers().runErrors;
        check.check("the store has the log's two errors (the cut line skipped)",
                    errors.size() == 2 && errors.front().linePath == kFailingPath && errors.back().subject == "Tension");
        std::optional<TriggerItem> trigger = check.trigger(kTrigger);
        std::optional<TriggerLineItem> line = check.line(kTrigger, kFailingPath);
        check.check("Oil income is failed in the store",
                    trigger && trigger->failed && line && line->runError == kSampleRunError);
    }

    // ---- The tree and the pane.
    co_await waitShown(check, "the failed mark", "triggers.categoryFailed.Oil", 5);
    check.check("the tree marks the category Oil (closed) as holding a failed trigger",
                TriggersCheck::visible(QStringLiteral("triggers.categoryFailed.Oil")));
    // Error rows count from 0, so runError.1 is the second of the two.
    check.check("the pane lists the last test play's errors",
                shownText(QStringLiteral("triggers.runErrors")) == "Last test play: 2 runtime errors" &&
                    TriggersCheck::visible(QStringLiteral("triggers.runError.1")));
    // This click also brings up the trigger's detail, which the failing-line checks below depend
    // on.
    co_await pressStep(check, "triggers.runError.0", "the error of Oil income is clicked");
    co_await waitShown(check, "the trigger's mark", "triggers.failed.Oil income", 5);
    check.check("its category opens: the tree marks Oil income failed in test play",
                TriggersCheck::visible(QStringLiteral("triggers.failed.Oil income")));

    // ---- The failing line.
    co_await waitShown(check, "its line", "trigger.runError.actions/0/then/0", 5);
    check.check("the failing line is red with the error",
                shownText(QStringLiteral("trigger.runError.actions/0/then/0")).find(kSampleRunError) !=
                    std::string::npos);
    {
        const auto& lines = model->mapTriggers().lines;
        // Counts the lines that carry any run error; exactly 1 shows that the message did not
        // spread to the neighbours.
        const auto marked = std::count_if(lines.begin(), lines.end(),
                                          [](const TriggerLineItem& l) { return !l.runError.empty(); });
        check.check("only that line has it", marked == 1);
    }
    label = "triggers-7-test-play-error";
    co_await check.shot(label);

    // ---- The text view.
    check.check("Text is chosen", UICheck::clickSegment(QStringLiteral("Text")));
    co_await waitShown(check, "the text view", "trigger.textError", 5);
    {
        // The length is passed along with the data, so the conversion does not rely on a
        // terminating null.
        const QString expected = QStringLiteral("line 7, column 21: test play: ") +
                                 QString::fromUtf8(kSampleRunError.data(), static_cast<qsizetype>(kSampleRunError.size()));
        std::string caption = shownText(QStringLiteral("trigger.textErrors"));
        // Two identifiers one letter apart: textErrors is the caption with the count, textError a
        // listed problem. All shown problems are searched, not just the first.
        bool listed = caption == "errors: 1" && shownHolding(QStringLiteral("trigger.textError"), expected) != nullptr;
        if (!listed) {
            UICheck::diagnostic = "  the caption shows \"" + caption + "\", the first problem \"" +
                                  shownText(QStringLiteral("trigger.textError")) + "\"";
        }
        check.check("the text view lists the test play's error at line 7, column 21", listed);
    }
    label = "triggers-8-test-play-error-text";
    co_await check.shot(label);

    // ---- A clean log clears the errors.
    check.check("Lines is chosen", UICheck::clickSegment(QStringLiteral("Lines")));
    writeLog(log, kCleanPlayLog);
    readLog(*model, log);
    condition = [model] { return model->mapTriggers().runErrors.empty(); };
    label = "no errors";
    co_await check.wait(label, 10, condition);
    // The model is empty before the views have necessarily redrawn, and the checks below ask for
    // marks to be gone, so the screen gets a moment to catch up.
    co_await TriggersCheck::settle(0.5);
    {
        std::optional<TriggerItem> trigger = check.trigger(kTrigger);
        // The trigger itself must still be found; otherwise the missing marks would prove nothing.
        bool cleared = model->mapTriggers().runErrors.empty() && trigger && !trigger->failed &&
                       !TriggersCheck::visible(QStringLiteral("triggers.failed.Oil income")) &&
                       !TriggersCheck::visible(QStringLiteral("triggers.categoryFailed.Oil")) &&
                       !TriggersCheck::visible(QStringLiteral("triggers.runErrors"));
        check.check("a log without errors clears them", cleared);
    }
    co_return true;
}

}  // namespace qor_app::checks
