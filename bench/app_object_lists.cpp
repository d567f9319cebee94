// One keystroke in the object lists, with the game's 2,104 templates and
// with 20,000: "Choose an object…" and the Objects screen's table, each
// typed "a" then Backspace (the key event into the search field, the filter,
// the model's refill, the view's layout and the repaint of the window the
// event loop then makes), the same with the visible rows drawn once more, and
// each list's filter alone. Beside them, in the same run, the baseline: a
// plain case-insensitive filter of the same names (QString::contains), for
// "a" and for the empty text. Goals: the picker's filter at most 3x the
// baseline and its keystroke within 16 ms; the table's keystroke within 8 ms
// at 2,104 rows and 30 ms at 20,000.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/list_keystrokes.h"
#include "bench/offscreen.h"
#include "bench/ratio_reporter.h"
#include "main/mapscreen/template_filter.h"
#include "main/mapscreen/template_picker.h"
#include "main/objects/object_browser.h"
#include "main/objects/object_filter.h"
#include "main/shell/editor_model.h"

namespace {

using qor_bench::typeAndErase;

// Names, sides, models and KindOf texts shaped like the game's.
std::vector<qor_app::ObjectItem> templates(int count) {
    const char* sides[] = {"America", "China", "GLA", "Civilian", "", "AmericaAirForceGeneral", "ChinaTankGeneral"};
    const char* kinds[] = {"Tank", "Infantry", "Tree", "Barracks", "PropCrate", "Bridge", "Jet", "Rock"};
    const char* flags[] = {"VEHICLE SELECTABLE CAN_ATTACK", "INFANTRY SELECTABLE SCORE",
                           "IMMOBILE SHRUBBERY", "STRUCTURE SELECTABLE IMMOBILE FS_FACTORY"};
    std::vector<qor_app::ObjectItem> objects(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        qor_app::ObjectItem& item = objects[static_cast<std::size_t>(i)];
        item.side = sides[i % 7];
        item.name = (item.side.empty() ? std::string("Civ") : item.side) + kinds[(i / 7) % 8] + std::to_string(i);
        item.model = std::string("XV") + kinds[i % 8] + "_SKN" + std::to_string(i % 97);
        item.kindOf = flags[i % 4];
        item.displayText = std::string("OBJECT:") + kinds[i % 8];
        item.editorSorting = i % 3 ? "VEHICLE" : "STRUCTURE";
        item.buildCost = (i % 20) * 100;
    }
    return objects;
}

struct Lists {
    explicit Lists(int count) {
        model.setObjects(templates(count));
        picker = std::make_unique<qor_app::TemplatePicker>(model);
        picker->show();
        browser = std::make_unique<qor_app::ObjectBrowser>(model);
        browser->resize(1280, 800);
        browser->show();
        QCoreApplication::processEvents();
        for (const qor_app::ObjectItem& item : model.objects()) {
            names.push_back(QString::fromStdString(item.name));
        }
    }
    QLineEdit* objectSearch() const { return browser->findChild<QLineEdit*>(QStringLiteral("objects.search")); }
    QWidget* table() const { return browser->findChild<QTableView*>(QStringLiteral("objects.table")); }

    qor_app::EditorModel model;
    std::unique_ptr<qor_app::TemplatePicker> picker;
    std::unique_ptr<qor_app::ObjectBrowser> browser;
    std::vector<QString> names;
};

// Made once per size, gone before the application object.
std::map<int, std::unique_ptr<Lists>> made;

Lists& lists(int count) {
    auto& at = made[count];
    if (!at) {
        at = std::make_unique<Lists>(count);
    }
    return *at;
}

void plainFilter(benchmark::State& state) {
    const std::vector<QString>& names = lists(static_cast<int>(state.range(0))).names;
    std::vector<int> shown;
    shown.reserve(names.size());
    for (auto _ : state) {
        for (const QString& search : {QStringLiteral("a"), QString()}) {
            shown.clear();
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i].contains(search, Qt::CaseInsensitive)) {
                    shown.push_back(static_cast<int>(i));
                }
            }
            benchmark::DoNotOptimize(shown.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// The filters alone, over the same rows, for the same two texts.
void pickerFilter(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    qor_app::TemplateFilter filter;
    filter.setTemplates(l.model.objects());
    for (auto _ : state) {
        for (const QString& search : {QStringLiteral("a"), QString()}) {
            benchmark::DoNotOptimize(filter.shown(search).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void tableFilter(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    qor_app::ObjectTable table;
    table.setObjects(l.model.objects());
    for (auto _ : state) {
        for (const QString& search : {QStringLiteral("a"), QString()}) {
            benchmark::DoNotOptimize(table.shown(qor_app::kAllSides, search).data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void pickerKeystroke(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    typeAndErase(state, l.picker->search(), nullptr);
}

void pickerKeystrokeDrawn(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    typeAndErase(state, l.picker->search(), l.picker->list()->viewport());
}

void tableKeystroke(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    typeAndErase(state, l.objectSearch(), nullptr);
}

void tableKeystrokeDrawn(benchmark::State& state) {
    Lists& l = lists(static_cast<int>(state.range(0)));
    typeAndErase(state, l.objectSearch(), l.table());
}

}  // namespace

int main(int argc, char** argv) {
    qor_bench::drawOffscreenUnlessAsked();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (auto* bench : {benchmark::RegisterBenchmark("plainFilter", plainFilter),
                        benchmark::RegisterBenchmark("pickerFilter", pickerFilter),
                        benchmark::RegisterBenchmark("tableFilter", tableFilter),
                        benchmark::RegisterBenchmark("pickerKeystroke", pickerKeystroke),
                        benchmark::RegisterBenchmark("pickerKeystrokeDrawn", pickerKeystrokeDrawn),
                        benchmark::RegisterBenchmark("tableKeystroke", tableKeystroke),
                        benchmark::RegisterBenchmark("tableKeystrokeDrawn", tableKeystrokeDrawn)}) {
        bench->Arg(2104)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    qor_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Two keystrokes (or two filters) per iteration.
    std::map<std::string, double> t;
    for (const auto& [name, time] : reporter.timesByFullName) {
        t[name] = time / 2;
    }
    for (const char* rows : {"2104", "20000"}) {
        const std::string base = std::string("plainFilter/") + rows + "/real_time";
        if (!t.count(base) || t[base] <= 0) {
            continue;
        }
        for (const char* name : {"pickerFilter", "tableFilter", "pickerKeystroke", "pickerKeystrokeDrawn",
                                 "tableKeystroke", "tableKeystrokeDrawn"}) {
            const std::string key = std::string(name) + "/" + rows + "/real_time";
            if (t.count(key)) {
                std::printf("%-22s %6s rows %8.3f ms = %6.2f x a plain case-insensitive filter (%.3f ms)\n", name,
                            rows, t[key], t[key] / t[base], t[base]);
            }
        }
    }
    made.clear();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
