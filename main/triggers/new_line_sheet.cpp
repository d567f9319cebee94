#include "main/triggers/new_line_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/mapscreen/help_mark.h"
#include "main/shell/accessibility_lookup.h"
#include "main/shell/editor_command.h"
#include "main/shell/editor_model.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_sheet.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

using sheets::text;

NewLineSheet::NewLineSheet(EditorModel* editor, std::string triggerName, std::string section, std::string path,
                           std::optional<TriggerLineItem> line, QWidget* parent)
    : QDialog(parent),
      editor_(editor),
      triggerName_(std::move(triggerName)),
      section_(std::move(section)),
      path_(std::move(path)),
      editing_(line.has_value()) {
    setFixedWidth(520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* title = new QLabel(editing_ ? "Line " + text(path_) : "New line in " + text(section_));
    title->setTextFormat(Qt::PlainText);
    style::boldFont(title);
    layout->addWidget(title);

    search_ = new QLineEdit;
    search_->setObjectName("newLine.search");
    search_->setPlaceholderText(QStringLiteral("Search functions"));
    layout->addWidget(search_);

    functions_ = new QListWidget;
    functions_->setObjectName("newLine.functions");
    functions_->setFixedHeight(220);
    layout->addWidget(functions_);

    text_ = new QLineEdit;
    auto replaceText = [this](const QString& t) { text_->setText(t); };
    if (section_ == "actions") {
        auto* row = new QHBoxLayout;
        const struct {
            const char* title;
            const char* id;
            std::string line;
        } buttons[] = {{"Set Variable", "newLine.set", triggers::setVariableText(editor_->mapTriggers())},
                       {"If / Then / Else", "newLine.if", "if true"},
                       {"Comment", "", "// "}};
        for (const auto& b : buttons) {
            auto* button = new QPushButton(QString::fromUtf8(b.title));
            button->setAutoDefault(false);
            button->setObjectName(QString::fromUtf8(b.id));
            const QString line = text(b.line);
            connect(button, &QPushButton::clicked, this, [replaceText, line] { replaceText(line); });
            row->addWidget(button);
        }
        row->addStretch(1);
        layout->addLayout(row);
    } else if (section_ == "conditions") {
        auto* button = new QPushButton(QStringLiteral("Comparison"));
        button->setAutoDefault(false);
        button->setObjectName("newLine.comparison");
        connect(button, &QPushButton::clicked, this, [replaceText] { replaceText(QStringLiteral("0 == 0")); });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

    text_->setObjectName("newLine.text");
    text_->setPlaceholderText(QStringLiteral("The line as text"));
    text_->setFont(style::monospaced(text_->font()));
    layout->addWidget(text_);

    add_ = sheets::addButtons(layout, this, editing_ ? QStringLiteral("Change") : QStringLiteral("Add"),
                              QStringLiteral("newLine.add"));
    connect(text_, &QLineEdit::textChanged, this, [this](const QString& t) { add_->setEnabled(!t.isEmpty()); });
    connect(add_, &QPushButton::clicked, this, &NewLineSheet::send);
    text_->setText(editing_ ? text(line->text) : QString());
    add_->setEnabled(!text_->text().isEmpty());

    connect(search_, &QLineEdit::textChanged, this, &NewLineSheet::fillFunctions);
    connect(editor_, &EditorModel::mapTriggersChanged, this, &NewLineSheet::fillFunctions);
    fillFunctions();
}

void NewLineSheet::fillFunctions() {
    // Row widgets go at once, not later, so no lookup finds a row that is gone.
    for (int i = 0; i < functions_->count(); ++i) {
        delete functions_->itemWidget(functions_->item(i));
    }
    functions_->clear();
    const auto shown = triggers::searchFunctions(triggers::lineChoices(editor_->mapTriggers(), section_),
                                                 search_->text());
    for (const TriggerFunctionItem& f : shown) {
        auto* item = new QListWidgetItem(functions_);
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 2, 4, 2);
        auto* button = new QPushButton(text(f.category) + ": " + text(f.name) + "\n" + text(f.hint));
        button->setObjectName("newLine.function." + text(f.functionId));
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setStyleSheet(QStringLiteral("text-align: left;"));
        const QString line = text(f.defaultText);
        connect(button, &QPushButton::clicked, this, [this, line] { text_->setText(line); });
        rowLayout->addWidget(button, 1);
        if (!f.help.empty()) {
            rowLayout->addWidget(new HelpMark(text(f.help), "newLine.help." + text(f.functionId), row));
        }
        item->setData(accessibility::kAccessibilityIdentifierRole, "newLine.function." + text(f.functionId));
        item->setSizeHint(row->sizeHint());
        functions_->setItemWidget(item, row);
    }
}

void NewLineSheet::send() {
    if (text_->text().isEmpty()) {
        return;
    }
    editor_->send(editorCommand(editing_ ? "triggers.line.set" : "triggers.line.add",
                                {triggerName_, path_, text(text_->text())}));
    accept();
}

}  // namespace qor_app
