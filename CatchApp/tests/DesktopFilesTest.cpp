#include "CatchApp/Desktop/DesktopFiles.h"

#include "Platform/App/Bundle.h"
#include "Platform/Desktop/Autostart.h"
#include "Platform/Desktop/DesktopEntry.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using CatchApp::DesktopFiles;
using Platform::DesktopEntry;

// "Open at login" writes an entry that starts the same program, under the
// same name and icon, as the launcher entry the package installs.
TEST(DesktopFiles, TheAutostartEntryAgreesWithTheInstalledOne)
{
    const auto installed = DesktopEntry::parse(DesktopFiles::applicationEntry().text());
    ASSERT_TRUE(installed);
    ASSERT_TRUE(Platform::Autostart::setEnabled(true, "/usr/bin/kesp"));
    const auto autostart = DesktopEntry::read(Platform::Autostart::entryPath());
    Platform::Autostart::setEnabled(false, {});
    ASSERT_TRUE(autostart);
    EXPECT_EQ(autostart->value("Name"), installed->value("Name"));
    EXPECT_EQ(autostart->value("Icon"), installed->value("Icon"));
    EXPECT_EQ(QFileInfo(DesktopEntry::program(autostart->value("Exec"))).fileName(),
              DesktopEntry::program(installed->value("Exec")));
    EXPECT_TRUE(autostart->value("Exec").endsWith(" --quiet"));
}

TEST(DesktopFiles, TheLauncherEntryCarriesTheToolsKeywordsAndTheApplicationId)
{
    const auto keys = DesktopEntry::parse(DesktopFiles::applicationEntry().text());
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->value("Icon"), Platform::Bundle::identifier());
    EXPECT_EQ(keys->value("Exec"), "kesp");
    EXPECT_EQ(keys->value("Categories"), "Utility;");
    EXPECT_EQ(keys->value("X-GNOME-SingleWindow"), "true");
    const QStringList keywords = keys->value("Keywords").split(';', Qt::SkipEmptyParts);
    for (const char* expected : {"pdf", "gif", "rename"})
        EXPECT_TRUE(keywords.contains(expected)) << expected;
    EXPECT_EQ(keywords.size(), QSet<QString>(keywords.begin(), keywords.end()).size()) << "no keyword twice";
    EXPECT_TRUE(DesktopFiles::entryPath().endsWith(Platform::Bundle::identifier() + ".desktop"));
}

TEST(DesktopFiles, ExecQuotingRoundTrips)
{
    for (const QString& path : {QString("/usr/bin/kesp"), QString("/opt/my apps/kesp"), QString("/a \"b\" $c `d` \\e/kesp")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(DesktopEntry::program(DesktopEntry::quoted(path) + " --quiet"), path);
    }
}

TEST(DesktopFiles, WritesEveryFileWithTheIconAtItsSize)
{
    QTemporaryDir share;
    ASSERT_TRUE(DesktopFiles::write(share.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(share.filePath(DesktopFiles::entryPath())).isFile());
    const QString metainfo = share.filePath(DesktopFiles::metainfoPath());
    QFile xml(metainfo);
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(text.contains("<id>" + Platform::Bundle::identifier() + "</id>"));
    EXPECT_TRUE(text.contains("<binary>kesp</binary>"));
    EXPECT_TRUE(text.contains("PDF Tools"));
    for (const int size : DesktopFiles::iconSizes()) {
        SCOPED_TRACE(size);
        QImageReader reader(share.filePath(DesktopFiles::iconPath(size)));
        EXPECT_EQ(reader.size(), QSize(size, size));
    }
}
