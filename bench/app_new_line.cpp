// One keystroke in the New line sheet's function search ("a" typed, then
// Backspace: the key into the field, the filter, the list's refill and
// layout, and the list drawn once more), with 300 action functions, half of
// them with help, as the game's catalogue has them. Beside it, in the same
// run, the baseline: the same keystrokes into a list that holds a button and
// a help mark per row and makes them anew on every keystroke, as the sheet
// once did.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/list_keystrokes.h"
#include "bench/offscreen.h"
#include "bench/ratio_reporter.h"
#include "main/mapscreen/help_mark.h"
#include "main/shell/editor_model.h"
#include "main/triggers/new_line_sheet.h"
#include "main/triggers/trigger_shape.h"

namespace {

using qor_bench::typeAndErase;

constexpr int kFunctions = 300;

qor_app::MapTriggers catalogue() {
    const char* categories[] = {"Unit", "Team", "Player", "Camera", "Map", "Sound", "Message", "Area"};
    const char* verbs[] = {"Move", "Attack", "Set", "Show", "Hide", "Play", "Stop", "Create", "Destroy", "Enable"};
    qor_app::MapTriggers t;
    for (int i = 0; i < kFunctions; ++i) {
        const std::string category = categories[i % 8];
        const std::string name = std::string(verbs[(i / 8) % 10]) + " " + category + " " + std::to_string(i);
        qor_app::TriggerFunctionItem f;
        f.functionId = "fn" + std::to_string(i) + "." + category;
        f.kind = "action";
        f.category = category;
        f.name = name;
        f.hint = "What " + name + " does to the " + category;
        f.defaultText = f.functionId + "()";
        if (i % 2 == 0) {
            f.help = f.functionId + ": the engine's words about " + name + ".";
        }
        t.functions.push_back(std::move(f));
    }
    return t;
}

void sheetKeystroke(benchmark::State& state) {
    qor_app::EditorModel model;
    model.setMapTriggers(catalogue());
    qor_app::NewLineSheet sheet(&model, "T", "actions", "actions/0", std::nullopt);
    sheet.show();
    QCoreApplication::processEvents();
    typeAndErase(state, sheet.findChild<QLineEdit*>(QStringLiteral("newLine.search")), sheet.functionList());
}

// The former list: a row widget with a button and, for functions with help,
// a help mark per function, made anew on every keystroke.
class RowWidgetList : public QWidget {
public:
    explicit RowWidgetList(const qor_app::MapTriggers& triggers)
        : choices_(qor_app::triggers::lineChoices(triggers, "actions")) {
        auto* layout = new QVBoxLayout(this);
        search_ = new QLineEdit;
        list_ = new QListWidget;
        list_->setFixedHeight(220);
        layout->addWidget(search_);
        layout->addWidget(list_);
        setFixedWidth(520);
        connect(search_, &QLineEdit::textChanged, this, &RowWidgetList::fill);
        fill();
    }
    QLineEdit* search() const { return search_; }
    QWidget* list() const { return list_; }

private:
    void fill() {
        for (int i = 0; i < list_->count(); ++i) {
            delete list_->itemWidget(list_->item(i));
        }
        list_->clear();
        for (const qor_app::TriggerFunctionItem& f : qor_app::triggers::searchFunctions(choices_, search_->text())) {
            auto* item = new QListWidgetItem(list_);
            auto* row = new QWidget;
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(4, 2, 4, 2);
            auto* button = new QPushButton(QString::fromStdString(f.category + ": " + f.name + "\n" + f.hint));
            button->setFlat(true);
            rowLayout->addWidget(button, 1);
            if (!f.help.empty()) {
                rowLayout->addWidget(new qor_app::HelpMark(QString::fromStdString(f.help),
                                                           QString::fromStdString("newLine.help." + f.functionId), row));
            }
            item->setSizeHint(row->sizeHint());
            list_->setItemWidget(item, row);
        }
    }

    std::vector<qor_app::TriggerFunctionItem> choices_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
};

void rowWidgetKeystroke(benchmark::State& state) {
    RowWidgetList former(catalogue());
    former.show();
    QCoreApplication::processEvents();
    typeAndErase(state, former.search(), former.list());
}

}  // namespace

int main(int argc, char** argv) {
    qor_bench::drawOffscreenUnlessAsked();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("rowWidgetKeystroke", rowWidgetKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("sheetKeystroke", sheetKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();
    qor_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double base = reporter.timeOf("rowWidgetKeystroke");
    const double sheet = reporter.timeOf("sheetKeystroke");
    if (base > 0 && sheet > 0) {
        std::printf("sheetKeystroke %8.3f ms = %6.3f x the list with a widget per row (%.3f ms), two keystrokes\n",
                    sheet, sheet / base, base);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
