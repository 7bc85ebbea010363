#include "PhotrelFixture.h"

#include "Photrel/Jobs/ScratchJobs.h"
#include "Platform/Files/Paths.h"
#include "TestSupport/OwnMounts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Picture jobs convert in a scratch folder of this user's private temporary
// folder; the picture's own folder only ever sees the finished file.
class ScratchFolder : public PhotrelFixture {
protected:
    // Every scratch folder the jobs made in a private folder.
    static QStringList scratchFolders(const QString& privateFolder)
    {
        return QDir(privateFolder).entryList({QStringLiteral("Photrel-chip-*")}, QDir::Dirs | QDir::Hidden);
    }

    static bool sameFileSystem(const QString& a, const QString& b)
    {
        struct stat first {}, second {};
        return ::stat(QFile::encodeName(a).constData(), &first) == 0
            && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
    }
};

// A child with mounts of its own, and a private folder of its own.
TestSupport::ChildSaid runWithOwnMounts(const QString& script, const QStringList& arguments, const QString& runtime)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime);
    return TestSupport::runWithOwnMounts(script, arguments, environment);
}

} // namespace

TEST_F(ScratchFolder, AJobKilledDuringTheEncodeLeavesNothingBesideThePicture)
{
    TestPictures::noisyPhoto(path("big.jpg"), 3000, 3000);
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Without a runtime folder the private folder is made in the temporary one.
    const QString privateFolder = QDir(temporary.path()).filePath(QStringLiteral("kesp-%1").arg(::getuid()));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temporary.path());
    environment.remove("XDG_RUNTIME_DIR");
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(KESP_PHOTREL_JOB_CHILD), {path("big.jpg")});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();

    // The encode is under way once the scratch folder is there; the child
    // is killed at once, the way a crash or a forced quit would end it.
    QElapsedTimer waited;
    waited.start();
    bool working = false;
    while (!working && child.state() == QProcess::Running && waited.elapsed() < 30000) {
        working = !scratchFolders(privateFolder).isEmpty();
        if (!working)
            QThread::usleep(500);
    }
    ASSERT_TRUE(working) << "the job never started converting: " << child.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the job had finished before it was killed";

    EXPECT_EQ(listing(), QStringList({"big.jpg"}));
}

TEST_F(ScratchFolder, AFinishedJobLeavesNoScratchBehind)
{
    TestPictures::noisyPhoto(path("holiday.jpg"), 160, 120);
    // A private folder of the test's own: other programs of the run convert
    // in the shared one at the same time.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString privateFolder = Platform::Paths::privateFolder();
    const QList<QUrl> made = Photrel::toPNG({url("holiday.jpg")}, QString());
    if (previous.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);

    EXPECT_TRUE(privateFolder.startsWith(runtime.path())) << privateFolder.toStdString();
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first(), url("holiday.png"));
    EXPECT_EQ(listing(), QStringList({"holiday.jpg", "holiday.png"}));
    EXPECT_EQ(scratchFolders(privateFolder), QStringList());
}

TEST_F(ScratchFolder, APictureOnAnotherFileSystemIsPlacedWholeUnderAFreeName)
{
    // A private folder on the memory file system, the pictures on disc.
    QTemporaryDir runtime(QStringLiteral("/dev/shm/kesp-test-XXXXXX"));
    if (!runtime.isValid() || sameFileSystem(runtime.path(), dir.path()))
        GTEST_SKIP() << "no second file system to convert on";
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    TestPictures::noisyPhoto(path("holiday.jpg"), 160, 120);
    TestPictures::noisyPhoto(path("holiday.png"), 16, 16);  // takes the first name
    const QList<QUrl> made = Photrel::toPNG({url("holiday.jpg")}, QString());

    if (previous.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);

    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first(), url("holiday 2.png"));
    EXPECT_EQ(listing(), QStringList({"holiday 2.png", "holiday.jpg", "holiday.png"}));
    const vips::VImage placed = TestPictures::load(path("holiday 2.png"));
    EXPECT_EQ(placed.width(), 160);
    EXPECT_EQ(placed.height(), 120);
    EXPECT_TRUE(scratchFolders(QDir(runtime.path()).filePath("kesp")).isEmpty());
}

// A job in a child process of its own whose picture lies on a small disk of
// its own (a mount only that child sees): the PNG does not fit. Where the
// disk runs full, the job says so and leaves nothing there but the original.
TEST_F(ScratchFolder, AFullDiskIsToldAsSuchAndLeavesNothing)
{
    const struct {
        const char* where;
        bool scratchOnTheFullDisk;
    } table[] = {
        {"the finished picture is copied to the full disk", false},
        {"the picture is encoded onto the full disk", true},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.where);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString photo = QDir(work.path()).filePath(QStringLiteral("photo.jpg"));
        TestPictures::noisyPhoto(photo, 300, 220);
        ASSERT_LT(QFileInfo(photo).size(), 100'000);
        const QString disk = QDir(work.path()).filePath(QStringLiteral("disk"));
        const QString runtime = QDir(work.path()).filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(disk));
        ASSERT_TRUE(QDir().mkpath(runtime));

        // Mounts a 192 KB disk, puts the picture on it, runs the job, and
        // lists what the disk holds afterwards (the mount goes with the child).
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=192k,mode=0700 tmpfs \"$1\" || exit 90\n"
            "cp \"$2\" \"$1/photo.jpg\" || exit 91\n"
            "if [ \"$4\" = scratch ]; then mkdir -m 0700 \"$1/run\"; export XDG_RUNTIME_DIR=\"$1/run\"; fi\n"
            "\"$3\" \"$1/photo.jpg\"; status=$?\n"
            "echo '--'\n"
            "cd \"$1\" && find . -mindepth 1 | sort\n"
            "exit $status\n");
        const TestSupport::ChildSaid said = runWithOwnMounts(
            script, {disk, photo, QStringLiteral(KESP_PHOTREL_JOB_CHILD),
                     row.scratchOnTheFullDisk ? QStringLiteral("scratch") : QStringLiteral("elsewhere")},
            runtime);
        ASSERT_TRUE(said.started) << said.problem.toStdString();
        const QString& out = said.out;
        const QString& err = said.err;
        ASSERT_NE(said.status, 90) << "this system cannot mount a small disk for the test: " << err.toStdString();
        EXPECT_EQ(said.status, 1) << out.toStdString() << err.toStdString();
        EXPECT_EQ(err.trimmed(), u"Couldn't save: There isn't enough space on the disk for that.");

        QStringList left = out.section(QStringLiteral("--\n"), 1).split(u'\n', Qt::SkipEmptyParts);
        QStringList expected{QStringLiteral("./photo.jpg")};
        if (row.scratchOnTheFullDisk) {
            // The private folder itself stays; nothing is in it.
            left.removeIf([](const QString& entry) {
                return entry == u"./run" || (entry.startsWith(QStringLiteral("./run/")) && entry.count(u'/') == 2);
            });
        }
        EXPECT_EQ(left, expected);
    }
}

// The cut-out on a disk with a few kilobytes left: the job names the reason,
// and nothing but the original stays.
TEST_F(ScratchFolder, ACutOutOnAFullDiskSaysWhyAndLeavesNothing)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString photo = QDir(work.path()).filePath(QStringLiteral("anna.jpg"));
    TestPictures::discOnPlain(photo, 320, 240);
    const QString disk = QDir(work.path()).filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=512k,mode=0700 tmpfs \"$1\" || exit 90\n"
        "cp \"$2\" \"$1/anna.jpg\" || exit 91\n"
        "cat /dev/zero > \"$1/filler\" 2>/dev/null; truncate -s -4k \"$1/filler\" || exit 92\n"
        "\"$3\" --cut-out \"$1/anna.jpg\"; status=$?\n"
        "rm \"$1/filler\"; echo '--'\n"
        "cd \"$1\" && find . -mindepth 1 | sort\n"
        "exit $status\n");
    const QString runtime = QDir(work.path()).filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    const TestSupport::ChildSaid said = runWithOwnMounts(script, {disk, photo, QStringLiteral(KESP_PHOTREL_JOB_CHILD)}, runtime);
    ASSERT_TRUE(said.started) << said.problem.toStdString();
    const QString& out = said.out;
    const QString& err = said.err;
    ASSERT_NE(said.status, 90) << "this system cannot mount a small disk for the test: " << err.toStdString();
    EXPECT_EQ(said.status, 1) << out.toStdString() << err.toStdString();
    EXPECT_EQ(err.trimmed(), u"The cut-out couldn't be saved. There isn't enough space on the disk for that.");
    EXPECT_EQ(out.section(QStringLiteral("--\n"), 1).split(u'\n', Qt::SkipEmptyParts), QStringList{QStringLiteral("./anna.jpg")});
}
