#include "Platform/Desktop/DesktopEntries.h"
#include "Platform/X11/X11FrontmostApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Data folders of the test's own: a home one and a system one.
class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = qgetenv("XDG_DATA_HOME");
        m_dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        qputenv("XDG_DATA_DIRS", system.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", m_home);
        qputenv("XDG_DATA_DIRS", m_dirs);
    }

    static void write(const QTemporaryDir& root, const QString& relative, const QByteArray& text)
    {
        const QString path = root.filePath("applications/" + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir home;
    QTemporaryDir system;

private:
    QByteArray m_home;
    QByteArray m_dirs;
};

TEST_F(DesktopEntriesTest, FindsTheNameByWindowClassThenByFileName)
{
    write(system, "firefox-esr.desktop",
          "[Desktop Entry]\nType=Application\nName=Firefox ESR\nName[de]=Firefox Deutsch\nStartupWMClass=Firefox-esr\n"
          "[Desktop Action new-window]\nName=New Window\n");
    write(system, "org.gnome.Nautilus.desktop", "[Desktop Entry]\nName=Files\nExec=nautilus\n");
    write(system, "vendor/gimp.desktop", "# comment\n[Desktop Entry]\nName=GNU Image Manipulation Program\n");
    write(system, "nameless.desktop", "[Desktop Entry]\nStartupWMClass=nameless\n");
    // The class of one entry is the file name of another: the class wins.
    write(system, "term.desktop", "[Desktop Entry]\nName=Plain Term\n");
    write(system, "fancy-term.desktop", "[Desktop Entry]\nName=Fancy Term\nStartupWMClass=term\n");

    struct Case {
        const char* windowClass;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"firefox-esr", QStringLiteral("Firefox ESR")},
        {"FIREFOX-ESR", QStringLiteral("Firefox ESR")},
        {"org.gnome.nautilus", QStringLiteral("Files")},
        {"gimp", QStringLiteral("GNU Image Manipulation Program")},
        {"term", QStringLiteral("Fancy Term")},
        {"nameless", std::nullopt},
        {"Navigator", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowClass);
        EXPECT_EQ(Platform::DesktopEntries::nameOf(c.windowClass), c.name);
        EXPECT_EQ(Platform::DesktopEntries::displayName(c.windowClass), c.name.value_or(c.windowClass));
    }
}

TEST_F(DesktopEntriesTest, TheUsersOwnEntryComesFirstAndNewEntriesAreSeen)
{
    write(system, "editor.desktop", "[Desktop Entry]\nName=System Editor\n");
    EXPECT_EQ(Platform::DesktopEntries::nameOf("editor"), QStringLiteral("System Editor"));
    write(home, "editor.desktop", "[Desktop Entry]\nName=My Editor\n");
    EXPECT_EQ(Platform::DesktopEntries::nameOf("editor"), QStringLiteral("My Editor"));
}

// "Not while I'm in …" names the application as the settings' chips do.
TEST_F(DesktopEntriesTest, TheFrontmostApplicationIsNamedByItsEntry)
{
    write(system, "firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nStartupWMClass=firefox-esr\n");
    const auto known = Platform::X11::X11FrontmostApp::named("firefox-esr", "Navigator");
    EXPECT_EQ(known.identifier, "firefox-esr");
    EXPECT_EQ(known.name, "Firefox ESR");
    const auto unknown = Platform::X11::X11FrontmostApp::named("xterm", "xterm-instance");
    EXPECT_EQ(unknown.identifier, "xterm");
    EXPECT_EQ(unknown.name, "xterm-instance");
}

} // namespace
