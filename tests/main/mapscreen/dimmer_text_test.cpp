// A dimmer text (a caption, a note) set while the desktop is light still
// reads after it turns dark: its colour follows the palette.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "main/mapscreen/sheet_look.h"
#include "main/shell/text_colors.h"
#include "support/drawn.h"

namespace {

namespace drawn = qor_app_test::drawn;

// A fixed dark palette of the standard roles, as a dark desktop hands over.
QPalette dark() {
    QPalette palette;
    const QColor window(45, 45, 48), text(230, 230, 230), mid(90, 90, 95);
    for (auto role : {QPalette::Window, QPalette::Button}) {
        palette.setColor(role, window);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
    }
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::PlaceholderText, mid);
    return palette;
}

struct Dimmer {
    const char* name;
    std::function<void(QLabel*)> make;
};

TEST(DimmerText, ReadsInLightAndAfterTurningDark) {
    const Dimmer cases[] = {
        {"sheet caption", [](QLabel* l) { qor_app::sheet_look::makeSecondary(l); }},
        {"secondary", [](QLabel* l) { qor_app::text_colors::paintSecondary(l); }},
        {"faint", [](QLabel* l) { qor_app::text_colors::paintFaint(l); }},
        {"back to the text colour",
         [](QLabel* l) {
             qor_app::sheet_look::makeSecondary(l);
             qor_app::sheet_look::setTextColor(l, QColor());
         }},
    };
    const QPalette before = QApplication::palette();
    const QPalette palettes[] = {QApplication::style()->standardPalette(), dark()};
    for (const Dimmer& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setPalette(palettes[0]);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Saved beside the map"), &window);
        layout->addWidget(label);
        c.make(label);
        window.show();
        for (const QPalette& palette : palettes) {
            QApplication::setPalette(palette);
            QApplication::processEvents();
            const std::optional<QColor> ink = drawn::inkOf(label, &window);
            EXPECT_TRUE(ink.has_value()) << "no text drawn";
            if (!ink) {
                continue;
            }
            const QColor back = drawn::background(drawn::picture(&window), drawn::shown(label));
            EXPECT_GE(qor_app::text_colors::contrast(*ink, back), 3.0)
                << drawn::colourText(*ink) << " on " << drawn::colourText(back);
        }
    }
    QApplication::setPalette(before);
}

}  // namespace
