#pragma once

// The line in red on a screen without a note line of its own that says why
// the editor refused the user's last edit: the core's error note, or what the
// window learnt of a refusal the store could not record (EditorModel::note).
// It keeps a fixed room of lines while it shows; a longer text gives up the
// folders of its paths and then words before its reason (note_lines.h), whole
// in its tooltip and accessible name. Hidden while there is no refusal to tell.

#include <QLabel>

namespace qor_app {

class EditorModel;

class RefusalLine : public QLabel {
    Q_OBJECT
public:
    RefusalLine(EditorModel& model, const QString& identifier, int lines, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines it draws.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    EditorModel& model_;
    int lines_;
};

}  // namespace qor_app
