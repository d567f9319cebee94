#pragma once

// The inspector of the placed objects selected on the map: what they are,
// the values they share, and one command line per edit, applied by the core
// to the whole selection. Nothing here changes on its own: a refused edit
// leaves the published values, and the controls show them again.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/mapscreen/shared_values.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qor_app {

class ArrowStepper;
class CommitField;
class EditorModel;

class SelectionInspector : public QWidget {
    Q_OBJECT
public:
    explicit SelectionInspector(EditorModel& model, QWidget* parent = nullptr);

    // Gathers the selection, reads its properties (one store statement) and
    // shows them.
    void refresh();
    const SharedValues& values() const { return values_; }

private:
    void buildSummary(QFormLayout* form);
    void buildEditors(QFormLayout* form);
    QWidget* buildAddRow();
    void showSummary();
    void showEditors();
    void showProperties();
    // A field's line goes with the field's completion, so the field settles
    // to the core's answer: a refused text gives way to the published value.
    void send(const std::string& word, std::initializer_list<std::string_view> arguments,
              std::function<void(const std::string&)> done = {});

    EditorModel& model_;
    SharedValues values_{{}, {}};

    QLabel* nothing_ = nullptr;
    QWidget* form_ = nullptr;
    QGroupBox* objectSection_ = nullptr;
    QFormLayout* objectForm_ = nullptr;
    QWidget* start_ = nullptr;
    QLabel* startDot_ = nullptr;
    QLabel* startText_ = nullptr;
    QLabel* kind_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* modelName_ = nullptr;
    QLabel* flags_ = nullptr;
    CommitField* angle_ = nullptr;
    ArrowStepper* angleStep_ = nullptr;
    CommitField* height_ = nullptr;
    QComboBox* owner_ = nullptr;
    CommitField* name_ = nullptr;
    CommitField* script_ = nullptr;
    CommitField* health_ = nullptr;
    std::array<QCheckBox*, 6> flagSwitches_{};
    QPushButton* link_ = nullptr;
    QGroupBox* propertySection_ = nullptr;
    QFormLayout* propertyForm_ = nullptr;
    // The keys and types the property rows were built for.
    std::vector<std::pair<std::string, std::string>> propertyShape_;
    std::vector<CommitField*> propertyFields_;
    // The objects the fields were last shown for.
    std::vector<std::int64_t> shownIds_;
    QLineEdit* newKey_ = nullptr;
    QComboBox* newType_ = nullptr;
    QLineEdit* newValue_ = nullptr;
    QPushButton* add_ = nullptr;
};

}  // namespace qor_app
