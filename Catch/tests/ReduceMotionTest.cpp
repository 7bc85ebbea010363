#include "Platform/Files/Paths.h"
#include "Platform/Motion/ReduceMotion.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using Platform::ReduceMotion;

namespace {

// Writes a settings file into the test run's own configuration folder and
// takes it away again.
class ReduceMotionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const QString& path : written)
            QFile::remove(path);
        qunsetenv("KESP_REDUCE_MOTION");
    }
    void write(const QString& relative, const QByteArray& text)
    {
        const QString path = QDir(Platform::Paths::configHome()).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        written.append(path);
    }
    QStringList written;
};

} // namespace

TEST_F(ReduceMotionTest, OffUnlessTheDesktopSaysSo)
{
    qunsetenv("KESP_REDUCE_MOTION");
    EXPECT_FALSE(ReduceMotion::system());
}

TEST_F(ReduceMotionTest, TheEnvironmentDecidesFirst)
{
    qputenv("KESP_REDUCE_MOTION", "1");
    EXPECT_TRUE(ReduceMotion::system());
    write("gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
    qputenv("KESP_REDUCE_MOTION", "0");
    EXPECT_FALSE(ReduceMotion::system());
}

TEST_F(ReduceMotionTest, GtkOrKdeSettingsTurnItOn)
{
    qunsetenv("KESP_REDUCE_MOTION");
    write("gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n");
    EXPECT_FALSE(ReduceMotion::system());
    write("gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
    EXPECT_TRUE(ReduceMotion::system());
    QFile::remove(written.takeLast());
    write("kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
    EXPECT_TRUE(ReduceMotion::system());
    write("kdeglobals", "[KDE]\nAnimationDurationFactor=0.5\n");
    EXPECT_FALSE(ReduceMotion::system());
}
