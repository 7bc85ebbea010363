// Which files undo may take away: only those a job made.
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobUndo.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/NoReplace.h"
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

    EXPECT_EQ(JobUndo::undo(result, {}), QList<QUrl>{b});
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
