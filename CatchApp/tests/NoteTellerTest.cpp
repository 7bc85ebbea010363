#include "CatchApp/Shell/NoteTeller.h"
#include "Platform/Desktop/MemoryNotifier.h"

#include <gtest/gtest.h>

using CatchApp::NoteTeller;

TEST(NoteTeller, WithoutATrayTheNoteGoesOutAsADesktopNotification)
{
    auto notifier = std::make_shared<Platform::MemoryNotifier>();
    NoteTeller teller(notifier);
    teller.tell(QStringLiteral("Kesp"), QStringLiteral("“Sunset.jpg” is ready"));
    // A tray item the desktop does not show (there is no tray here) is no tray either.
    QSystemTrayIcon unseen;
    teller.setTray(&unseen);
    teller.tell(QStringLiteral("Kesp"), QStringLiteral("Couldn't undo everything"));
    ASSERT_EQ(notifier->notes.size(), 2);
    EXPECT_EQ(notifier->notes[0], std::make_pair(QStringLiteral("Kesp"), QStringLiteral("“Sunset.jpg” is ready")));
    EXPECT_EQ(notifier->notes[1].second, QStringLiteral("Couldn't undo everything"));
}
