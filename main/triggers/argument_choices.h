#pragma once

// A list of the argument sheet's ready choices (presets, variable names): a
// model over the rows, each carrying its identifier for assistive tools and
// the text it puts into the argument, drawn by the view's item delegate. A
// value type can have thousands of presets (every object type of the game,
// every label of the map's string file): no widget per row.

#include <QAbstractListModel>
#include <QListView>

#include <vector>

namespace qor_app {

struct ArgumentChoice {
    QString title;
    QString identifier;
    QString sets;  // what picking it puts into the argument
};

class ArgumentChoiceModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { kSetsRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(std::vector<ArgumentChoice> choices);
    QModelIndex indexOf(const QString& identifier) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ArgumentChoice> choices_;
};

// A click on a row, or Return on the current one, picks it.
class ArgumentChoiceList : public QListView {
    Q_OBJECT
public:
    explicit ArgumentChoiceList(QWidget* parent = nullptr);

    ArgumentChoiceModel* choices() const { return choices_; }
    // The rows anew; the view stays where the user left it.
    void setChoices(std::vector<ArgumentChoice> choices);

signals:
    void picked(const QString& sets);

private:
    ArgumentChoiceModel* choices_;
};

}  // namespace qor_app
