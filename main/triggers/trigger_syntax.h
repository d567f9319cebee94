#pragma once

// Colouring of trigger text by the core's own highlighter: no lexer here.
// The core lexes every line by itself, so each text block (one line) is
// tokenized alone when Qt asks for it, which is exactly the touched lines.
// Token offsets come in UTF-16 units, which are Qt's positions in a block.

#include <QColor>
#include <QFont>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <cstdint>
#include <vector>

#include "core/editor_core_c.h"

class QTextDocument;

namespace qor_app {

class TriggerSyntax : public QSyntaxHighlighter {
    Q_OBJECT
public:
    enum Kind : std::uint32_t {
        Keyword = 0, Type, Event, Condition, Action, Function, PredefinedVariable, Variable,
        Text, Number, Comment, Operator, Punctuation, Error
    };
    // Light and dark values of one colour, as 0xRRGGBB.
    struct Pair {
        std::uint32_t light;
        std::uint32_t dark;
    };

    explicit TriggerSyntax(QTextDocument* document);

    // The whole text's tokens: room for 512 first, a second call with the
    // exact count only when there are more.
    static std::vector<QorEditorTriggerToken> tokens(const QString& text);
    // The format of a kind in the light or the dark palette; an empty format
    // for operators, punctuation and unknown kinds.
    static QTextCharFormat attributes(std::uint32_t kind, bool dark);
    static QColor colour(std::uint32_t kind, bool dark);
    static const QFont& font();
    static const QFont& boldFont();

    // Switches the palette; the text is coloured anew.
    void setDark(bool dark);
    bool dark() const { return dark_; }
    // How many blocks were coloured since the last call (a cost probe).
    int takeColouredBlocks();

protected:
    void highlightBlock(const QString& text) override;

private:
    bool dark_ = false;
    int coloured_ = 0;
    std::vector<QorEditorTriggerToken> room_;
};

// Whether a palette is a dark one (its base colour is dark).
bool isDarkPalette(const QPalette& palette);

}  // namespace qor_app
