// The shelf's "Copy the path" job: the paths of the files, one a line, on
// the clipboard, and said so only when the clipboard took them.
#include "Holdra/Jobs/ChipJobs.h"

#include "Platform/Files/Paths.h"
#include "ChipJobsDesk.h"
#include "TestFiles.h"
#include "ToolKit/Jobs/FileJobError.h"

#include "TestSupport/RefusingClipboard.h"

#include <gtest/gtest.h>

using ToolKit::FileJobResult;

namespace {

using ChipPathsTest = ChipJobsDesk;

TEST_F(ChipPathsTest, OnePathGoesToTheClipboardExactly)
{
    const QString home = Platform::Paths::home();
    const QString path = home + QStringLiteral("/Some folder/Ünïcödé letter.txt");
    ASSERT_TRUE(TestFiles::write(path, "hi"));
    const FileJobResult result = run("path", {QUrl::fromLocalFile(path)});
    EXPECT_EQ(clipboard.text(), path);
    EXPECT_EQ(result.summary, "Path copied");
    EXPECT_EQ(result.detail, QStringLiteral("~/Some folder/Ünïcödé letter.txt"));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_TRUE(result.moved.isEmpty());
}

TEST_F(ChipPathsTest, SeveralPathsGoOnePerLine)
{
    const QList<QUrl> files{file("work/a b.txt"), folder("work/Folder"), file("work/c.txt")};
    const FileJobResult result = run("path", files);
    EXPECT_EQ(clipboard.text(), at("work/a b.txt") + "\n" + at("work/Folder") + "\n" + at("work/c.txt"));
    EXPECT_EQ(result.summary, "3 paths copied");
    EXPECT_EQ(result.detail, at("work"));
}

// Another program keeps the clipboard: no path is called copied.
TEST_F(ChipPathsTest, PathsTheClipboardWillNotTakeFailInWords)
{
    TestSupport::RefusingClipboard kept(QStringLiteral("Copied elsewhere"));
    context.clipboard = &kept;
    const struct {
        const char* name;
        QList<QUrl> files;
        const char* message;
    } cases[] = {
        {"one", {file("work/a.txt")}, "I couldn't put the path on the clipboard."},
        {"several", {file("work/b.txt"), file("work/c.txt")}, "I couldn't put the paths on the clipboard."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf("path", c.files), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(kept.text(), QStringLiteral("Copied elsewhere"));
    context.clipboard = &clipboard;
}

} // namespace
