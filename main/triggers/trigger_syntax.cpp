/*
 * Colours trigger text in a QTextDocument, one block at a time. Qt calls highlightBlock(), which
 * has tokenizeInto() fill the reused room_ and then gives each token the format attributes()
 * builds from its kind and the light or dark palette. tokens() runs the same tokenizer on a whole
 * text without a document. Each block is tokenised alone, with no state carried over from the
 * block before it.
 */
#include "main/triggers/trigger_syntax.h"

#include <QFontDatabase>
#include <QPalette>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <utility>

namespace qor_app {

namespace {

// A starting size, not a limit: tokenizeInto() grows the room when a text has more tokens.
constexpr int kFirstRoom = 512;

// Unpacks 0xRRGGBB: 0x9B2393 becomes 155, 35, 147.
QColor rgb(std::uint32_t v) { return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }

// Conditions and functions share one colour; error is red in both palettes.
bool pairOf(std::uint32_t kind, TriggerSyntax::Pair& out) {
    switch (kind) {
    case TriggerSyntax::Keyword: out = {0x9B2393, 0xFC5FA3}; return true;
    case TriggerSyntax::Type: out = {0x3900A0, 0xD0A8FF}; return true;
    case TriggerSyntax::Event: out = {0x815F03, 0xBF8555}; return true;
    case TriggerSyntax::Condition:
    case TriggerSyntax::Function: out = {0x6C36A9, 0xA167E6}; return true;
    case TriggerSyntax::Action: out = {0x326D74, 0x67B7A4}; return true;
    case TriggerSyntax::PredefinedVariable: out = {0x1C464A, 0x9EF1DD}; return true;
    case TriggerSyntax::Variable: out = {0x0F68A0, 0x41A1C0}; return true;
    case TriggerSyntax::Text: out = {0xC41A16, 0xFC6A5D}; return true;
    case TriggerSyntax::Number: out = {0x1C00CF, 0xD0BF69}; return true;
    case TriggerSyntax::Comment: out = {0x5D6C79, 0x7F8C98}; return true;
    case TriggerSyntax::Error: out = {0xFF3B30, 0xFF453A}; return true;
    // out stays untouched; colour() turns this into an invalid colour, and such a token keeps the
    // plain format.
    default: return false;
    }
}

// Tokens of the UTF-8 text into room (grown to the exact count when short);
// answers how many of room hold tokens.
int tokenizeInto(const QByteArray& bytes, std::vector<QorEditorTriggerToken>& room) {
    // Texts past the 32-bit length are not coloured.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max()) {
        return 0;
    }
    const int length = static_cast<int>(bytes.size());
    int total = qor_editor_trigger_tokens(bytes.constData(), length, room.data(), static_cast<int>(room.size()));
    // A total above the room's size is the count needed, so the room is enlarged and the text
    // tokenised again.
    if (total > static_cast<int>(room.size())) {
        room.assign(static_cast<std::size_t>(total), QorEditorTriggerToken{});
        total = qor_editor_trigger_tokens(bytes.constData(), length, room.data(), total);
    }
    // Keeps the answer within the room: a negative total counts as no tokens. The room may be
    // larger than the answer, so callers must go by the count and not by size().
    return std::clamp(total, 0, static_cast<int>(room.size()));
}

}  // namespace

TriggerSyntax::TriggerSyntax(QTextDocument* document) : QSyntaxHighlighter(document) {
    room_.resize(kFirstRoom);
}

std::vector<QorEditorTriggerToken> TriggerSyntax::tokens(const QString& text) {
    std::vector<QorEditorTriggerToken> room(kFirstRoom);
    room.resize(static_cast<std::size_t>(tokenizeInto(text.toUtf8(), room)));
    return room;
}

QColor TriggerSyntax::colour(std::uint32_t kind, bool dark) {
    Pair pair{};
    if (!pairOf(kind, pair)) {
        return {};
    }
    return rgb(dark ? pair.dark : pair.light);
}

QTextCharFormat TriggerSyntax::attributes(std::uint32_t kind, bool dark) {
    QTextCharFormat f;
    const QColor c = colour(kind, dark);
    if (!c.isValid()) {
        return f;
    }
    f.setForeground(c);
    if (kind == Keyword) {
        f.setFontWeight(QFont::Bold);
    }
    if (kind == Error) {
        f.setUnderlineStyle(QTextCharFormat::DotLine);
        f.setUnderlineColor(c);
    }
    return f;
}

const QFont& TriggerSyntax::font() {
    // Read from the system once, at the first call, and kept; boldFont() copies this font.
    static const QFont f = [] {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setWeight(QFont::Normal);
        return mono;
    }();
    return f;
}

const QFont& TriggerSyntax::boldFont() {
    static const QFont f = [] {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        return bold;
    }();
    return f;
}

void TriggerSyntax::setDark(bool dark) {
    // Rehighlighting visits the whole document, so it runs only when the palette really changes.
    if (dark != dark_) {
        dark_ = dark;
        rehighlight();
    }
}

// Returns the blocks coloured since the last call and resets the count to 0.
int TriggerSyntax::takeColouredBlocks() { return std::exchange(coloured_, 0); }

void TriggerSyntax::highlightBlock(const QString& text) {
    ++coloured_;
    // Qt starts every block from the document's plain format, so a mark of
    // an earlier pass (an error underline) never outlives an edit.
    const int count = tokenizeInto(text.toUtf8(), room_);
    // Token positions are in UTF-16 units like QString's, although the tokenizer reads UTF-8.
    // Adding in 64 bits keeps start plus length from wrapping; a token at 8 of length 4 in a 10
    // unit line ends at 12 and stops the loop.
    const auto blockLength = static_cast<std::uint64_t>(text.size());
    for (int i = 0; i < count; ++i) {
        const QorEditorTriggerToken& t = room_[static_cast<std::size_t>(i)];
        if (static_cast<std::uint64_t>(t.utf16_start) + t.utf16_length > blockLength) {
            break;  // past the line: no later token applies
        }
        const QTextCharFormat f = attributes(t.kind, dark_);
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
            setFormat(static_cast<int>(t.utf16_start), static_cast<int>(t.utf16_length), f);
        }
    }
}

// Judged by the background of text fields: lightness runs from 0 to 255, so 127 is dark and 128 is
// light.
bool isDarkPalette(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

}  // namespace qor_app
