// Where a game name in a small box may break: after "_" and blanks and where
// a capital starts a word, and how the lines of a box are filled and elided.

#include "main/objects/caption_lines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>

namespace qor_app {
namespace {

TEST(CaptionLines, PiecesEndAtUnderscoresBlanksAndWordCapitals) {
    const struct {
        const char* name;
        QStringList pieces;
    } rows[] = {
        {"", {}},
        {"Fire", {"Fire"}},
        {"Command_ConstructGLASupplyStash", {"Command_", "Construct", "GLA", "Supply", "Stash"}},
        {"UIWRKR_IDLE", {"UIWRKR_", "IDLE"}},
        {"Upgrade_AmericaTOWMissile", {"Upgrade_", "America", "TOW", "Missile"}},
        {"Build Supply Center", {"Build ", "Supply ", "Center"}},
        {"Command_Stop2Now", {"Command_", "Stop2", "Now"}},
        {"__x", {"_", "_", "x"}},
        {"ABC", {"ABC"}},
    };
    for (const auto& row : rows) {
        const QStringList pieces = captionPieces(QString::fromLatin1(row.name));
        EXPECT_EQ(pieces, row.pieces) << row.name;
        EXPECT_EQ(pieces.join(QString()), QString::fromLatin1(row.name)) << row.name;
    }
}

TEST(CaptionLines, WholePiecesPerLineAndEllipsesForWhatDoesNotFit) {
    QFont font = QApplication::font();
    font.setPixelSize(9);
    const QFontMetricsF metrics(font);
    const double width = 46;
    const QString name = QStringLiteral("Command_ConstructGLASupplyStash");
    const QStringList pieces = captionPieces(name);
    for (int maxLines : {1, 2, 3, 8}) {
        const QStringList lines = captionLines(name, metrics, width, maxLines);
        ASSERT_FALSE(lines.isEmpty()) << maxLines;
        EXPECT_LE(lines.size(), maxLines);
        // A line that is not elided is whole pieces: it starts and ends where pieces do.
        QList<qsizetype> ends{0};
        for (const QString& piece : pieces) {
            ends << ends.back() + piece.size();
        }
        qsizetype at = 0;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            if (line.contains(QChar(0x2026))) {
                continue;  // elided: its whole name is in the tooltip
            }
            const qsizetype start = name.indexOf(line, at);
            ASSERT_GE(start, 0) << line.toStdString();
            EXPECT_TRUE(ends.contains(start) && ends.contains(start + line.size())) << line.toStdString();
            at = start + line.size();
        }
    }
    // Room enough: all of it, one line per piece that does not fit beside another.
    const QStringList wide = captionLines(name, metrics, 1000, 3);
    EXPECT_EQ(wide, QStringList{name});
    EXPECT_TRUE(captionLines(name, metrics, width, 0).isEmpty());
}

}  // namespace
}  // namespace qor_app
