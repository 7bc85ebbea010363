#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

FileJob fit200()
{
    return FileJob(QStringLiteral("fit-200kb"), QStringLiteral("Under 200 KB"),
                   QStringLiteral("gauge.with.dots.needle.33percent"), false, QStringLiteral("Make it under"),
                   QStringLiteral("200 KB"), true);
}

QUrl file(const char* name) { return QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromLatin1(name)); }

} // namespace

TEST(FileJobValues, JobsAreEqualOnlyWhenEveryFieldIs)
{
    EXPECT_EQ(fit200(), fit200());
    FileJob other = fit200();
    other.preferred = false;
    EXPECT_NE(other, fit200());
    other = fit200();
    other.family.reset();
    EXPECT_NE(other, fit200());
    other = fit200();
    other.option = QStringLiteral("200 kb");
    EXPECT_NE(other, fit200());
}

TEST(FileJobValues, MovedMapsIgnoreOrderButFileListsDoNot)
{
    QHash<QUrl, QUrl> first;
    first.insert(file("new-a"), file("old-a"));
    first.insert(file("new-b"), file("old-b"));
    QHash<QUrl, QUrl> second;
    second.insert(file("new-b"), file("old-b"));
    second.insert(file("new-a"), file("old-a"));
    EXPECT_EQ(FileJobResult("s", "d", {}, first), FileJobResult("s", "d", {}, second));

    EXPECT_NE(FileJobResult("s", "d", {file("a"), file("b")}), FileJobResult("s", "d", {file("b"), file("a")}));
    EXPECT_NE(FileJobResult("s", "d", {}), FileJobResult("s", "other", {}));
}

TEST(FileJobValues, ErrorDescribesItselfWithItsExactMessage)
{
    const QString message = QStringLiteral("Couldn't read “photo.heic” — it's empty.");
    const FileJobError error(message);
    EXPECT_EQ(error.message(), message);
    EXPECT_EQ(error.errorDescription(), std::optional<QString>(message));
    EXPECT_EQ(QString::fromUtf8(error.what()), message);
    EXPECT_EQ(error, FileJobError(message));
    EXPECT_FALSE(error == FileJobError(QStringLiteral("other")));
}
