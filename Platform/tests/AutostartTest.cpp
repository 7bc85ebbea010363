#include "Platform/Desktop/Autostart.h"

#include <QFile>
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
