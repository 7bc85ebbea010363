#include "Platform/Files/NoReplace.h"
#include "TestSupport/FilesStaySmall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

using Platform::NoReplace;

// A new file gets every byte; a name already taken is left as it was and
// the refusal says why, in the answer itself: the error a caller reports
// cannot be one that a later call (a clean-up, a log line) left in errno.
// (A disk that runs full is shown by the full-disk table of every job.)
TEST(NoReplaceWriteFile, WritesANewFileWholeAndNeverReplacesOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("picture.png");
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ASSERT_EQ(NoReplace::writeFile(path, bytes), 0);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);

    EXPECT_EQ(NoReplace::writeFile(path, QByteArray("other")), EEXIST);
    written.seek(0);
    EXPECT_EQ(written.readAll(), bytes);

    EXPECT_EQ(NoReplace::writeFile(folder.filePath("missing/picture.png"), bytes), ENOENT);
}

// A file begun and not finished (the disk took only part of it) is gone
// again; the error is the one of the write that failed.
TEST(NoReplaceWriteFile, AFileItCouldNotFinishIsRemoved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("picture.png");
    int error = 0;
    {
        const TestSupport::FilesStaySmall small;
        ASSERT_TRUE(small.set());
        error = NoReplace::writeFile(path, QByteArray(4096, 'x'));
    }
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// Anything at all takes a name: a link that leads nowhere too.
TEST(NoReplaceTaken, AnythingAtThePathTakesTheName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    QFile file(folder.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(folder.filePath("link")).constData()), 0);
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"file", true}, {"folder", true}, {"link", true}, {"missing", false}, {"folder/missing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoReplace::taken(folder.filePath(c.name)), c.taken);
    }
}
