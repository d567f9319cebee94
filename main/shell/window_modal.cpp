#include "main/shell/window_modal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace qor_app::window_modal {

namespace {

bool holdsDialogs(const QWidget* window) {
    return window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

// A panel that just closed may still be the active window until the window
// system says otherwise, and a panel's completion list is a window of its
// own: what follows belongs to the window under them, never to one about to
// close and take its children with it.
QWidget* shownWindow(QWidget* window) {
    while (window != nullptr && !holdsDialogs(window) && window->parentWidget() != nullptr) {
        window = window->parentWidget()->window();
    }
    return window != nullptr && holdsDialogs(window) ? window : nullptr;
}

}  // namespace

QWidget* dialogParent() {
    if (QWidget* window = shownWindow(QApplication::activeWindow())) {
        return window;
    }
    if (QWidget* modal = shownWindow(QApplication::activeModalWidget())) {
        return modal;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isWindow() && holdsDialogs(top)) {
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

void openPanel(QFileDialog* panel, QObject* context, std::function<void(const QString&)> chosen,
               std::function<void()> cancelled) {
    QObject::connect(panel, &QDialog::finished, context,
                     [panel, chosen = std::move(chosen), cancelled = std::move(cancelled)](int result) {
                         const QStringList files = panel->selectedFiles();
                         if (result == QDialog::Accepted && !files.isEmpty()) {
                             chosen(files.first());
                         } else if (cancelled) {
                             cancelled();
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

void openQuestion(QMessageBox* box, QAbstractButton* accept, QObject* context, std::function<void()> accepted,
                  std::function<void()> declined) {
    QObject::connect(box, &QDialog::finished, context,
                     [box, accept, accepted = std::move(accepted), declined = std::move(declined)] {
                         if (box->clickedButton() == accept) {
                             accepted();
                         } else if (declined) {
                             declined();
                         }
                     });
    box->open();
}

namespace {

// Keeps a sheet exactly as big as its content asks, at its own fixed width
// when it has one, through every change of the content (a question that
// appears, a longer path). A sheet of a fixed size gets no resize handle from
// the window manager, which draws one as a strip along the bottom edge.
class SheetFit : public QObject {
public:
    SheetFit(QDialog* sheet, int width) : QObject(sheet), sheet_(sheet), width_(width) {}

    void fit() {
        QLayout* layout = sheet_->layout();
        if (layout == nullptr) {
            return;
        }
        int width = width_ > 0 ? width_ : layout->totalSizeHint().width();
        int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                 : layout->totalSizeHint().height();
        height = std::max(height, layout->totalMinimumSize().height());
        if (sheet_->minimumSize() != QSize(width, height) || sheet_->maximumSize() != QSize(width, height)) {
            sheet_->setFixedSize(width, height);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == sheet_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
            fit();
        }
        return false;
    }

private:
    QDialog* sheet_;
    int width_;
};

}  // namespace

void openSheet(QDialog* sheet) {
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    const bool fixedWidth = sheet->minimumWidth() == sheet->maximumWidth();
    auto* fit = new SheetFit(sheet, fixedWidth ? sheet->minimumWidth() : 0);
    sheet->installEventFilter(fit);
    fit->fit();
    sheet->open();
}

}  // namespace qor_app::window_modal
