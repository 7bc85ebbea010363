#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using Platform::NoReplace;

// A new file gets every byte; a name already taken is left as it was and
// the refusal says why. (A disk that runs full is shown by the cut-out's
// full-disk test, on a small disk of its own.)
TEST(NoReplaceWriteFile, WritesANewFileWholeAndNeverReplacesOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("picture.png");
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    ASSERT_TRUE(NoReplace::writeFile(path, bytes));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);

    errno = 0;
    EXPECT_FALSE(NoReplace::writeFile(path, QByteArray("other")));
    EXPECT_EQ(errno, EEXIST);
    written.seek(0);
    EXPECT_EQ(written.readAll(), bytes);

    errno = 0;
    EXPECT_FALSE(NoReplace::writeFile(folder.filePath("missing/picture.png"), bytes));
    EXPECT_EQ(errno, ENOENT);
}
