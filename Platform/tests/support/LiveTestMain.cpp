#include <QApplication>
#include <gtest/gtest.h>

// The live tests talk to a real X server (xvfb-run starts one).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
