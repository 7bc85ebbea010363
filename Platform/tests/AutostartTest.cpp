#include "Platform/Desktop/Autostart.h"
#include "TestSupport/FilesStaySmall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Autostart, EntryIsWrittenQuietAndRemoved)
{
    Platform::Autostart::setEnabled(false, {});
    EXPECT_FALSE(Platform::Autostart::isEnabled());
    ASSERT_TRUE(Platform::Autostart::setEnabled(true, "/opt/my apps/kesp"));
    EXPECT_TRUE(Platform::Autostart::isEnabled());
    QFile file(Platform::Autostart::entryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Exec=\"/opt/my apps/kesp\" --quiet")) << text.toStdString();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\n"));
    ASSERT_TRUE(Platform::Autostart::setEnabled(false, {}));
    EXPECT_FALSE(Platform::Autostart::isEnabled());
}

// A disk that fills while the entry is written: the switch must not read as
// on over an entry cut short, which the desktop would pass over at login.
TEST(Autostart, AnEntryCutShortIsNeverLeft)
{
    Platform::Autostart::setEnabled(false, {});
    bool enabled = true;
    {
        const TestSupport::FilesStaySmall small;
        ASSERT_TRUE(small.set());
        enabled = Platform::Autostart::setEnabled(true, "/opt/my apps/kesp");
    }
    EXPECT_FALSE(enabled) << "a cut-short entry was called written";
    EXPECT_FALSE(Platform::Autostart::isEnabled());
    EXPECT_TRUE(QDir(QFileInfo(Platform::Autostart::entryPath()).path())
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}
