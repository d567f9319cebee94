#pragma once

// Panels and questions of the app are window-modal, opened with open() and
// answered through finished(), so the event loop keeps running under a
// scripted run.

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QFileDialog;
class QObject;
class QWidget;

namespace qor_app::window_modal {

// The window a panel or question belongs to: the active one, else the modal
// one, else the first visible window.
QWidget* dialogParent();

// A non-native file panel that deletes itself when closed; the caller sets
// its mode and filters, then opens it with openPanel.
QFileDialog* filePanel(const QString& title);
// Opens the panel; `chosen` gets the chosen path only when it was accepted,
// `cancelled` runs otherwise, both only while `context` lives.
void openPanel(QFileDialog* panel, QObject* context, std::function<void(const QString&)> chosen,
               std::function<void()> cancelled = {});

// A question that deletes itself when closed; the caller adds its buttons.
QMessageBox* question(QMessageBox::Icon icon, const QString& text);
// Opens the question; `accepted` runs only when `accept` was the button
// pressed, `declined` on any other answer, both only while `context` lives.
void openQuestion(QMessageBox* box, QAbstractButton* accept, QObject* context, std::function<void()> accepted,
                  std::function<void()> declined = {});

// Opens a sheet over its window: window-modal, deleted when closed, and of
// the fixed size its content asks for, growing and shrinking with it.
void openSheet(QDialog* sheet);

}  // namespace qor_app::window_modal
