#pragma once

// A plain-text label that wraps at word boundaries and, where one word is
// longer than a line (a path), anywhere inside it. By default the whole text
// always shows, as many lines high as the width asks. Given a room of some
// lines, it is that high whatever its text, hidden or not, so the controls
// under it never move; a text that needs more is cut in the middle where it
// is drawn. Its text() is the text as set.

#include <QLabel>

namespace qor_app {

class WrappingLabel : public QLabel {
    Q_OBJECT
    // What is drawn, for the scripted checks and the tests, which find the
    // label by its identifier.
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    // The width it asks for before it wraps; a layout may give it less.
    void setPreferredWidth(int width);
    // The lines of room it keeps; 0 (the default) keeps none and grows.
    void setRoom(int lines);
    // The text, also as the accessible name and the tooltip, which keep it
    // whole where it is cut.
    void setWholeText(const QString& text);
    // The text as drawn at the label's present width.
    QString shownText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int roomHeight() const;
    QString fitted(int width) const;

    int preferredWidth_ = 360;
    int roomLines_ = 0;
};

}  // namespace qor_app
