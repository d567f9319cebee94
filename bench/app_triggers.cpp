// The Triggers pane's two hot paths. Colouring one keystroke in a 5,000-line
// trigger text (only the touched line is tokenized again) beside tokenizing
// the whole text alone, the cost a recolouring of everything would pay. And
// the trigger snapshot of 300 triggers of 20 lines: the probe every store
// read runs, the full read with the whole-value compare the model makes,
// beside the same rows stepped with bare SQLite statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

// The core's headers before Qt's, whose keyword macros (slots) they would meet.
#include "bench/opened_map_store.h"

#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>
#include <vector>

#include "bench/bare_rows.h"
#include "main/shell/editor_command.h"
#include "main/triggers/trigger_syntax.h"

namespace {

// Triggers of exactly 20 lines each, after a short head.
std::string triggerText(int triggers) {
    std::string text = "qsl 1\n\nvariable integer v = 0\n\n";
    for (int t = 0; t < triggers; ++t) {
        const std::string n = std::to_string(t);
        text += "trigger \"T" + n + "\" {\n  events {\n    map.init()\n  }\n  conditions {\n    v == " + n +
                "\n  }\n  actions {\n";
        for (int a = 0; a < 10; ++a) {
            text += a % 3 == 0   ? "    message.all(\"Hello " + n + " \u20AC\")\n"
                    : a % 3 == 1 ? "    set v = v + " + std::to_string(a) + "\n"
                                 : "    // step \u00FC\n";
        }
        text += "  }\n}\n";
    }
    return text;
}

const QString& longText() {
    static const QString text = QString::fromStdString(triggerText(250));  // 5,000 lines of triggers
    return text;
}

// One character typed into a middle line, then taken back: two keystrokes.
void keystrokeColouring(benchmark::State& state) {
    QTextDocument doc;
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    qor_app::TriggerSyntax syntax(&doc);
    doc.setPlainText(longText());
    QTextCursor cursor(doc.findBlockByNumber(doc.blockCount() / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    syntax.takeColouredBlocks();
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("1"));
        cursor.deletePreviousChar();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 2);
    state.counters["blocks_per_keystroke"] =
        static_cast<double>(syntax.takeColouredBlocks()) / (2.0 * static_cast<double>(state.iterations()));
    state.counters["lines"] = doc.blockCount();
}
BENCHMARK(keystrokeColouring)->Unit(benchmark::kMicrosecond);

// The baseline: the core's tokenizer over the whole text, without Qt.
void tokenizeWholeText(benchmark::State& state) {
    for (auto _ : state) {
        auto tokens = qor_app::TriggerSyntax::tokens(longText());
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(tokenizeWholeText)->Unit(benchmark::kMicrosecond);

// The bench triggers as the map's whole trigger text.
struct TriggerStore : qor_bench::OpenedMapStore {
    TriggerStore() : OpenedMapStore(qor_test::sampleMapSpec()) {
        reply = core->send(qor_app::editorCommand("triggers.set_all_text", {triggerText(300)}));
        settle();
    }
    std::string reply;
};

TriggerStore& store() {
    static TriggerStore opened;
    return opened;
}

void snapshotProbe(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(store().reader->triggerMarks());
    }
}
BENCHMARK(snapshotProbe)->Unit(benchmark::kMicrosecond);

// The full read and the compare with the value the model holds.
void snapshotReadAndCompare(benchmark::State& state) {
    const qor_app::MapTriggers held = store().reader->mapTriggers();
    if (held.triggers.size() != 300) {
        state.SkipWithError(("the bench triggers were not published: " + store().reply).c_str());
        return;
    }
    for (auto _ : state) {
        qor_app::MapTriggers read = store().reader->mapTriggers();
        const bool same = read == held;
        benchmark::DoNotOptimize(same);
    }
    state.counters["triggers"] = static_cast<double>(held.triggers.size());
    state.counters["line_rows"] = static_cast<double>(held.lines.size());
}
BENCHMARK(snapshotReadAndCompare)->Unit(benchmark::kMillisecond);

void bareTriggerStatements(benchmark::State& state) {
    store();
    sqlite3* db = nullptr;
    sqlite3_open_v2((store().dir / "bench.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::vector<std::string> statements{
        "SELECT trigger_revision, trigger_errors FROM map WHERE id = 1",
        "SELECT * FROM map_trigger_categories ORDER BY position",
        "SELECT * FROM map_triggers ORDER BY position",
        "SELECT * FROM map_trigger_lines ORDER BY trigger_id, position",
        "SELECT * FROM map_trigger_parts ORDER BY line_id, position",
        "SELECT * FROM map_trigger_errors ORDER BY id",
        "SELECT * FROM map_trigger_run_errors ORDER BY id",
        "SELECT * FROM map_trigger_variables ORDER BY position",
        "SELECT * FROM map_predefined_variables ORDER BY id",
        "SELECT * FROM map_trigger_presets ORDER BY id",
        "SELECT * FROM trigger_functions ORDER BY id",
        "SELECT * FROM map_trigger_apply WHERE id = 1",
    };
    std::vector<unsigned char> sink;
    for (auto _ : state) {
        std::size_t bytes = qor_bench::copyAllRows(db, statements, sink);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close(db);
}
BENCHMARK(bareTriggerStatements)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
