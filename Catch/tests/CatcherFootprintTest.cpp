// Which files undo may take away: only those a job made.
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobUndo.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Paths.h"
#include "WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace Catch;

namespace {

class CatcherFootprint : public WrittenFiles {
protected:
    // Writes a file whose name is the bytes given, whatever their encoding.
    QUrl writeBytes(const QByteArray& name)
    {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
        return Platform::FileUrl::of(path);
    }
};

} // namespace

TEST_F(CatcherFootprint, TellsMadeFilesFromInputsAndFilesThatWereThere)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const QUrl before = write(QStringLiteral("photo small.png"));
    const JobFootprint footprint = JobFootprint::take({input});
    const QUrl made = write(QStringLiteral("photo 2.png"));

    EXPECT_FALSE(footprint.made(input));
    EXPECT_FALSE(footprint.made(before));
    EXPECT_TRUE(footprint.made(made));
    EXPECT_FALSE(JobFootprint().made(made)) << "nothing was noted";
}

TEST_F(CatcherFootprint, OutsideTheNotedFoldersAFilesAgeDecides)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const QUrl elsewhere = write(QStringLiteral("Else/new.txt"));
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(JobFootprint::take({input}, now.addSecs(-60)).made(elsewhere));
    EXPECT_FALSE(JobFootprint::take({input}, now.addSecs(60)).made(elsewhere)) << "there before the job began";
}

// A file's times are stamped from a clock coarser than the time of day: a
// start read from the time of day made files born just after it look older
// than the job, and undo left them without a word (up to 700 of 2,000 on
// ext4, in one run in twelve with other work running). Made all at once
// right after the footprint, in a folder it did not note, every one is the
// job's.
TEST_F(CatcherFootprint, FilesMadeRightAfterTheFootprintOutsideTheNotedFoldersAreTheJobs)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Else")));
    const QByteArray elsewhere = QFile::encodeName(dir.filePath(QStringLiteral("Else")));
    constexpr int count = 2000;
    const JobFootprint footprint = JobFootprint::take({input});
    for (int number = 0; number < count; ++number) {
        const QByteArray path = elsewhere + '/' + QByteArray::number(number);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    int older = 0;
    for (int number = 0; number < count; ++number)
        older += footprint.made(Platform::FileUrl::of(elsewhere + '/' + QByteArray::number(number))) ? 0 : 1;
    EXPECT_EQ(older, 0) << "files made after the footprint was taken counted as there before";
}

// Where the shelf moves and copies items, and where output goes when it
// cannot go beside its original, a file is the job's by the names that
// stood there before, whatever its times say: one born before the job's
// start, as a clock coarser than the start's makes a fresh file look, is
// still the job's, and a file that was there stays.
TEST_F(CatcherFootprint, InTheUsersPlacesTheNamesThatWereThereDecideNotTheTimes)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    for (const QString& place : {Platform::Paths::desktop(), Platform::Paths::documents(),
                                 Platform::Paths::downloads()}) {
        SCOPED_TRACE(place.toStdString());
        ASSERT_TRUE(QDir().mkpath(place));
        const QString before = QDir(place).filePath(QStringLiteral("there before.txt"));
        const QString made = QDir(place).filePath(QStringLiteral("made.txt"));
        ASSERT_TRUE(QFile(before).open(QIODevice::WriteOnly));
        const JobFootprint footprint = JobFootprint::take({input}, later);
        ASSERT_TRUE(QFile(made).open(QIODevice::WriteOnly));
        EXPECT_TRUE(footprint.made(QUrl::fromLocalFile(made)));
        EXPECT_FALSE(footprint.made(QUrl::fromLocalFile(before)));
        QFile::remove(before);
        QFile::remove(made);
    }
}

TEST_F(CatcherFootprint, UndoBinsOnlyTheFilesTheJobMade)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const QUrl before = write(QStringLiteral("photo small.png"));
    const JobFootprint footprint = JobFootprint::take({input});
    const QUrl made = write(QStringLiteral("photo 2.png"));
    const ToolKit::FileJobResult result(QStringLiteral("Made"), {}, {input, before, made});

    EXPECT_TRUE(JobUndo::undo(result, footprint).isEmpty());
    EXPECT_TRUE(QFile::exists(input.toLocalFile()));
    EXPECT_TRUE(QFile::exists(before.toLocalFile()));
    EXPECT_FALSE(QFile::exists(made.toLocalFile()));
}

TEST_F(CatcherFootprint, UndoMovesBackWhatItCanAndGivesTheRest)
{
    const QUrl a = write(QStringLiteral("Out/a.txt"));
    const QUrl b = write(QStringLiteral("Out/b.txt"));
    write(QStringLiteral("b.txt"));  // b's old place is taken again
    const QUrl oldA = QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.txt")));
    const QUrl oldB = QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.txt")));
    const ToolKit::FileJobResult result(QStringLiteral("Moved"), {}, {a, b}, {{a, oldA}, {b, oldB}});

    EXPECT_EQ(JobUndo::undo(result, {}).stuck, QList<QUrl>{b});
    EXPECT_TRUE(QFile::exists(oldA.toLocalFile()));
    EXPECT_TRUE(QFile::exists(b.toLocalFile()));
}

// Names that are not UTF-8 all read alike as text: the footprint tells them
// apart by their bytes, and undo takes the made one to the bin by them,
// leaving the input and the file that was there before.
TEST_F(CatcherFootprint, TellsNamesThatAreNotUtf8ApartByTheirBytes)
{
    const QUrl input = writeBytes("\xff.txt");
    const QUrl before = writeBytes("\xfe.txt");
    const JobFootprint footprint = JobFootprint::take({input});
    const QUrl made = writeBytes("\xfd.txt");

    EXPECT_FALSE(footprint.made(input));
    EXPECT_FALSE(footprint.made(before));
    EXPECT_TRUE(footprint.made(made));

    const ToolKit::FileJobResult result(QStringLiteral("Made"), {}, {input, before, made});
    EXPECT_TRUE(JobUndo::undo(result, footprint).isEmpty());
    EXPECT_TRUE(Platform::NoReplace::taken(Platform::FileUrl::path(input)));
    EXPECT_TRUE(Platform::NoReplace::taken(Platform::FileUrl::path(before)));
    EXPECT_FALSE(Platform::NoReplace::taken(Platform::FileUrl::path(made))) << "the made file is still there";
    // Out of the reach of the folder's own clean-up, which reads names as text.
    for (const QUrl& file : {input, before})
        ::unlink(Platform::FileUrl::path(file).constData());
}
