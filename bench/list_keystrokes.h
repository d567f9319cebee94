#pragma once

// Keystrokes into a list's search field as a user types them, for the list
// benchmarks: the key event, the filter, the refill, the view's delayed
// layout, and the list drawn again when asked.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace qor_bench {

inline void keystroke(QLineEdit* field, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
    // The view's delayed layout and the field's own work.
    QCoreApplication::processEvents();
}

// "a" and back to the empty text: two keystrokes per iteration, as a user
// types and erases one letter.
inline void typeAndErase(benchmark::State& state, QLineEdit* field, QWidget* drawn) {
    QImage frame(drawn ? drawn->size() : QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        keystroke(field, Qt::Key_A, QStringLiteral("a"));
        if (drawn) {
            drawn->render(&frame);
        }
        keystroke(field, Qt::Key_Backspace, QString());
        if (drawn) {
            drawn->render(&frame);
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

}  // namespace qor_bench
