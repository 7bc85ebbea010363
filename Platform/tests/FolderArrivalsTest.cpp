// What the kernel tells of a folder: files written whole and still there,
// a name moved away or removed taken back out, and every change told.
#include "Platform/Files/FolderArrivals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

using Platform::FolderArrivals;

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(FolderArrivals, AFileCountsWhenWrittenWholeAndNotOnceMovedAwayOrRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int changes = 0;
    FolderArrivals arrivals(dir.path(), {[&] { ++changes; }});
    ASSERT_TRUE(arrivals.isWatching());
    const QDir folder(dir.path());

    // Still open for writing: not written whole yet.
    QFile open(folder.filePath(QStringLiteral("open.bin")));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    ASSERT_EQ(open.write("half"), 4);
    ASSERT_TRUE(open.flush());
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList());
    EXPECT_GT(changes, 0);
    open.close();
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList{QStringLiteral("open.bin")});

    // Saved as GLib does: a hidden temporary file renamed to the name.
    ASSERT_TRUE(write(folder.filePath(QStringLiteral(".report.pdf.XYZ123")), "report"));
    arrivals.drain();
    EXPECT_TRUE(arrivals.written().contains(QStringLiteral(".report.pdf.XYZ123")));
    ASSERT_EQ(std::rename(QFile::encodeName(folder.filePath(QStringLiteral(".report.pdf.XYZ123"))).constData(),
                          QFile::encodeName(folder.filePath(QStringLiteral("report.pdf"))).constData()),
              0);
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), (QStringList{QStringLiteral("open.bin"), QStringLiteral("report.pdf")}));

    // Removed: taken back out; every name that came in is still known for a clean-up.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("open.bin"))));
    const int before = changes;
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList{QStringLiteral("report.pdf")});
    EXPECT_GT(changes, before);
    EXPECT_EQ(arrivals.appeared(),
              (QStringList{QStringLiteral("open.bin"), QStringLiteral(".report.pdf.XYZ123"), QStringLiteral("report.pdf")}));
}
