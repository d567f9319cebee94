#pragma once

// The colour tint row of an object the map's layer holds: red, green and
// blue multipliers as sliders and number fields, a swatch and "No Tint".
// A finished change (a slider let go, Return in a field, "No Tint") sends
// one "mapobj.tint" line; the values shown come back from the store.

#include <QWidget>

#include <array>

#include "main/objects/layer_values.h"
#include "main/shell/store/object_item.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace qor_app {

class EditorModel;

class TintEditor : public QWidget {
    Q_OBJECT
public:
    TintEditor(EditorModel& model, const ObjectItem& item, QWidget* parent = nullptr);

    const Tint& tint() const { return tint_; }
    // A new tint from the store replaces what was edited.
    void setItemTint(const Vec3& tint);
    // The labelled row, "Color tint" in purple when the map changed the tint.
    void addRow(QFormLayout* form);
    void setChanged(bool changed);

    void send();

private:
    void show(std::size_t channel);
    void showSwatch();
    void typed(std::size_t channel);

    EditorModel& model_;
    std::string name_;
    bool changed_ = false;
    Tint tint_{1, 1, 1};
    std::array<QSlider*, 3> sliders_{};
    std::array<QLineEdit*, 3> fields_{};
    QWidget* swatch_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace qor_app
