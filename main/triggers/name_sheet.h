#pragma once

// The one-name prompt, with a category picker when categories are given.
// It knows nothing of triggers: it hands the name as typed and the chosen
// category (empty for "(none)") to its callback and closes.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qor_app {

class NameSheet : public QDialog {
    Q_OBJECT
public:
    using Done = std::function<void(const std::string& name, const std::string& category)>;

    NameSheet(const QString& title, const QString& placeholder, const QString& id,
              std::optional<std::vector<std::string>> categories, Done done, QWidget* parent = nullptr);

    void finish();

private:
    Done done_;
    QLineEdit* name_ = nullptr;
    QComboBox* category_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace qor_app
