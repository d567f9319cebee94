#include <QApplication>
#include <gtest/gtest.h>

// App tests share one QApplication, made before any test runs, as the app does.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
