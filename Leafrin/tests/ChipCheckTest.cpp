/*
 * Checks the self-test that prints a PASS or FAIL line per check and a closing line: its wording,
 * how a run ends when its folder can't be made or its time is up, how originals are compared by
 * digest, and the pictures and PDFs it makes for itself. The tests of whole runs capture standard
 * output and compare the system clipboard before and after. They put a text of their own on that
 * clipboard first.
 */
#include "Leafrin/SelfTest/ChipCheck.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Threads/LongTask.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Leafrin::ChipCheck;

TEST(ChipCheck, LinesCarryTheirDetailInBrackets)
{
    struct Case {
        const char* name;
        bool passed;
        QString detail;
        QString line;
    };
    // An empty detail leaves out the brackets along with the spaces before them. Line breaks in a
    // detail are kept, so one result can span several printed lines.
    const QList<Case> cases{
        {"named after the first", true, QStringLiteral("Receipt and more.pdf"),
         QStringLiteral("PASS  chip: named after the first  [Receipt and more.pdf]")},
        {"and still opens", true, {}, QStringLiteral("PASS  chip: and still opens")},
        {"and still opens", false, {}, QStringLiteral("FAIL  chip: and still opens")},
        {"the words are copied", false, QStringLiteral("Dear\n\nPage"),
         QStringLiteral("FAIL  chip: the words are copied  [Dear\n\nPage]")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChipCheck::line(QString::fromUtf8(c.name), c.passed, c.detail), c.line);
    EXPECT_EQ(ChipCheck::closingLine(0), "All chip checks passed.");
    EXPECT_EQ(ChipCheck::closingLine(3), "3 chip check(s) FAILED.");
}

TEST(ChipCheck, AFolderThatCannotBeMadeEndsTheRunAndLeavesTheClipboardAlone)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    // A plain file stands where the parent folder should be, so making "a file/run" fails whatever
    // rights the user has.
    const QString blocker = QDir(own.path()).filePath(QStringLiteral("a file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Platform::Clipboard& clipboard = Platform::Clipboard::system();
    ASSERT_TRUE(clipboard.setText(QStringLiteral("the user's")));
    // The count would also give away a run that copied something and then put the same text back.
    const int changes = clipboard.changeCount();

    // With room to finish, and with none: either way one failure line, never a hang.
    for (const auto limit : {std::chrono::milliseconds(60000), std::chrono::milliseconds(0)}) {
        testing::internal::CaptureStdout();
        const bool passed = ChipCheck::run(QDir(blocker).filePath(QStringLiteral("run")), limit);
        const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_FALSE(passed);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The run ends at the first failure: its line and the closing line, with no checks in
        // between.
        ASSERT_EQ(lines.size(), 2) << qPrintable(output);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("FAIL  chip: the PDF jobs ran to the end  ["))) << qPrintable(output);
        EXPECT_TRUE(lines[0].endsWith(QLatin1Char(']')));
        EXPECT_EQ(lines[1], "1 chip check(s) FAILED.");
    }
    EXPECT_EQ(clipboard.text(), QStringLiteral("the user's"));
    EXPECT_EQ(clipboard.changeCount(), changes);
}

TEST(ChipCheck, ARunPastItsLimitIsCancelledAndWaitedForBeforeItAnswers)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    const QString folder = QDir(own.path()).filePath(QStringLiteral("run"));
    Platform::Clipboard& clipboard = Platform::Clipboard::system();
    ASSERT_TRUE(clipboard.setText(QStringLiteral("the user's")));
    const int changes = clipboard.changeCount();

    // Far less time than the jobs need: the run stops at its next step.
    testing::internal::CaptureStdout();
    const bool passed = ChipCheck::run(folder, std::chrono::milliseconds(1));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(passed);
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Checks may have passed before the time ran out, so the last two lines are found by counting
    // from the end.
    ASSERT_GE(lines.size(), 2) << qPrintable(output);
    EXPECT_EQ(lines[lines.size() - 2], "FAIL  chip: the PDF jobs ran to the end  [took longer than 1 ms]");
    EXPECT_EQ(lines.last(), "1 chip check(s) FAILED.");
    EXPECT_EQ(output.count(QStringLiteral("FAIL  ")), 1) << qPrintable(output);
    // Waited for: its folder is gone and stays gone, and nothing was copied anywhere.
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Lets background tasks finish and their queued calls run; a late one could make the folder
    // again, which the second look would catch.
    Platform::LongTask::waitForAll();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(clipboard.text(), QStringLiteral("the user's"));
    EXPECT_EQ(clipboard.changeCount(), changes);
}

TEST(ChipCheck, AnOriginalThatCannotBeReadIsNotUnchanged)
{
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    // Writing to a name used before replaces that file's contents. The file closes when the lambda
    // returns, so the next reader finds all the bytes.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile out(QDir(own.path()).filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QUrl::fromLocalFile(out.fileName());
    };
    const QUrl kept = write("kept.pdf", "same");
    const QUrl edited = write("edited.pdf", "before");
    const QUrl missing = QUrl::fromLocalFile(QDir(own.path()).filePath(QStringLiteral("missing.pdf")));
    const QUrl unlisted = write("unlisted.pdf", "x");
    QHash<QUrl, QString> digests;
    // The digests are taken before edited.pdf is changed; unlisted.pdf is left out, so it has none
    // to compare with.
    for (const QUrl& file : {kept, edited, missing})
        digests.insert(file, ChipCheck::digest(file));
    EXPECT_EQ(digests[kept].size(), 64);
    EXPECT_EQ(digests[kept], digests[kept].toLower());
    EXPECT_TRUE(digests[missing].isEmpty());
    // Changes the file after its digest was taken.
    write("edited.pdf", "after");

    struct Case {
        QList<QUrl> files;
        bool unchanged;
    };
    // One bad file spoils the whole list. A missing file has an empty digest both times, and those
    // two must not pass for equal; a file with no recorded digest doesn't count as unchanged
    // either.
    for (const Case& c : {Case{{kept}, true}, Case{{kept, edited}, false}, Case{{missing}, false},
                          Case{{kept, unlisted}, false}})
        EXPECT_EQ(ChipCheck::unchanged(digests, c.files), c.unchanged) << c.files.size();
}

TEST(ChipCheck, FixturesAreWhatTheChecksRead)
{
    const QImage noise = ChipCheck::noisePicture(64, 48);
    ASSERT_EQ(noise.size(), QSize(64, 48));
    // The noise must come out the same on each call.
    EXPECT_EQ(noise, ChipCheck::noisePicture(64, 48));
    // Rows carry no padding, so x * 4 + 3 below is the fourth byte of pixel x.
    EXPECT_EQ(noise.bytesPerLine(), 64 * 4);
    QSet<uchar> fourth;
    for (int x = 0; x < 64; ++x)
        fourth.insert(noise.constScanLine(5)[x * 4 + 3]);
    EXPECT_GT(fourth.size(), 20);  // the fourth byte is noise as well

    const QImage text = ChipCheck::textPicture(QStringLiteral("Receipt"), 1700, 600);
    ASSERT_EQ(text.size(), QSize(1700, 600));
    EXPECT_EQ(text.pixel(5, 5), qRgb(255, 255, 255));
    int dark = 0;
    // Counts dark pixels in a box 320 wide and 100 high where the word should stand. Over 1000 of
    // its 32000 pixels must be dark, so a blank picture or a word drawn elsewhere fails.
    for (int y = 250; y < 350; ++y)
        for (int x = 80; x < 400; ++x)
            dark += qGray(text.pixel(x, y)) < 80;
    EXPECT_GT(dark, 1000);  // the word sits on its baseline, 340 from the top

    QTemporaryDir own;
    // A folder that can't be listed gives no list at all, which differs from an empty one.
    EXPECT_FALSE(ChipCheck::folderNames(QUrl::fromLocalFile(own.path() + QStringLiteral("/none"))));
    const QUrl letter = QUrl::fromLocalFile(own.path() + QStringLiteral("/Letter.pdf"));
    EXPECT_TRUE(ChipCheck::writeTextPDF(letter, {QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(ChipCheck::folderNames(QUrl::fromLocalFile(own.path())), QStringList{QStringLiteral("Letter.pdf")});
    // The missing parent folders are not made: writing fails.
    EXPECT_FALSE(ChipCheck::writeTextPDF(QUrl::fromLocalFile(own.path() + QStringLiteral("/no/such/Letter.pdf")), {}));
}
