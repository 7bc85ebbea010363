#include "PhotrelFixture.h"

#include "Photrel/Jobs/ScratchJobs.h"
#include "Platform/Files/Paths.h"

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
