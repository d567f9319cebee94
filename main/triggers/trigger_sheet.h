#pragma once

// Which sheet of the Triggers pane is open, and for what; at most one at a
// time. Sheets are window-modal dialogs opened with open(), closed right
// after they send, "Cancel" on Escape and the confirming button on Return.

#include <QString>
#include <functional>
#include <string>

#include "main/shell/store/map_triggers.h"

class QDialog;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qor_app {

struct TriggerSheet {
    enum class Kind { NewLine, EditLine, Argument, Variables, NewTrigger, NewCategory };
    Kind kind = Kind::Variables;
    std::string section;   // NewLine
    std::string path;      // NewLine
    TriggerLineItem line;  // EditLine
    TriggerPartItem part;  // Argument

    static TriggerSheet newLine(std::string section, std::string path) {
        return {.kind = Kind::NewLine, .section = std::move(section), .path = std::move(path)};
    }
    static TriggerSheet editLine(TriggerLineItem line) { return {.kind = Kind::EditLine, .line = std::move(line)}; }
    static TriggerSheet argument(TriggerPartItem part) { return {.kind = Kind::Argument, .part = std::move(part)}; }
    static TriggerSheet of(Kind kind) { return {.kind = kind}; }

    // Setting a sheet of another id replaces the open one.
    std::string id() const;
};

using OpenSheet = std::function<void(const TriggerSheet&)>;

namespace sheets {

// Window-modal, deleted when closed, shown with open(); its answer comes
// through finished().
void present(QDialog* sheet);
// The bottom row: a stretch, "Cancel" (Escape) and the confirming button
// (Return), which the caller disables while there is nothing to send.
QPushButton* addButtons(QVBoxLayout* layout, QDialog* sheet, const QString& confirm, const QString& confirmId);
QString text(const std::string& s);
std::string text(const QString& s);

}  // namespace sheets

}  // namespace qor_app
