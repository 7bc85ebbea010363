/*
 * Checks the pictures the program draws of itself, by calling AppChecks in this process and by
 * running the built program with --icon and --snapshot. The calls in process are judged by pixels,
 * sizes, files on disk and the list of what failed; the runs by exit code, standard error and the
 * files left behind. kesp() gives each run a home inside a temporary folder and adds the variables
 * a test asks for. The last test concerns the application palette instead, and changes a theme
 * store shared by the whole process, so it puts the earlier theme back.
 */
#include "CatchApp/SelfTest/AppChecks.h"
#include "CatchApp/Shell/DrawnAppIcon.h"
#include "CatchApp/Shell/AppAppearance.h"
#include "CatchApp/Windows/WelcomeView.h"
#include "ToolKit/Design/Frost/FrostContext.h"

#include "ToolKit/Design/Theme/ThemeStore.h"
#include "TestSupport/OwnTemporaryFolder.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CatchApp;

namespace {

// A run that didn't start or finish comes back as the defaults: -1 and no words. The tests expect
// 0 or 1, so such a run fails them instead of passing for a refusal.
struct Outcome {
    int exitCode = -1;
    QString errors;
};

// The program itself, with a home of the test's own.
Outcome kesp(const QStringList& arguments, const QString& home, const QList<std::pair<QString, QString>>& more = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program draw its windows with no display server.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home);
    // The XDG folders are set beside HOME because Qt asks for them first; a value inherited from
    // the session would lead the run to the real settings despite the new HOME.
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    // These go in last, so a caller's pair replaces an inherited value or one set just above.
    for (const auto& [name, value] : more)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESP_BINARY), arguments);
    // No bound of its own: drawing every picture takes minutes under the
    // sanitizers on a busy machine, and the entry's own limit catches a hang.
    if (!process.waitForFinished(-1))
        return {};
    // Standard error is read after the end, when all of it has been collected; the tests search it
    // for the "couldn't write" lines.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The temporary path is asked for on each call, so the list follows the temporary folder in force
// at that moment. QDir sorts by name unless told otherwise, so two lists of the same folders
// compare equal.
QStringList scratchFolders()
{
    return QDir(QDir::tempPath()).entryList({"catch-pictures-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

TEST(AppIcon, HasTheShapeAndColoursItIsDrawnWith)
{
    const QImage icon = AppChecks::icon();
    ASSERT_EQ(icon.size(), QSize(1024, 1024));
    for (const QPoint corner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 1023), QPoint(1023, 1023)})
        EXPECT_EQ(icon.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    // The notch must be opaque and nearly black: its strongest channel stays below 12 of 255,
    // which leaves room for a slight tint but not for the drop's green.
    const QColor notch = icon.pixelColor(512, 120);
    EXPECT_EQ(notch.alpha(), 255);
    EXPECT_LT(std::max({notch.red(), notch.green(), notch.blue()}), 12);
    const QColor drop = icon.pixelColor(512, 520);
    EXPECT_GT(drop.green(), drop.red() + 100);
    EXPECT_GT(drop.green(), 150);
    // Beside the drop lies the dark body, not the liquid.
    const QColor body = icon.pixelColor(200, 512);
    EXPECT_EQ(body.alpha(), 255);
    EXPECT_LT(body.green(), 80);
    // Two drawings must agree to the pixel. The tests that compare a written file with a fresh
    // drawing rest on this.
    EXPECT_EQ(AppChecks::icon(), icon);
}

TEST(AppIcon, TheDrawnWindowIconIsTheDrawingAtEachSizeAskedFor)
{
    // QIcon takes ownership of the engine it is given, so nothing here deletes it.
    const QIcon icon(new DrawnAppIcon);
    const QImage full = AppChecks::icon();
    for (const int side : {16, 64, 256}) {
        SCOPED_TRACE(side);
        const QImage drawn = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(drawn.size(), QSize(side, side));
        const QImage expected = full.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The corners stay clear, the middle is the drop's green.
        EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);
        const QColor middle = drawn.pixelColor(side / 2, side / 2);
        EXPECT_GT(middle.green(), middle.red() + 60) << side;
        // A tolerance, since a drawing made for a small size need not match a scaled one exactly.
        // At side 16 the middle pixel (8, 8) covers 64 by 64 pixels of the full icon, from 512 to
        // 575 each way, and smoothing mixes them.
        EXPECT_NEAR(middle.green(), expected.pixelColor(side / 2, side / 2).green(), 24);
    }
}

TEST(AppIcon, WritesAPngOrNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("icon.png");
    ASSERT_TRUE(AppChecks::writeIcon(path));
    const QImage read(path);
    EXPECT_EQ(read.size(), QSize(1024, 1024));
    // QImage counts two images of different formats as unequal, whatever their pixels, and a PNG
    // doesn't keep the premultiplied format. The conversion brings the file back to the format the
    // drawing has.
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32_Premultiplied), AppChecks::icon());

    // An icon's missing folder is not made, unlike a snapshot's: the call fails and leaves neither
    // file nor folder.
    const QString lost = folder.filePath("missing/icon.png");
    EXPECT_FALSE(AppChecks::writeIcon(lost));
    EXPECT_FALSE(QFile::exists(lost));
    EXPECT_FALSE(QDir(folder.filePath("missing")).exists());
}

TEST(PictureCommands, IconModeReportsAPictureItCouldNotWrite)
{
    QTemporaryDir home;
    const QString first = home.filePath("a.png");
    const QString second = home.filePath("b.png");
    Outcome run = kesp({"--icon", first}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(kesp({"--icon", second}, home.path()).exitCode == 0);
    EXPECT_EQ(QImage(first), QImage(second));

    const QString lost = home.filePath("no/such/folder/icon.png");
    run = kesp({"--icon", lost}, home.path());
    EXPECT_EQ(run.exitCode, 1);
    // The message carries the path as it was given, so the person sees which picture is missing.
    EXPECT_TRUE(run.errors.contains("kesp: couldn't write " + lost)) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(lost));
}

// Every picture, its size, twice into one nested folder; the tools' own
// pictures in folders of their own; no scratch folder left behind.
TEST(PictureCommands, SnapshotWritesEveryPictureAndEachToolsFolder)
{
    // Static, so that the lambda below can count without capturing anything.
    static int drawn = 0;
    ToolKit::ToolType drawer;
    drawer.info = [] { ToolKit::ToolInfo info; info.id = "drawer"; return info; };
    drawer.snapshot = [](const QString& directory) {
        ++drawn;
        QDir().mkpath(directory);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture.save(directory + "/drawer-main.png");
    };
    // One tool fails and the next succeeds without writing anything. Together they show that
    // failure is taken from the returned value, not from an absent folder.
    ToolKit::ToolType failing;
    failing.info = [] { ToolKit::ToolInfo info; info.id = "broken"; return info; };
    failing.snapshot = [](const QString&) { return false; };
    ToolKit::ToolType quiet;
    quiet.info = [] { ToolKit::ToolInfo info; info.id = "quiet"; return info; };
    quiet.snapshot = [](const QString&) { return true; };

    // A temporary folder of the test's own: other programs of the run make
    // and remove scratch folders of the same name in the shared one.
    const TestSupport::OwnTemporaryFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QStringList before = scratchFolders();
    QTemporaryDir root;
    const QString folder = root.filePath("one/two");
    const QList<ToolKit::ToolType> tools{drawer, failing, quiet};
    const QStringList failed = AppChecks::snapshot(folder, tools);
    // A tool that fails is reported by the absolute path of its folder, not by a picture. The
    // exact match also shows that the application's own pictures, the drawer and the quiet tool
    // reported no failure.
    EXPECT_EQ(failed, QStringList{QDir(folder).absoluteFilePath("broken")});
    EXPECT_EQ(drawn, 1);

    // The window pictures hold two pixels for each unit of the window: the settings window of 520
    // by 640 gives 1040 by 1280. The icon is drawn at its own 1024.
    const std::pair<const char*, QSize> pictures[] = {
        {"notch-1-reach.png", {1720, 1120}}, {"notch-2-pour.png", {1720, 1120}}, {"notch-3-lean.png", {1720, 1120}},
        {"notch-4-count.png", {1720, 1120}}, {"notch-5-fill.png", {1720, 1120}}, {"notch-6-done.png", {1720, 1120}},
        {"settings-default.png", {1040, 1280}}, {"icon.png", {1024, 1024}},
    };
    const QDir written(folder);
    for (const auto& [name, size] : pictures)
        EXPECT_EQ(QImage(written.filePath(name)).size(), size) << name;
    // The welcome window is as wide as designed and as tall as its words need, at least as designed.
    const QImage welcome(written.filePath("welcome.png"));
    EXPECT_EQ(welcome.width(), 1120);
    EXPECT_GE(welcome.height(), 1240);
    WelcomeView view(WelcomeView::samplePhoto(), LoginBinding::alwaysOn(), [] {}, ToolKit::FrostContext::snapshot(), ViewMotion::still());
    // The height depends on how the words wrap, so it is measured on a view built here and
    // doubled, not written down as a number.
    EXPECT_EQ(welcome.height(), 2 * view.height());
    EXPECT_TRUE(QFile::exists(written.filePath("drawer/drawer-main.png")));
    EXPECT_FALSE(written.exists("quiet"));
    const QStringList names = written.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);

    // The second run meets the files of the first. It must report no failure and leave the same
    // names, so pictures are replaced and not added under new ones.
    EXPECT_EQ(AppChecks::snapshot(folder, {drawer}), QStringList());
    EXPECT_EQ(written.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), names);
    EXPECT_EQ(scratchFolders(), before);
}

// The test suite draws the pictures as parallel entries, each naming its
// part in KESP_SNAPSHOT_TOOLS: "none" draws the application's own pictures
// and no tool's; a tool's id draws that tool's and nothing else.
TEST(PictureCommands, SnapshotDrawsThePartTheTestSuiteNames)
{
    ToolKit::ToolType photrel;
    photrel.info = [] { ToolKit::ToolInfo info; info.id = "photrel"; return info; };
    ToolKit::ToolType loopra;
    loopra.info = [] { ToolKit::ToolInfo info; info.id = "loopra"; return info; };
    ToolKit::ToolType relabo;
    relabo.info = [] { ToolKit::ToolInfo info; info.id = "relabo"; return info; };
    const QList<ToolKit::ToolType> tools{photrel, loopra, relabo};
    // Gives the ids chosen by a value of the variable. No list at all means that no choice was
    // made, while an empty list means that no tool was chosen; the two must stay apart. The
    // variable is removed straight after the call, so later tests don't see it.
    const auto ids = [&](const char* chosen) -> std::optional<QStringList> {
        qputenv("KESP_TEST_CHOSEN_TOOLS", chosen);
        const auto taken = AppChecks::toolsNamedIn("KESP_TEST_CHOSEN_TOOLS", tools);
        qunsetenv("KESP_TEST_CHOSEN_TOOLS");
        if (!taken)
            return std::nullopt;
        QStringList names;
        for (const ToolKit::ToolType& type : *taken)
            names << type.info().id;
        return names;
    };
    EXPECT_EQ(ids(""), std::nullopt) << "unset: everything, as users run it";
    EXPECT_EQ(ids("none"), QStringList());
    // The answer follows the order of the tools, not of the words, and ignores case:
    // "relabo,Photrel" gives photrel, then relabo.
    EXPECT_EQ(ids("relabo,Photrel"), (QStringList{"photrel", "relabo"}));
    // Spaces around a name are dropped, and a name that fits no tool is passed over without
    // spoiling the others.
    EXPECT_EQ(ids(" loopra ,nothing"), QStringList{"loopra"});

    QTemporaryDir home;
    const QDir app(home.filePath("app"));
    Outcome run = kesp({"--snapshot", app.path()}, home.path(), {{"KESP_SNAPSHOT_TOOLS", "none"}});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(app.exists("icon.png"));
    EXPECT_TRUE(app.exists("notch-6-done.png"));
    EXPECT_EQ(app.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()) << "no tool's folder";

    const QDir renamer(home.filePath("renamer"));
    run = kesp({"--snapshot", renamer.path()}, home.path(), {{"KESP_SNAPSHOT_TOOLS", "relabo"}});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The exact list shows that a tool's part leaves out the application's own pictures too: no
    // icon and no notch lie beside the folder.
    EXPECT_EQ(renamer.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"relabo"});
    EXPECT_FALSE(QDir(renamer.filePath("relabo")).isEmpty());
}

TEST(PictureCommands, SnapshotIntoAFolderThatCannotBeMadeFailsEveryPicture)
{
    QTemporaryDir home;
    // A plain file stands where a folder should be made.
    QFile blocker(home.filePath("blocker"));
    // A folder can't be made beneath a plain file even by an administrator, so this fails on every
    // machine, where a folder with its write permission removed might not.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = home.filePath("blocker/pictures");
    // The application's own pictures are the ones named below; the tools'
    // windows would be drawn only to fail the same way.
    const Outcome run = kesp({"--snapshot", folder}, home.path(), {{"KESP_SNAPSHOT_TOOLS", "none"}});
    EXPECT_EQ(run.exitCode, 1);
    // Names from the first to the last kind of picture are looked for, so one failure must not
    // keep the others from being tried and reported.
    for (const char* name : {"notch-1-reach.png", "notch-6-done.png", "welcome.png", "settings-default.png", "icon.png"})
        EXPECT_TRUE(run.errors.contains("kesp: couldn't write " + QDir(folder).absoluteFilePath(name)))
            << name << "\n" << run.errors.toStdString();
}

TEST(AppAppearance, ThePaletteFollowsTheThemesScheme)
{
    ToolKit::ThemeStore& store = ToolKit::ThemeStore::shared();
    const QString was = store.current().id;
    AppAppearance::follow();
    store.select("midnight", false);
    // Lightness runs from 0 to 255. The palette is read right after the choice, with no event loop
    // in between, so it must have changed by the time select returns.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 180);
    store.select("coral", false);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
    store.select(was, false);
}

} // namespace
