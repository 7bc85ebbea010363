/*
 * Checks that the settings window shows what the catcher and its stored settings hold, and that
 * its controls write back to both. The fixture makes one catcher over settings in memory and
 * points the data folder at a temporary one, so that application names come from desktop entries
 * the tests write. A change made behind an open window shows after load(), while a click in the
 * window shows at once. Two tests build the view on their own: one with no catcher, one with a
 * catcher that can't watch the mouse.
 */
#include "CatchApp/Registry/Rack.h"
#include "CatchApp/Windows/SettingsView.h"

#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/App/Bundle.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "ToolKit/Design/Controls/FrostChip.h"
#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Messages/FrostCallout.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

// A catcher over settings of the test's own, never started.
class SettingsViewTest : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so its earlier value is kept for TearDown to put
    // back.
    void SetUp() override
    {
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_dataHome); }

    // Made at the first call and shared by later ones, so a test can put values into the defaults
    // before the catcher reads them.
    Catch::NotchCatcher& catcher()
    {
        if (!m_catcher)
            m_catcher = std::make_unique<Catch::NotchCatcher>(std::make_shared<Rack>([] {}, [] {}), defaults,
                                                              "catch.enabled");
        return *m_catcher;
    }
    // The view holds a plain pointer to the catcher. The tests keep the view in a local, which
    // goes before the fixture and its catcher do.
    std::unique_ptr<SettingsView> view()
    {
        return std::make_unique<SettingsView>(&catcher(), LoginBinding::alwaysOn(), true);
    }
    void writeEntry(const QString& file, const QByteArray& text)
    {
        QDir().mkpath(data.filePath("applications"));
        QFile entry(data.filePath("applications/" + file));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(text);
    }
    static QStringList chipTitles(const SettingsView& view)
    {
        QStringList titles;
        for (const ToolKit::FrostRemovableChip* chip : view.chips())
            titles << chip->title();
        return titles;
    }

    QTemporaryDir data;
    std::shared_ptr<ToolKit::MemoryDefaults> defaults = std::make_shared<ToolKit::MemoryDefaults>();

private:
    std::unique_ptr<Catch::NotchCatcher> m_catcher;
    QByteArray m_dataHome;
};

TEST_F(SettingsViewTest, ShowsTheStoredSwitchesAndWritesTheirChanges)
{
    defaults->set(false, "catch.enabled");
    auto settings = view();
    EXPECT_FALSE(settings->catchingRow()->toggle()->isOn());
    // Nothing was stored for this switch, so it shows the value it has by default: on.
    EXPECT_TRUE(settings->softFocusRow()->toggle()->isOn());
    EXPECT_EQ(settings->softFocusRow()->detailLabel()->text(), "A gentle shade while the choices are open");
    EXPECT_TRUE(settings->scrollArea());
    EXPECT_EQ(settings->size(), QSize(520, 640));

    settings->softFocusRow()->toggle()->click();
    // The click must reach the running catcher as well as the stored value; either alone would
    // leave the two at odds.
    EXPECT_FALSE(catcher().softFocus());
    EXPECT_FALSE(defaults->boolean("notch.softFocus"));
    settings->catchingRow()->toggle()->click();
    EXPECT_TRUE(catcher().enabled());
    EXPECT_TRUE(defaults->boolean("catch.enabled"));
}

TEST_F(SettingsViewTest, ARunningPauseShowsTheNoticeUntilComeBackNow)
{
    catcher().setPausedUntil(QDateTime::currentDateTimeUtc().addSecs(3600));
    auto settings = view();
    EXPECT_TRUE(settings->paused());
    EXPECT_TRUE(settings->pauseNotice()->isVisibleTo(settings.get()));
    EXPECT_EQ(settings->pauseNotice()->textLabel()->text(), "Taking an hour off");
    ASSERT_TRUE(settings->pauseNotice()->actionButton());
    settings->pauseNotice()->actionButton()->click();
    // Coming back removes the stored time altogether instead of writing one that has passed. The
    // notice goes with the same click, without a load().
    EXPECT_FALSE(defaults->object("catch.pausedUntil").isValid());
    EXPECT_FALSE(settings->paused());
    EXPECT_FALSE(settings->pauseNotice()->isVisibleTo(settings.get()));

    // A pause that has run out shows nothing.
    catcher().setPausedUntil(QDateTime::currentDateTimeUtc().addSecs(-5));
    settings->load();
    EXPECT_FALSE(settings->pauseNotice()->isVisibleTo(settings.get()));
}

TEST_F(SettingsViewTest, MutedApplicationsAreChipsNamedByTheirDesktopEntries)
{
    auto settings = view();
    EXPECT_TRUE(settings->chips().isEmpty());
    ASSERT_TRUE(settings->staysOutRow()->detailLabel());
    EXPECT_EQ(settings->staysOutRow()->detailLabel()->text(), "Right-click the open notch to add the app you're in");

    // The window is open when the list changes: the chips show at the next load, at once.
    settings->setAttribute(Qt::WA_DontShowOnScreen);
    settings->show();
    // The entry is found by its StartupWMClass: the file name holds no "fine-editor". The other
    // identifier, "gone-app", has no entry and is shown as it stands.
    writeEntry("org.example.Editor.desktop", "[Desktop Entry]\nName=Fine Editor\nStartupWMClass=fine-editor\n");
    catcher().setMutedApps({"fine-editor", "gone-app"});
    settings->load();
    EXPECT_EQ(chipTitles(*settings), (QStringList{"Fine Editor", "gone-app"}));
    // The hint on how to add an application gives way to the chips, and comes back when the last
    // one is removed.
    EXPECT_EQ(settings->staysOutRow()->detailLabel(), nullptr);
    EXPECT_TRUE(settings->staysOutRow()->isVisibleTo(settings.get()));
    // A widget added to a window that is already showing stays hidden until it is shown itself, so
    // chips made by a later load() need this check.
    for (const ToolKit::FrostRemovableChip* chip : settings->chips())
        EXPECT_TRUE(chip->isVisibleTo(settings.get())) << chip->title().toStdString();
}

TEST_F(SettingsViewTest, RemovingAChipUpdatesTheSettingAtOnceAndEveryCopyGoes)
{
    // Written by hand: the catcher itself never stores a copy twice.
    defaults->set(QStringList{"one", "two", "one", "three"}, "catch.muted");
    auto settings = view();
    // The view shows the stored list as it is, both copies of "one" included, so there are four
    // chips.
    ASSERT_EQ(settings->chips().size(), 4);
    settings->chips().at(0)->removeButton()->click();
    // The catcher keeps its list as a set, in its own order.
    EXPECT_EQ(defaults->object("catch.muted").toStringList(), (QStringList{"three", "two"}));
    // Removing the first "one" took the other with it. The chips keep the order they had, although
    // the stored list is now in another.
    EXPECT_EQ(chipTitles(*settings), (QStringList{"two", "three"}));
    // The later chip goes first, so that index 0 still names the other one after the list has
    // shrunk.
    settings->chips().at(1)->removeButton()->click();
    settings->chips().at(0)->removeButton()->click();
    EXPECT_TRUE(defaults->object("catch.muted").toStringList().isEmpty());
    ASSERT_TRUE(settings->staysOutRow()->detailLabel());
}

TEST_F(SettingsViewTest, VersionAndPrivacySayWhatIsSo)
{
    auto settings = view();
    EXPECT_EQ(settings->versionLabel()->text(), "Version " + Platform::Bundle::version());
    QStringList texts;
    for (const ToolKit::FrostLabel* label : settings->findChildren<ToolKit::FrostLabel*>())
        texts << label->text();
    // Found by its opening sentence among all the labels, so its place in the window may change.
    // The check after it stops the test before a missing label would be read.
    const auto privacy = std::find_if(texts.begin(), texts.end(),
                                      [](const QString& text) { return text.startsWith("Your files never leave this computer. "); });
    ASSERT_NE(privacy, texts.end());
    EXPECT_FALSE(privacy->contains("update"));
    EXPECT_TRUE(privacy->contains("never goes online"));
}

TEST_F(SettingsViewTest, WithoutACatcherTheControlsMoveButChangeNothing)
{
    SettingsView settings(nullptr, LoginBinding::alwaysOn(), false);
    EXPECT_EQ(settings.scrollArea(), nullptr);
    EXPECT_TRUE(settings.catchingRow()->toggle()->isOn());
    EXPECT_TRUE(settings.loginRow()->toggle()->isOn());
    settings.catchingRow()->toggle()->click();
    EXPECT_FALSE(settings.catching());
    // The switch moved, but no value appeared under the key: without a catcher there is nothing to
    // write through.
    EXPECT_FALSE(defaults->object("catch.enabled").isValid());
    EXPECT_TRUE(settings.findChildren<ToolKit::FrostCallout*>().isEmpty());
}

TEST_F(SettingsViewTest, WhereCatchingCannotWorkANoteSaysWhy)
{
    Catch::CatcherServices services = Catch::CatcherServices::system();
    auto refusing = std::make_shared<Platform::MemoryMouseMonitor>();
    // The refusal is set before the catcher starts, since it is after start() that the reason is
    // asked for. The callout must show the same words unchanged.
    refusing->refuse("Under Wayland no program may watch another's drags.");
    services.global = refusing;
    Catch::NotchCatcher waylandCatcher(std::make_shared<Rack>([] {}, [] {}), defaults, "catch.enabled", services);
    waylandCatcher.start();
    ASSERT_FALSE(waylandCatcher.unavailableReason().isEmpty());
    SettingsView settings(&waylandCatcher, LoginBinding::alwaysOn(), true);
    const auto notes = settings.findChildren<ToolKit::FrostCallout*>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->messageLabel()->text(), "Under Wayland no program may watch another's drags.");
}

TEST_F(SettingsViewTest, DisplayNameDropsOnlyATrailingAppSuffix)
{
    // "notes" is looked up first and gives "Notes.app", and the suffix is dropped from that name.
    // "Thing.app" has no entry, so the suffix goes from the identifier itself. "Web.apply" and
    // "my.app.thing" hold ".app" but don't end with it, and stay whole.
    writeEntry("notes.desktop", "[Desktop Entry]\nName=Notes.app\n");
    const std::pair<const char*, const char*> cases[] = {
        {"notes", "Notes"},
        {"Web.apply", "Web.apply"},
        {"my.app.thing", "my.app.thing"},
        {"Thing.app", "Thing"},
    };
    for (const auto& [identifier, name] : cases)
        EXPECT_EQ(SettingsView::displayName(identifier), name) << identifier;
}

} // namespace
