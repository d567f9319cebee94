/*
 * Shows ready choices in a list view and reports the text of the picked one. The model keeps the
 * rows in a vector and serves title, identifier and text through roles; the view reads the picked
 * text back through the same role.
 */
#include "main/triggers/argument_choices.h"

#include "main/shell/accessibility_lookup.h"
#include "main/shell/list_place.h"

namespace qor_app {

void ArgumentChoiceModel::setChoices(std::vector<ArgumentChoice> choices) {
    beginResetModel();
    choices_ = std::move(choices);
    endResetModel();
}

QModelIndex ArgumentChoiceModel::indexOf(const QString& identifier) const {
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i].identifier == identifier) {
            // The first row wins if an identifier occurs twice; an invalid index means none has
            // it.
            return index(static_cast<int>(i), 0);
        }
    }
    return {};
}

int ArgumentChoiceModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(choices_.size());
}

QVariant ArgumentChoiceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const ArgumentChoice& c = choices_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c.title;
    case accessibility::kAccessibilityIdentifierRole:
        return c.identifier;
    case kSetsRole:
        return c.sets;
    default:
        return {};
    }
}

ArgumentChoiceList::ArgumentChoiceList(QWidget* parent)
    : QListView(parent), choices_(new ArgumentChoiceModel(this)) {
    setModel(choices_);
    // Lets the view measure one row instead of thousands.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideMiddle);
    auto pick = [this](const QModelIndex& index) {
        if (index.isValid()) {
            emit picked(index.data(ArgumentChoiceModel::kSetsRole).toString());
        }
    };
    // Mouse and keyboard share one handler, so both send the same text.
    connect(this, &QListView::clicked, this, pick);
    connect(this, &QListView::activated, this, pick);
}

void ArgumentChoiceList::setChoices(std::vector<ArgumentChoice> choices) {
    // Must come before the reset, which drops the current row and selection. Identifiers survive
    // the exchange of rows; row numbers may not.
    const ListPlace place = ListPlace::of(this, accessibility::kAccessibilityIdentifierRole);
    choices_->setChoices(std::move(choices));
    place.restore(this, [this](const QString& id) { return choices_->indexOf(id); });
}

}  // namespace qor_app
