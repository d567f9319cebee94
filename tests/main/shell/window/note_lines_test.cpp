// The note lines of the refusal line and the placement bar's note: a note
// longer than its room keeps its start, its reason and its file name
// readable, cutting the folders of a path first and then whole words.

#include "main/shell/note_lines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include <string>

namespace {

using qor_app::noteLines;

// The captions these lines are painted in.
QFont caption() {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

const QChar kEllipsis(0x2026);

// The pieces shown between the cuts, as the note has them.
QStringList pieces(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(kEllipsis)) {
        out << piece.trimmed();
    }
    return out;
}

// The lines as one text again: a line ends at a space of the note, or inside
// a word that runs on at the next line's start.
QString joined(const QStringList& lines, const QString& note) {
    QString out = lines.value(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString spaced = out + QLatin1Char(' ') + lines[i];
        const QString last = pieces(spaced).back();
        out = note.contains(last) ? spaced : out + lines[i];
    }
    return out;
}

std::string shown(const QStringList& lines) { return lines.join(QStringLiteral(" | ")).toStdString(); }

bool boundary(const QString& note, qsizetype at) {
    return at <= 0 || at >= note.size() || note[at] == QLatin1Char(' ') || note[at] == QLatin1Char('/') ||
           note[at - 1] == QLatin1Char(' ') || note[at - 1] == QLatin1Char('/');
}

// What is shown is the note's own text with whole words or folders cut out
// where "…" stands.
bool wholeWordsCut(const QStringList& lines, const QString& note) {
    const QStringList shownPieces = pieces(joined(lines, note));
    qsizetype from = 0;
    for (qsizetype i = 0; i < shownPieces.size(); ++i) {
        const QString& piece = shownPieces[i];
        const qsizetype at = note.indexOf(piece, from);
        if (at < 0 || (i > 0 && !boundary(note, at)) ||
            (i + 1 < shownPieces.size() && !boundary(note, at + piece.size()))) {
            return false;
        }
        from = at + piece.size();
    }
    return true;
}

TEST(NoteLines, ALongNoteKeepsItsStartItsReasonAndItsFileName) {
    const QString store = QStringLiteral(
        "error: cannot write the store /tmp/qor-session-8KfW2a/home/.local/share/qor-editor/state/editor-state.sqlite: "
        "no space left on device");
    const QString save = QStringLiteral(
        "error: cannot write /root/.local/share/Command and Conquer Generals Zero Hour Data/Maps/Northern "
        "Front/Northern Front.qormap: No space left on device");
    struct Case {
        const char* name;
        QString note;
        int width;
        int most;
        QStringList kept;
    };
    const Case cases[] = {
        {"the store, two lines", store, 300, 2,
         {"error: cannot write the store", "editor-state.sqlite: no space left on device"}},
        {"the store, three narrow lines", store, 200, 3,
         {"error: cannot write the store", "editor-state.sqlite:", "no space left on device"}},
        {"the store, one line", store, 420, 1, {"editor-state.sqlite: no space left on device"}},
        {"a failed save", save, 320, 2, {"error: cannot write", "Northern Front.qormap: No space left on device"}},
        {"a failed save, three lines", save, 220, 3, {"Northern Front.qormap:", "No space left on device"}},
        // No room for even the last folder: words go before the file name.
        {"a failed save, narrow", save, 180, 2, {"error:", "Northern Front.qormap: No space left on device"}},
    };
    const QFontMetrics metrics(caption());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = noteLines(c.note, caption(), c.width, c.most);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), c.most) << shown(lines);
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        }
        for (const QString& kept : c.kept) {
            EXPECT_TRUE(joined(lines, c.note).contains(kept))
                << "\"" << kept.toStdString() << "\" in: " << shown(lines);
        }
        EXPECT_TRUE(wholeWordsCut(lines, c.note)) << shown(lines);
    }
}

// A note without a path or a reason loses whole words from its end, never
// the middle of a word.
TEST(NoteLines, AHintTooLongForItsRoomLosesWholeWords) {
    const QString hint = QStringLiteral(
        "Press and drag on the ground to paint; the edges are blended when you release (one undo step)");
    for (const int width : {120, 160, 200}) {
        SCOPED_TRACE(width);
        const QStringList lines = noteLines(hint, caption(), width, 2);
        ASSERT_EQ(lines.size(), 2) << shown(lines);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("Press and drag"))) << shown(lines);
        EXPECT_TRUE(lines.back().endsWith(kEllipsis)) << shown(lines);
        EXPECT_TRUE(wholeWordsCut(lines, hint)) << shown(lines);
    }
    EXPECT_EQ(joined(noteLines(hint, caption(), 2000, 1), hint), hint) << "room enough: whole";
}

TEST(NoteLines, ANoteThatFitsIsWrappedWhole) {
    const QString note = QStringLiteral("error: cannot write the store /tmp/s.sqlite: no space left on device");
    const QStringList lines = noteLines(note, caption(), 200, 3);
    EXPECT_EQ(joined(lines, note), note) << shown(lines);
    EXPECT_TRUE(noteLines(QString(), caption(), 200, 3).isEmpty());
    EXPECT_TRUE(noteLines(note, caption(), 0, 3).isEmpty());
}

}  // namespace
