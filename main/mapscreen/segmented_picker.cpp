/*
 * Builds a row of equally wide checkable buttons, each tied to a string tag. A click only reports
 * its tag through chosen; the highlight moves when setSelected is called, which stores the tag and
 * rechecks the buttons without emitting chosen.
 */
#include "main/mapscreen/segmented_picker.h"
#include "main/shell/text_colors.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>

namespace qor_app {

namespace {

QToolButton* makeSegment(const QString& label, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(label);
    button->setCheckable(true);
    text_colors::markSelection(button);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

}  // namespace

SegmentedPicker::SegmentedPicker(const QString& identifier, const QString& label,
                                 const std::vector<Segment>& segments, QWidget* parent)
    : QWidget(parent) {
    setObjectName(identifier);
    setAccessibleName(label);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int widest = 0;
    for (const auto& [text, tag] : segments) {
        QToolButton* button = makeSegment(text, this);
        widest = std::max(widest, button->sizeHint().width());
        buttons_.emplace_back(button, tag);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, tag = tag] {
            // Qt has already toggled the clicked button here, so the stored selection is put back
            // before the tag is reported. Without this, a click on the current segment would leave
            // it unchecked.
            setSelected(selected_);
            emit chosen(tag);
        });
    }
    // A second pass, because the widest label is known only once every button exists.
    for (auto& entry : buttons_) {
        entry.first->setFixedWidth(widest);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A tag that matches no segment leaves all buttons unchecked.
void SegmentedPicker::setSelected(const std::string& tag) {
    selected_ = tag;
    for (auto& [button, buttonTag] : buttons_) {
        button->setChecked(buttonTag == tag);
    }
}

QToolButton* SegmentedPicker::segment(const std::string& tag) const {
    for (const auto& [button, buttonTag] : buttons_) {
        if (buttonTag == tag) {
            return button;
        }
    }
    return nullptr;
}

int SegmentedPicker::naturalWidth(const std::vector<QString>& labels) {
    std::vector<Segment> segments;
    for (const QString& label : labels) {
        segments.emplace_back(label, std::string());
    }
    // Measures a throwaway picker that is never shown, so the result follows the same layout and
    // widest-label rule as a real one; the empty tags play no part in the width.
    SegmentedPicker picker(QString(), QString(), segments);
    return picker.sizeHint().width();
}

}  // namespace qor_app
