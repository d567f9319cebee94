/*
 * Shows the errors of a test play as a heading over a short scrolling list and passes a picked one
 * to a callback. setRunErrors stores the errors in the widget, and the list model reads them there
 * through a pointer instead of keeping a copy, so that vector has to stay in place while the model
 * is in use. When new errors arrive the model is reset and the layout is asked to measure the list
 * again, because the list's height depends on its rows.
 */
#include "main/triggers/test_play_errors_view.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include "main/shell/accessibility_lookup.h"
#include "main/triggers/trigger_shape.h"
#include "main/triggers/trigger_style.h"

namespace qor_app {

// Each row's text, help and identifier ("triggers.runError." + its index).
class RunErrorRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setErrors(const std::vector<TriggerRunErrorItem>* errors, const QFont& font) {
        beginResetModel();
        errors_ = errors;
        font_ = font;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat, so a valid parent has no children, and before the first setErrors the
        // null pointer counts as no rows.
        return parent.isValid() || !errors_ ? 0 : static_cast<int>(errors_->size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const TriggerRunErrorItem& e = (*errors_)[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return triggers::runErrorLabel(e);
        case Qt::ToolTipRole:
            return triggers::runErrorHelp(e);
        case Qt::ForegroundRole:
            return style::red();
        case Qt::FontRole:
            return font_;
        case accessibility::kAccessibilityIdentifierRole:
            return QStringLiteral("triggers.runError.%1").arg(index.row());
        default:
            return {};
        }
    }

private:
    const std::vector<TriggerRunErrorItem>* errors_ = nullptr;
    QFont font_;
};

namespace {

// As tall as its rows, up to the view's maximum; the rows wrap at its width.
class RunErrorList : public QListView {
public:
    using QListView::QListView;

    // Adds up row heights and stops once the maximum is reached, so a long list is not measured to
    // its end. With no frame, spacing 1 and a maximum of 110, rows of 16 pixels count 18 each:
    // three give 54, while the seventh brings the sum to 126, which is cut to 110.
    QSize sizeHint() const override {
        int height = 2 * frameWidth();
        for (int row = 0; model() && row < model()->rowCount() && height < maximumHeight(); ++row) {
            height += sizeHintForRow(row) + spacing() * 2;
        }
        return {QListView::sizeHint().width(), std::min(height, maximumHeight())};
    }
};

}  // namespace

TestPlayErrorsView::TestPlayErrorsView(Choose choose, QWidget* parent) : QWidget(parent), choose_(std::move(choose)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 6);
    layout->setSpacing(2);
    heading_ = new QLabel;
    heading_->setTextFormat(Qt::PlainText);
    heading_->setObjectName("triggers.runErrors");
    style::caption(heading_, style::red());
    style::boldFont(heading_);
    layout->addWidget(heading_);
    rows_ = new RunErrorRows(this);
    list_ = new RunErrorList;
    list_->setModel(rows_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setMaximumHeight(110);
    list_->setSpacing(1);
    list_->setWordWrap(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows lie on the pane's background, as the plain buttons did.
    list_->viewport()->setAutoFillBackground(false);
    auto pick = [this](const QModelIndex& index) {
        if (index.isValid() && static_cast<std::size_t>(index.row()) < errors_.size()) {
            // A copy: choosing may publish new errors and refill the rows.
            const TriggerRunErrorItem error = errors_[static_cast<std::size_t>(index.row())];
            choose_(error);
        }
    };
    connect(list_, &QListView::clicked, this, pick);
    connect(list_, &QListView::activated, this, pick);
    layout->addWidget(list_);
}

void TestPlayErrorsView::setRunErrors(const std::vector<TriggerRunErrorItem>& runErrors) {
    // Equal errors leave the model alone, since a reset would lose the list's current row.
    if (runErrors == errors_ && rows_->rowCount() == static_cast<int>(runErrors.size())) {
        return;
    }
    errors_ = runErrors;
    heading_->setText(triggers::runErrorsHeading(errors_.size()));
    // The address is the same on each call; the call is still needed for its model reset, which
    // makes the list read the new contents.
    rows_->setErrors(&errors_, style::captionFont(font()));
    list_->updateGeometry();
}

}  // namespace qor_app
