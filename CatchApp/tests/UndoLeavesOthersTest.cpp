// Undo takes back what a job made, and only that. Another program that
// writes into a folder the job made, while the job runs or after it, or puts
// a file of its own in the place of the job's, or writes into it, keeps what
// it wrote where it wrote it: the job's item stays where it is, whole, and
// undo says so. With no other program about, the same jobs' items go to the
// bin as they always did.
//
// The other program is a shell of its own (TestSupport::WritingProgram).
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Catcher/JobUndo.h"
#include "Catch/Catcher/ResultWords.h"
#include "Holdra/HoldraTool.h"
#include "Holdra/Jobs/ChipJobs.h"
#include "Holdra/tests/TestFiles.h"
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/SelfTest/SampleDocuments.h"
#include "Photrel/PhotrelTool.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/Paths.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/WritingProgram.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Catch::JobRunner;
using TestSupport::WritingProgram;
using ToolKit::FileJobResult;

// What a job run through the runner hands the other program while it runs.
struct During {
    WritingProgram* other = nullptr;
    int count = 0;
    bool wrote = false;
};
// The jobs below are plain functions, as the runner takes them.
During* s_during = nullptr;

QString withoutSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// The shelf's unzip, and once it has made its folder, and before the job
// has ended, the other program writes into that folder.
FileJobResult unzipWhileAnotherWrites(const QString& id, const QList<QUrl>& files)
{
    FileJobResult result = Holdra::HoldraTool::runFileJob(id, files);
    if (!result.files.isEmpty())
        s_during->wrote = s_during->other->writeInto(withoutSlash(result.files.first().toLocalFile()), s_during->count);
    return result;
}

// The shelf's copy, and while it copies, once the copy's folder is there
// under the hidden name it is made under, the other program writes into it.
FileJobResult copyWhileAnotherWrites(const QString& id, const QList<QUrl>& files)
{
    Holdra::ChipJobs::Context context = Holdra::ChipJobs::Context::standard();
    context.whileCopying = [](const QString&) {
        if (s_during->wrote)
            return false;
        const QDir documents(Platform::Paths::documents());
        const QStringList making = documents.entryList({QStringLiteral(".holdra-*")}, QDir::Dirs | QDir::Hidden);
        if (making.size() == 1)
            s_during->wrote = s_during->other->writeInto(documents.filePath(making.first()), s_during->count);
        return false;
    };
    return Holdra::ChipJobs::run(id, files, context);
}

// What the other program does to a file a job made or moved.
enum class Does { nothing, renameOver, append };

bool act(WritingProgram& other, Does does, const QString& path)
{
    switch (does) {
    case Does::nothing:
        return true;
    case Does::renameOver:
        return other.renameOver(path);
    case Does::append:
        return other.append(path);
    }
    return false;
}

FileJobResult holdra(const QString& id, const QList<QUrl>& files) { return Holdra::HoldraTool::runFileJob(id, files); }
FileJobResult leafrin(const QString& id, const QList<QUrl>& files) { return Leafrin::LeafrinTool::runFileJob(id, files); }
FileJobResult photrel(const QString& id, const QList<QUrl>& files) { return Photrel::PhotrelTool::runFileJob(id, files); }

class UndoLeavesOthers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Platform::Paths::documents()));
    }
    void TearDown() override
    {
        s_during = nullptr;
        const QDir documents(Platform::Paths::documents());
        for (const QString& name : documents.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            Platform::Leftover::remove(documents.filePath(name));
        Platform::Leftover::remove(QDir::homePath() + QStringLiteral("/.local/share/Trash"));
    }

    // "z.zip": two files, one in a folder.
    QUrl zip()
    {
        const QString path = dir.filePath(QStringLiteral("z.zip"));
        EXPECT_TRUE(TestSupport::writeZip(path, {{QStringLiteral("a.txt"), "ours a"},
                                                 {QStringLiteral("inner/"), {}, false, true},
                                                 {QStringLiteral("inner/b.txt"), "ours b"}}));
        return QUrl::fromLocalFile(path);
    }
    // "box/": the same two files.
    QUrl box()
    {
        EXPECT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("box/inner"))));
        EXPECT_TRUE(TestSupport::writeFile(dir.filePath(QStringLiteral("box/a.txt")), "ours a"));
        EXPECT_TRUE(TestSupport::writeFile(dir.filePath(QStringLiteral("box/inner/b.txt")), "ours b"));
        return QUrl::fromLocalFile(dir.filePath(QStringLiteral("box")) + u'/');
    }
    // "a.pdf": two pages of words.
    QUrl pdf()
    {
        const QString path = dir.filePath(QStringLiteral("a.pdf"));
        EXPECT_TRUE(TestSupport::writeFile(path, Leafrin::SampleDocuments::textPdf({{"one"}, {"two"}})));
        return QUrl::fromLocalFile(path);
    }
    QUrl file(const QString& name)
    {
        EXPECT_TRUE(TestSupport::writeFile(dir.filePath(name), "ours"));
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    // "a.png": a picture.
    QUrl picture()
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("a.png"))));
        return QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.png")));
    }

    static QStringList theirs(int count)
    {
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries << QStringLiteral("theirs %1.txt").arg(i);
        return entries;
    }

    QTemporaryDir dir;
};

} // namespace

// "Unzip" makes "z/", the shelf's copy makes "Documents/box/", "Pages to
// pictures" makes "a pages/"; another program writes into it while the job
// runs, or once it has ended. Undo used to take the folder to the bin with
// all the other program had put in it: 500 files of 500 written after an
// unzip, "Documents/box/report.txt" written after the copy.
TEST_F(UndoLeavesOthers, AFolderAnotherProgramHasWrittenIntoStaysWholeWhereItIs)
{
    enum class When { never, during, after };
    enum class Input { zip, box, pdf };
    struct Case {
        const char* name;
        JobRunner::RunFileJob job;
        const char* id;
        Input input;
        const char* made;
        When when;
        int count;
    };
    const Case cases[] = {
        {"an unzip left alone", holdra, "unzip", Input::zip, "z", When::never, 0},
        {"an unzip written into after the job", holdra, "unzip", Input::zip, "z", When::after, 500},
        {"an unzip written into before the job ended", unzipWhileAnotherWrites, "unzip", Input::zip, "z", When::during,
         500},
        {"a copy left alone", holdra, "copy-documents", Input::box, "box", When::never, 0},
        {"a copy written into after the job", holdra, "copy-documents", Input::box, "box", When::after, 1},
        {"a copy written into while it is made", copyWhileAnotherWrites, "copy-documents", Input::box, "box",
         When::during, 1},
        {"pages left alone", leafrin, "pictures", Input::pdf, "a pages", When::never, 0},
        {"pages written into after the job", leafrin, "pictures", Input::pdf, "a pages", When::after, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WritingProgram other;
        During during{&other, each.count};
        s_during = &during;
        const QUrl input = each.input == Input::zip ? zip() : each.input == Input::box ? box() : pdf();
        const Catch::JobOutcome outcome = JobRunner::work(each.job, QString::fromLatin1(each.id), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl made = outcome.result->files.first();
        const QString folder = withoutSlash(made.toLocalFile());
        ASSERT_EQ(QFileInfo(folder).fileName(), QString::fromUtf8(each.made));
        const QStringList others = theirs(each.count);
        // What the job wrote: all that its folder holds but the other program's.
        QStringList ours = TestFiles::treeOf(folder);
        ours.removeIf([&](const QString& entry) { return others.contains(entry); });
        ASSERT_FALSE(ours.isEmpty());
        if (each.when == When::during) {
            ASSERT_TRUE(during.wrote) << "the other program did not write while the job ran";
        } else if (each.when == When::after) {
            ASSERT_TRUE(other.writeInto(folder, each.count));
        }

        const Catch::UndoLeft left = Catch::JobUndo::undo(*outcome.result, outcome.footprint);
        const QStringList there = TestFiles::treeOf(folder);
        if (each.when == When::never) {
            EXPECT_TRUE(left.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder)) << "the job's own folder was not binned";
        } else {
            const qsizetype binned = std::count_if(others.begin(), others.end(),
                                                   [&](const QString& entry) { return !there.contains(entry); });
            EXPECT_EQ(binned, 0) << "of the other program's " << each.count << " files, " << binned
                                 << " went to the bin";
            QStringList jobs = there;
            jobs.removeIf([&](const QString& entry) { return others.contains(entry); });
            EXPECT_EQ(jobs.join(u'|').toStdString(), ours.join(u'|').toStdString())
                << "the job's own entries did not stay with them";
            EXPECT_EQ(left.changed, QList<QUrl>{made});
            EXPECT_TRUE(left.stuck.isEmpty());
            EXPECT_EQ(Catch::ResultWords::undoLeft(left).toStdString(),
                      QStringLiteral("“%1” was left where it is: another program has changed it since.")
                          .arg(QString::fromUtf8(each.made))
                          .toStdString());
        }
        Platform::Leftover::remove(folder);
        Platform::Leftover::remove(withoutSlash(input.toLocalFile()));
    }
}

// A file a job made that another program has since renamed a file of its
// own over, or written into, is no longer the job's: undo used to take the
// other program's file to the bin (3 of 3). It stays, and undo says so.
TEST_F(UndoLeavesOthers, AFileAnotherProgramHasReplacedOrWrittenIntoStays)
{
    struct Case {
        const char* name;
        JobRunner::RunFileJob job;
        const char* id;
        Does does;
        QByteArray after;  // what the job's place holds after the undo, when it is told
    };
    const Case cases[] = {
        {"a zip left alone", holdra, "zip", Does::nothing, {}},
        {"a zip renamed over", holdra, "zip", Does::renameOver, "theirs\n"},
        {"a zip written into", holdra, "zip", Does::append, {}},
        {"a copy left alone", holdra, "copy-documents", Does::nothing, {}},
        {"a copy renamed over", holdra, "copy-documents", Does::renameOver, "theirs\n"},
        {"a copy written into", holdra, "copy-documents", Does::append, "ourstheirs\n"},
        {"a JPG left alone", photrel, "jpg", Does::nothing, {}},
        {"a JPG renamed over", photrel, "jpg", Does::renameOver, "theirs\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WritingProgram other;
        const QUrl input = each.job == photrel ? picture() : file(QStringLiteral("notes.txt"));
        const Catch::JobOutcome outcome = JobRunner::work(each.job, QString::fromLatin1(each.id), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl made = outcome.result->files.first();
        const QString path = made.toLocalFile();
        ASSERT_TRUE(act(other, each.does, path));
        const QByteArray before = TestSupport::readFile(path);

        const Catch::UndoLeft left = Catch::JobUndo::undo(*outcome.result, outcome.footprint);
        if (each.does == Does::nothing) {
            EXPECT_TRUE(left.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path)) << "the job's own file was not binned";
        } else {
            EXPECT_EQ(left.changed, QList<QUrl>{made});
            EXPECT_TRUE(QFileInfo::exists(path)) << "the other program's file went to the bin";
            EXPECT_EQ(TestSupport::readFile(path), before);
            if (!each.after.isEmpty()) {
                EXPECT_EQ(before, each.after);
            }
        }
        QFile::remove(path);
        QFile::remove(input.toLocalFile());
    }
}

// The shelf's move to Documents, undone: a file another program has since
// renamed over the moved one is its own, and used to be moved into the
// place the user's file came from. It stays; the user's file, written into
// since or not, goes back.
TEST_F(UndoLeavesOthers, AFileAnotherProgramHasPutInThePlaceOfAMovedOneStays)
{
    struct Case {
        const char* name;
        Does does;
        bool back;         // the moved file goes back
        QByteArray holds;  // what is then where it was moved to, or back where it came from
    };
    const Case cases[] = {
        {"a move left alone", Does::nothing, true, "ours"},
        {"a move written into", Does::append, true, "ourstheirs\n"},
        {"a move renamed over", Does::renameOver, false, "theirs\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WritingProgram other;
        const QUrl input = file(QStringLiteral("notes.txt"));
        const Catch::JobOutcome outcome = JobRunner::work(holdra, QStringLiteral("move-documents"), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl moved = outcome.result->files.first();
        const QString path = moved.toLocalFile();
        ASSERT_FALSE(QFileInfo::exists(input.toLocalFile()));
        ASSERT_TRUE(act(other, each.does, path));

        const Catch::UndoLeft left = Catch::JobUndo::undo(*outcome.result, outcome.footprint);
        if (each.back) {
            EXPECT_TRUE(left.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_EQ(TestSupport::readFile(input.toLocalFile()), each.holds);
        } else {
            EXPECT_EQ(left.changed, QList<QUrl>{moved});
            EXPECT_FALSE(QFileInfo::exists(input.toLocalFile())) << "the other program's file was moved out";
            EXPECT_EQ(TestSupport::readFile(path), each.holds);
        }
        QFile::remove(path);
        QFile::remove(input.toLocalFile());
    }
}
