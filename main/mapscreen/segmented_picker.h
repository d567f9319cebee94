#pragma once

// A row of segments, at most one shown as selected. A click only reports the
// segment's tag: the selection shown is the one last set from published
// state, so a click the core refuses leaves it where it was.

#include <QString>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QToolButton;

namespace qor_app {

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    using Segment = std::pair<QString, std::string>;  // label, tag

    SegmentedPicker(const QString& identifier, const QString& label, const std::vector<Segment>& segments,
                    QWidget* parent = nullptr);

    // No segment is selected for a tag none of them has.
    void setSelected(const std::string& tag);
    const std::string& selected() const { return selected_; }
    QToolButton* segment(const std::string& tag) const;

    // The natural width of a picker of these labels, all segments as wide as the widest.
    static int naturalWidth(const std::vector<QString>& labels);

signals:
    void chosen(const std::string& tag);

private:
    std::vector<std::pair<QToolButton*, std::string>> buttons_;
    std::string selected_;
};

}  // namespace qor_app
