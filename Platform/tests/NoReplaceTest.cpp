#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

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
