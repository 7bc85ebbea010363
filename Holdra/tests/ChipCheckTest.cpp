#include "Holdra/Jobs/ChipCheck.h"

#include "Holdra/HoldraTool.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/Paths.h"
#include "TestFiles.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <gtest/gtest.h>

using Holdra::ChipCheck;
using Holdra::ChipJobs;
using ToolKit::FileJobError;

namespace {

const QStringList kNames{
    "any file can be zipped, its path copied, moved, copied and binned",
    "a zip is offered unzipping, not zipping",
    "a file on the Desktop isn't offered a move to the Desktop",
    "a folder zips beside itself",
    "and gets smaller",
    "unzipping gives back what went in",
    "several zip into one Archive.zip",
    "the path is copied",
    "a copy lands in Documents and the original stays",
    "a move takes it to Downloads",
    "and remembers where it came from",
    "so it can be put back",
    "Move to Trash puts it in the bin",
    "and can be undone",
};

QStringList scratchFolders()
{
    return TestFiles::entriesOf(Platform::Paths::temporary()).filter("Holdra-chipcheck-");
}

ChipCheck::Runner realJobs()
{
    return [](const QString& id, const QList<QUrl>& files, const ChipJobs::Context& context) {
        return ChipJobs::run(id, files, context);
    };
}

TEST(ChipCheckTest, AHealthyRunPassesEveryCheck)
{
    // Asking where Downloads is makes the folder when it is missing; a real
    // home has one already.
    Platform::Paths::downloads();
    // The run's own state folder: an empty journal another test left goes first.
    const QString journal = Platform::PartialFile::journalFolder();
    QDir().rmdir(journal);
    ASSERT_FALSE(QFileInfo::exists(journal));
    const QStringList usersThings = TestFiles::entriesOf(Platform::Paths::home());
    const int clipboardChanges = Platform::Clipboard::system().changeCount();
    QStringList lines;
    EXPECT_TRUE(ChipCheck::run([&](const QString& line) { lines << line; }, realJobs()));
    ASSERT_EQ(lines.size(), kNames.size() + 1);
    for (int i = 0; i < kNames.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("PASS  chip: " + kNames[i])) << lines[i].toStdString();
    EXPECT_EQ(lines.last(), "All chip checks passed.");
    EXPECT_TRUE(lines[0].endsWith(
        R"(  [["open", "zip", "path", "move-desktop", "move-documents", "move-downloads", "copy-desktop", "copy-documents", "copy-downloads", "trash"]])"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[5].contains("/Moved]")) << lines[5].toStdString();
    EXPECT_TRUE(lines[7].contains("/work/Letter.txt]")) << lines[7].toStdString();

    // Nothing of the user's was touched, and nothing is left behind.
    EXPECT_EQ(TestFiles::entriesOf(Platform::Paths::home()), usersThings);
    EXPECT_EQ(Platform::Clipboard::system().changeCount(), clipboardChanges);
    EXPECT_TRUE(scratchFolders().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(journal))
        << "the zips and copies were noted in the user's state folder: "
        << QDir(journal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST(ChipCheckTest, AJobThatFailsEndsTheRunWithItsReason)
{
    QStringList lines;
    const bool passed = ChipCheck::run([&](const QString& line) { lines << line; },
                                       [](const QString& id, const QList<QUrl>& files, const ChipJobs::Context& context) {
                                           if (id == "zip")
                                               throw FileJobError("The disk is full.");
                                           return ChipJobs::run(id, files, context);
                                       });
    EXPECT_FALSE(passed);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[2].startsWith("PASS  chip: " + kNames[2]));
    EXPECT_EQ(lines[3], "FAIL  chip: the file jobs ran to the end  [The disk is full.]");
    EXPECT_EQ(lines[4], "1 chip check(s) FAILED.");
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST(ChipCheckTest, AWrongResultFailsItsCheckAndTheRunGoesOn)
{
    QStringList lines;
    const bool passed = ChipCheck::run([&](const QString& line) { lines << line; },
                                       [](const QString& id, const QList<QUrl>& files, const ChipJobs::Context& context) {
                                           ToolKit::FileJobResult result = ChipJobs::run(id, files, context);
                                           if (id == "zip" && files.size() > 1)
                                               result.detail = "Two things";
                                           return result;
                                       });
    EXPECT_FALSE(passed);
    ASSERT_EQ(lines.size(), kNames.size() + 1);
    EXPECT_EQ(lines[6], "FAIL  chip: several zip into one Archive.zip");
    EXPECT_TRUE(lines[7].startsWith("PASS"));
    EXPECT_EQ(lines.last(), "1 chip check(s) FAILED.");
}

TEST(ChipCheckTest, ARealJobDuringTheChecksStillGoesToTheUsersFolders)
{
    // Regression: the checks once pointed process-wide places at their own
    // throw-away folder, so a real job running meanwhile was lost with it.
    const QString letter = Platform::Paths::home() + "/letter during checks.txt";
    ASSERT_TRUE(TestFiles::write(letter, "dear"));
    QList<QUrl> realCopy;
    ChipCheck::run([](const QString&) {},
                   [&](const QString& id, const QList<QUrl>& files, const ChipJobs::Context& context) {
                       if (id == "path")
                           realCopy = Holdra::HoldraTool::runFileJob("copy-documents", {QUrl::fromLocalFile(letter)}).files;
                       return ChipJobs::run(id, files, context);
                   });
    ASSERT_EQ(realCopy.size(), 1);
    EXPECT_EQ(realCopy.first().toLocalFile(), Platform::Paths::documents() + "/letter during checks.txt");
    EXPECT_EQ(TestFiles::read(realCopy.first().toLocalFile()), "dear");
    QFile::remove(realCopy.first().toLocalFile());
    QFile::remove(letter);
}

TEST(ChipCheckTest, LinesCarryTheirDetailOnlyWhenThereIsOne)
{
    EXPECT_EQ(ChipCheck::line("a check", true, ""), "PASS  chip: a check");
    EXPECT_EQ(ChipCheck::line("a check", false, "why"), "FAIL  chip: a check  [why]");
    EXPECT_EQ(ChipCheck::line("a check", true, "what"), "PASS  chip: a check  [what]");
}

} // namespace
