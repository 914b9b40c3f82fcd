/*
 * Runs the GoogleTest tests while a QCoreApplication lives, which Qt's queued calls need for
 * delivery.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
