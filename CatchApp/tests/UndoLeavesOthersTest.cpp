// Undo takes back what a job made, and only that. Another program that
// writes into a folder the job made, while the job runs or after it, or puts
// a file of its own in the place of the job's, or writes into it, keeps what
// it wrote where it wrote it: the job's item stays where it is, whole, and
// undo says so. With no other program about, the same jobs' items go to the
// bin as they always did.
//
// The other program is a shell of its own, told on its input what to do and
// answering on its output once it has done it.
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Catcher/JobUndo.h"
#include "Catch/Catcher/ResultWords.h"
#include "Holdra/HoldraTool.h"
#include "Holdra/Jobs/ChipJobs.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/Paths.h"
#include "TestSupport/DrawnZip.h"
#include "TestSupport/FileBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Catch::JobRunner;
using ToolKit::FileJobResult;

// "write N PATH": N files "theirs <i>.txt" into the folder at PATH;
// "over 0 PATH": a file of its own renamed over PATH; "append 0 PATH": a
// line written at the end of the file at PATH. "done" once done.
constexpr char kScript[] = R"(
while read -r what count path; do
  case "$what" in
    write)
      i=0
      while [ "$i" -lt "$count" ]; do
        printf 'theirs %s\n' "$i" > "$path/theirs $i.txt" || exit 1
        i=$((i + 1))
      done ;;
    over) printf 'theirs\n' > "$path.theirs" && mv -f "$path.theirs" "$path" || exit 1 ;;
    append) printf 'theirs\n' >> "$path" || exit 1 ;;
    *) exit 1 ;;
  esac
  echo done
done
)";

class OtherProgram {
public:
    OtherProgram()
    {
        m_shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
        m_shell.waitForStarted(-1);
    }
    ~OtherProgram()
    {
        m_shell.closeWriteChannel();
        m_shell.waitForFinished(-1);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Has it do `what` at the path and waits, as long as it takes, until it
    // says it has: true when it did.
    bool does(const char* what, const QString& path, int count = 0)
    {
        m_shell.write(QByteArray(what) + ' ' + QByteArray::number(count) + ' ' + QFile::encodeName(path) + '\n');
        while (!m_shell.canReadLine()) {
            if (!m_shell.waitForReadyRead(-1))
                return false;
        }
        return m_shell.readLine().trimmed() == "done";
    }

private:
    QProcess m_shell;
};

// What a job run through the runner hands the other program while it runs.
struct During {
    OtherProgram* other = nullptr;
    int count = 0;
    bool wrote = false;
};
// The jobs below are plain functions, as the runner takes them.
During* t_during = nullptr;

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
        t_during->wrote = t_during->other->does("write", withoutSlash(result.files.first().toLocalFile()), t_during->count);
    return result;
}

// The shelf's copy, and while it copies, once the copy's folder is there
// under the hidden name it is made under, the other program writes into it.
FileJobResult copyWhileAnotherWrites(const QString& id, const QList<QUrl>& files)
{
    Holdra::ChipJobs::Context context = Holdra::ChipJobs::Context::standard();
    context.whileCopying = [](const QString&) {
        if (t_during->wrote)
            return false;
        const QDir documents(Platform::Paths::documents());
        const QStringList making = documents.entryList({QStringLiteral(".holdra-*")}, QDir::Dirs | QDir::Hidden);
        if (making.size() == 1)
            t_during->wrote = t_during->other->does("write", documents.filePath(making.first()), t_during->count);
        return false;
    };
    return Holdra::ChipJobs::run(id, files, context);
}

FileJobResult holdra(const QString& id, const QList<QUrl>& files) { return Holdra::HoldraTool::runFileJob(id, files); }

class UndoLeavesOthers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Platform::Paths::documents()));
    }
    void TearDown() override
    {
        t_during = nullptr;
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
    QUrl file(const QString& name)
    {
        EXPECT_TRUE(TestSupport::writeFile(dir.filePath(name), "ours"));
        return QUrl::fromLocalFile(dir.filePath(name));
    }

    // Every entry below the folder, as "path=bytes" for a file.
    static QStringList below(const QString& folder)
    {
        QStringList entries;
        QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            const QString relative = QDir(folder).relativeFilePath(path);
            entries << (walk.fileInfo().isDir() ? relative + u'/'
                                                : relative + u'=' + QString::fromUtf8(TestSupport::readFile(path)));
        }
        entries.sort();
        return entries;
    }
    static QStringList theirs(int count)
    {
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries << QStringLiteral("theirs %1.txt=theirs %1\n").arg(i);
        return entries;
    }

    QTemporaryDir dir;
};

} // namespace

// "Unzip" makes "z/", the shelf's copy makes "Documents/box/"; another
// program writes into it while the job runs, or once it has ended. Undo
// used to take the folder to the bin with all the other program had put
// in it: 500 files of 500 written after an unzip, "Documents/box/report.txt"
// written after the copy.
TEST_F(UndoLeavesOthers, AFolderAnotherProgramHasWrittenIntoStaysWholeWhereItIs)
{
    enum class When { never, during, after };
    struct Case {
        const char* name;
        JobRunner::RunFileJob job;
        const char* id;
        bool zipped;  // else copied
        When when;
        int count;
    };
    const Case cases[] = {
        {"an unzip left alone", holdra, "unzip", true, When::never, 0},
        {"an unzip written into after the job", holdra, "unzip", true, When::after, 500},
        {"an unzip written into before the job ended", unzipWhileAnotherWrites, "unzip", true, When::during, 500},
        {"a copy left alone", holdra, "copy-documents", false, When::never, 0},
        {"a copy written into after the job", holdra, "copy-documents", false, When::after, 1},
        {"a copy written into while it is made", copyWhileAnotherWrites, "copy-documents", false, When::during, 1},
    };
    const QStringList ours{QStringLiteral("a.txt=ours a"), QStringLiteral("inner/"), QStringLiteral("inner/b.txt=ours b")};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        OtherProgram other;
        During during{&other, each.count};
        t_during = &during;
        const QUrl input = each.zipped ? zip() : box();
        const Catch::JobOutcome outcome = JobRunner::work(each.job, QString::fromLatin1(each.id), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl made = outcome.result->files.first();
        const QString folder = withoutSlash(made.toLocalFile());
        ASSERT_EQ(QFileInfo(folder).fileName(), each.zipped ? QStringLiteral("z") : QStringLiteral("box"));
        if (each.when == When::during) {
            ASSERT_TRUE(during.wrote) << "the other program did not write while the job ran";
        } else if (each.when == When::after) {
            ASSERT_TRUE(other.does("write", folder, each.count));
        }

        const Catch::UndoLeft left = Catch::JobUndo::undo(*outcome.result, outcome.footprint);
        const QStringList there = below(folder);
        if (each.when == When::never) {
            EXPECT_TRUE(left.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder)) << "the job's own folder was not binned";
        } else {
            const QStringList others = theirs(each.count);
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
                          .arg(QFileInfo(folder).fileName())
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
        const char* id;
        const char* does;  // nullptr: the other program does nothing
        QByteArray after;  // what the job's place holds after the undo
    };
    const Case cases[] = {
        {"a zip left alone", "zip", nullptr, {}},
        {"a zip renamed over", "zip", "over", "theirs\n"},
        {"a zip written into", "zip", "append", {}},
        {"a copy left alone", "copy-documents", nullptr, {}},
        {"a copy renamed over", "copy-documents", "over", "theirs\n"},
        {"a copy written into", "copy-documents", "append", "ourstheirs\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        OtherProgram other;
        const QUrl input = file(QStringLiteral("notes.txt"));
        const Catch::JobOutcome outcome = JobRunner::work(holdra, QString::fromLatin1(each.id), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl made = outcome.result->files.first();
        const QString path = made.toLocalFile();
        if (each.does) {
            ASSERT_TRUE(other.does(each.does, path));
        }
        const QByteArray before = TestSupport::readFile(path);

        const Catch::UndoLeft left = Catch::JobUndo::undo(*outcome.result, outcome.footprint);
        if (!each.does) {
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
        const char* does;    // nullptr: the other program does nothing
        bool back;           // the moved file goes back
        QByteArray holds;    // what is then where it was moved to, or back where it came from
    };
    const Case cases[] = {
        {"a move left alone", nullptr, true, "ours"},
        {"a move written into", "append", true, "ourstheirs\n"},
        {"a move renamed over", "over", false, "theirs\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        OtherProgram other;
        const QUrl input = file(QStringLiteral("notes.txt"));
        const Catch::JobOutcome outcome = JobRunner::work(holdra, QStringLiteral("move-documents"), {input});
        ASSERT_TRUE(outcome.result.has_value()) << outcome.failure.toStdString();
        ASSERT_EQ(outcome.result->files.size(), 1);
        const QUrl moved = outcome.result->files.first();
        const QString path = moved.toLocalFile();
        ASSERT_FALSE(QFileInfo::exists(input.toLocalFile()));
        if (each.does) {
            ASSERT_TRUE(other.does(each.does, path));
        }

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
