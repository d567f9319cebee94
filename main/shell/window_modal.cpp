#include "main/shell/window_modal.h"

#include <QApplication>
#include <QFileDialog>
#include <QWidget>

namespace qor_app::window_modal {

QWidget* dialogParent() {
    if (QWidget* window = QApplication::activeWindow()) {
        return window;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return modal;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isWindow() && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

QFileDialog* filePanel(const QString& title) {
    auto* panel = new QFileDialog(dialogParent(), title);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setWindowModality(Qt::WindowModal);
    return panel;
}

void openPanel(QFileDialog* panel, QObject* context, std::function<void(const QString&)> chosen) {
    QObject::connect(panel, &QDialog::finished, context, [panel, chosen = std::move(chosen)](int result) {
        const QStringList files = panel->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty()) {
            chosen(files.first());
        }
    });
    panel->open();
}

QMessageBox* question(QMessageBox::Icon icon, const QString& text) {
    auto* box = new QMessageBox(dialogParent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(icon);
    box->setText(text);
    return box;
}

void openQuestion(QMessageBox* box, QAbstractButton* accept, QObject* context, std::function<void()> accepted) {
    QObject::connect(box, &QDialog::finished, context, [box, accept, accepted = std::move(accepted)] {
        if (box->clickedButton() == accept) {
            accepted();
        }
    });
    box->open();
}

}  // namespace qor_app::window_modal
