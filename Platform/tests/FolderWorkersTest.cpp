// Which programs are at work for a drop in the folder that receives it: a
// real extractor (tar, bsdtar, 7-Zip, unzip), waiting on an archive that
// never comes (a named pipe), counts while it runs when it was told the
// folder or a folder in it as where to write, however the path is spelt from
// its own working folder (relative, through a link, with "./"), or works in
// the folder, or has a file there open to write; never one that names the
// folder as something to read, names another path that ends the same, or
// was at work there before the folder was made.
#include "Platform/Files/FolderWorkers.h"
#include "Platform/Files/FolderWorkersWatch.h"
#include "Platform/Files/ProcessStat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Platform::FolderWorkers;

namespace {

// Waits for another program's state, as long as a busy machine needs.
bool waitUntil(const std::function<bool()>& state)
{
    QElapsedTimer waited;
    waited.start();
    while (!state()) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The program a running process is now (its command line's first word, the
// last one it was started as): a launcher script ends as the program it runs.
QByteArray programOf(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = cmdline.readAll().split('\0').first();
    return first.mid(first.lastIndexOf('/') + 1);
}

// A real program started in a working folder, once it has become the
// program named (a script such as 7-Zip's launcher runs on into it); ended
// when it goes.
class Running {
public:
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder,
               const QByteArray& becomes)
    {
        m_process.setWorkingDirectory(workingFolder);
        m_process.start(program, arguments);
        if (!m_process.waitForStarted())
            return false;
        const qint64 pid = m_process.processId();
        return waitUntil([&] { return programOf(pid) == becomes || m_process.state() == QProcess::NotRunning; }) &&
               m_process.state() == QProcess::Running;
    }
    qint64 pid() const { return m_process.processId(); }
    bool end()
    {
        m_process.kill();
        return m_process.waitForFinished();
    }
    ~Running()
    {
        if (m_process.state() != QProcess::NotRunning)
            end();
    }

private:
    QProcess m_process;
};

bool atWork(const FolderWorkers::Folder& folder, qint64 pid)
{
    const std::atomic_bool stop{false};
    const QList<FolderWorkers::Worker> workers = FolderWorkers::look(folder, stop);
    return std::any_of(workers.begin(), workers.end(), [&](const FolderWorkers::Worker& each) { return each.pid == pid; });
}

// The start of a process, in boot clock ticks.
quint64 startOf(qint64 pid)
{
    const auto stat = Platform::ProcessStat::of(AT_FDCWD, "/proc/" + QByteArray::number(pid));
    return stat ? stat->startTick : 0;
}

} // namespace

TEST(FolderWorkers, AnExtractorToldTheFolderOrWritingInItIsAtWorkThereWhileItRunsNeverABystander)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    const QString folder = parent.filePath(QStringLiteral("receipt"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    ASSERT_TRUE(QDir().mkpath(folder + u'2'));
    ASSERT_TRUE(QFile::link(folder, parent.filePath(QStringLiteral("link"))));
    const QString member = folder + QStringLiteral("/inner/member.bin");
    ASSERT_TRUE(QFile(member).open(QIODevice::WriteOnly));
    // The archive every extractor waits on: nobody ever writes it.
    const QString archive = parent.filePath(QStringLiteral("archive"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
    for (const char* program : {"tar", "bsdtar", "7z", "unzip"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) << program;

    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        QString workingFolder;
        QByteArray becomes;  // the program it runs as
        bool atWork;
    };
    const QString tar = QStringLiteral("tar");
    const QString sh = QStringLiteral("/bin/sh");
    const QString x = QStringLiteral("-xf");
    const Case cases[] = {
        {"tar told it as where to extract (-C F)", tar, {x, archive, QStringLiteral("-C"), folder}, parent.path(), "tar", true},
        {"tar told it joined (-CF)", tar, {x, archive, QStringLiteral("-C") + folder}, parent.path(), "tar", true},
        {"tar told it as an option's value", tar, {x, archive, QStringLiteral("--directory=") + folder}, parent.path(), "tar", true},
        {"tar told it relative, from its parent (-C ./N)", tar, {QStringLiteral("-C"), QStringLiteral("./receipt"), x, archive}, parent.path(), "tar", true},
        {"tar told it relative, from its parent (-C N)", tar, {x, archive, QStringLiteral("-C"), QStringLiteral("receipt")}, parent.path(), "tar", true},
        {"tar told it through a link", tar, {x, archive, QStringLiteral("-C"), parent.filePath(QStringLiteral("link"))}, parent.path(), "tar", true},
        {"tar told it spelt F/./", tar, {x, archive, QStringLiteral("-C"), folder + QStringLiteral("/./")}, parent.path(), "tar", true},
        {"tar told a folder inside it, step by step (-C F -C inner)", tar, {x, archive, QStringLiteral("-C"), folder, QStringLiteral("-C"), QStringLiteral("inner")}, parent.path(), "tar", true},
        {"bsdtar told it (-C F)", QStringLiteral("bsdtar"), {x, archive, QStringLiteral("-C"), folder}, parent.path(), "bsdtar", true},
        {"7-Zip told it (-oF)", QStringLiteral("7z"), {QStringLiteral("x"), QStringLiteral("-o") + folder, archive}, parent.path(), "7z", true},
        {"unzip told it (-d F)", QStringLiteral("unzip"), {QStringLiteral("-d"), folder, archive}, parent.path(), "unzip", true},
        {"an extractor working in a folder inside it", tar, {x, archive}, folder + QStringLiteral("/inner"), "tar", true},
        {"a program with a file in it open to write", sh, {QStringLiteral("-c"), QStringLiteral("exec 3>>\"$1\"; exec tail -f \"$2\""), QStringLiteral("sh"), member, archive}, parent.path(), "tail", true},
        {"a program with a file in it open to read", sh, {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; exec tail -f \"$2\""), QStringLiteral("sh"), member, archive}, parent.path(), "tail", false},
        {"tar naming it as what to archive (-cf A F)", tar, {QStringLiteral("-cf"), archive, QStringLiteral("receipt")}, parent.path(), "tar", false},
        {"tar naming it as what to archive, by its whole path", tar, {QStringLiteral("-cf"), archive, folder}, parent.path(), "tar", false},
        {"tar told another path that ends the same (/xF)", tar, {x, archive, QStringLiteral("-C"), QStringLiteral("/x") + folder}, parent.path(), "tar", false},
        {"tar told a folder beside it whose name begins the same", tar, {x, archive, QStringLiteral("-C"), folder + u'2'}, parent.path(), "tar", false},
        {"tar working beside it", tar, {x, archive}, folder + u'2', "tar", false},
        {"another kind of program given -C F", sh, {QStringLiteral("-c"), QStringLiteral("read line"), QStringLiteral("sh"), QStringLiteral("-C"), folder}, parent.path(), "sh", false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::optional<FolderWorkers::Folder> made = FolderWorkers::madeNow(folder);
        ASSERT_TRUE(made);
        Running program;
        ASSERT_TRUE(program.start(each.program, each.arguments, each.workingFolder, each.becomes));
        EXPECT_EQ(atWork(*made, program.pid()), each.atWork);
        const qint64 pid = program.pid();
        ASSERT_TRUE(program.end());
        EXPECT_FALSE(atWork(*made, pid)) << "still at work once it ended";
    }
}

// A program already at work in the folder, or told it, when the folder is
// made (as a shell left there, or a sleep) is at work for no drop received
// there; one started a moment later is.
TEST(FolderWorkers, AProgramStartedBeforeTheFolderWasMadeIsAtWorkForNoDrop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("archive"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(archive).constData(), 0600), 0);
    struct Case {
        const char* name;
        QString program;
        QStringList arguments;
        QString workingFolder;
        QByteArray becomes;
    };
    const Case cases[] = {
        {"a sleep working in it", QStringLiteral("sleep"), {QStringLiteral("600")}, folder, "sleep"},
        {"tar working in it", QStringLiteral("tar"), {QStringLiteral("-xf"), archive}, folder, "tar"},
        {"tar told it (-C F)", QStringLiteral("tar"), {QStringLiteral("-xf"), archive, QStringLiteral("-C"), folder}, dir.path(), "tar"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        Running before;
        ASSERT_TRUE(before.start(each.program, each.arguments, each.workingFolder, each.becomes));
        // The folder is made once the clock has left the tick it started in.
        const quint64 started = startOf(before.pid());
        ASSERT_GT(started, 0u);
        ASSERT_TRUE(waitUntil([&] { return Platform::ProcessStat::tickNow() > started; }));
        const std::optional<FolderWorkers::Folder> made = FolderWorkers::madeNow(folder);
        ASSERT_TRUE(made);
        EXPECT_FALSE(atWork(*made, before.pid())) << "started before the folder was made";
        Running after;
        ASSERT_TRUE(after.start(each.program, each.arguments, each.workingFolder, each.becomes));
        EXPECT_TRUE(atWork(*made, after.pid())) << "started after the folder was made";
    }
}

// The program a drop comes from may extract inside itself (file-roller
// decodes a .tar.xz with libarchive): started long before the folder was
// made, it is never at work there. Reading on in an archive it holds
// between two looks is headway, and tells that it extracts, as opening one
// tells (though that reads nothing yet): from then on its computing for a
// stretch is headway too (decoding a member between two it was asked for,
// having read all it needs), never its idling on a timer. Before that,
// nothing it does is: reading a pipe (or a socket: the X server, the network), computing,
// reading on in a file of its own that is no archive (a browser's cache),
// opening its archive and closing it again between two looks, or reading
// on in a file of the receiving folder (what it wrote there). The first
// look only marks where it stands. A process of another user is never
// looked at.
TEST(FolderWorkers, TheSourcesOwnProcessMakesHeadwayOnlyOnceItWorksOnAnArchiveYetIsNeverAtWork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    const QString lines = QDir(dir.path()).filePath(QStringLiteral("lines.txt"));
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("archive.tar"));
    const QString written = QDir(folder).filePath(QStringLiteral("written.txt"));
    {
        QFile text(lines);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        for (int i = 0; i < 100; ++i)
            text.write("a line of the archive\n");
    }
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-C"), dir.path(), QStringLiteral("-cf"), archive,
                                      QStringLiteral("lines.txt")});
    ASSERT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0);
    // The source, started before the folder, holding its archive and a
    // text file of its own: told on its standard input what to do, it
    // says "done" once it has.
    QProcess source;
    source.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("exec 3<\"$1\" 6<\"$3\"; while read -r what; do case $what in "
                                 "inside) exec 4<\"$2\"; read -r line <&4 ;; "
                                 "again) read -r line <&4 ;; "
                                 "own) read -r line <&6 ;; "
                                 "archive) read -r line <&3 ;; "
                                 "afresh) read -r line <\"$1\" ;; "
                                 "open) exec 5<\"$1\" ;; "
                                 // Until it has run for 200 ms without a break (its
                                 // run time, read by the shell itself, never waiting).
                                 "compute) read -r t x </proc/$$/schedstat; n=$t; "
                                 "while [ $((n - t)) -lt 200000000 ]; do "
                                 "i=0; while [ $i -lt 2000 ]; do i=$((i+1)); done; "
                                 "read -r n x </proc/$$/schedstat; done ;; "
                                 // Idle on a 50 ms timer a while.
                                 "tick) i=0; while [ $i -lt 20 ]; do sleep 0.05; i=$((i+1)); done ;; "
                                 "esac; echo done; done"),
                  QStringLiteral("sh"), archive, written, lines});
    ASSERT_TRUE(source.waitForStarted());
    const qint64 pid = source.processId();
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile inside(written);
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("first\nsecond\nthird\n");
    }

    int said = 0;
    const auto tell = [&](const char* what) {
        source.write(QByteArray(what) + '\n');
        ++said;
        return source.waitForBytesWritten() && waitUntil([&] {
                   source.waitForReadyRead(10);
                   return source.peek(1 << 16).count("done\n") == said;
               });
    };
    // The file in the folder is opened before the first look, so the
    // next look finds it open at both.
    ASSERT_TRUE(tell("inside"));

    struct Step {
        const char* what;
        bool headway;
    };
    struct Run {
        const char* name;
        QList<Step> steps;
    };
    const Run runs[] = {
        {"reads on in the archive it held before",
         {{"compute", false},  // and reads its line from a pipe
          {"afresh", false},
          {"again", false},
          {"own", false},
          {"compute", false},
          {"archive", true},
          {"compute", true},
          {"tick", false}}},
        // Opening one reads nothing of it yet, but tells that it extracts.
        {"opens its archive anew",
         {{"compute", false}, {"own", false}, {"open", false}, {"tick", false}, {"compute", true}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::optional<bool> atWork;
        std::optional<bool> headway;
        bool marked = false;
        Platform::FolderWorkersWatch watch(
            folder,
            {[&](const Platform::FolderWorkersWatch::Looked& looked) { atWork = looked.atWork || looked.headway; },
             [&](bool made) { headway = made; }, [&] { marked = true; }},
            pid);
        const auto waitFor = [&](const std::function<bool()>& state) {
            QElapsedTimer waited;
            waited.start();
            while (!state() && waited.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            return state();
        };
        ASSERT_TRUE(waitFor([&] { return marked; })) << "its place was never marked";
        // A look at the folder and one at the source, begun together.
        const auto look = [&] {
            atWork.reset();
            headway.reset();
            EXPECT_TRUE(watch.look());
            EXPECT_TRUE(waitFor([&] { return atWork && headway; })) << "a look never ended";
            return Platform::FolderWorkersWatch::Looked{atWork.value_or(true), headway.value_or(true)};
        };
        const auto first = look();
        EXPECT_FALSE(first.atWork);
        EXPECT_FALSE(first.headway) << "what it did before the watch began counts";
        for (const Step& each : run.steps) {
            SCOPED_TRACE(each.what);
            ASSERT_TRUE(tell(each.what)) << "it never did it";
            const auto after = look();
            EXPECT_FALSE(after.atWork) << "the source is never at work in the folder";
            EXPECT_EQ(after.headway, each.headway);
        }
    }

    const std::optional<FolderWorkers::Folder> made = FolderWorkers::madeNow(folder);
    ASSERT_TRUE(made);
    const std::optional<FolderWorkers::Source> marked = FolderWorkers::source(*made, pid);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->archive.isEmpty()) << "a mark of where it stands reads none of its files";
    ASSERT_TRUE(tell("archive"));
    const std::optional<FolderWorkers::Source> seen = FolderWorkers::source(*made, pid, marked);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->startTick, startOf(pid));
    // The archive on its descriptors 3 and 5 and its own text on 6, the
    // file in the folder left out; the archive is told apart.
    QHash<int, qint64> places;
    for (auto file = seen->reading.cbegin(); file != seen->reading.cend(); ++file)
        places.insert(file.key().descriptor, file.value());
    EXPECT_EQ(places.keys().size(), 3) << "the files it holds open to read, outside the folder";
    EXPECT_EQ(places.value(6), qint64(2 * qstrlen("a line of the archive\n")));
    EXPECT_GT(places.value(3), 0);
    EXPECT_EQ(places.value(5), 0);
    // Only the archive read on in since the mark is read to tell.
    QList<int> told;
    for (auto file = seen->archive.cbegin(); file != seen->archive.cend(); ++file)
        told << file.key().descriptor;
    EXPECT_EQ(told, QList<int>{3});
    EXPECT_EQ(seen->archives().size(), 1);
    EXPECT_FALSE(FolderWorkers::source(*made, made->self)) << "this program is never the source";
    if (::geteuid() == 0) {
        Running other;
        ASSERT_TRUE(other.start(QStringLiteral("setpriv"),
                                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups"), QStringLiteral("sleep"), QStringLiteral("600")},
                                dir.path(), "sleep"));
        EXPECT_FALSE(FolderWorkers::source(*made, other.pid())) << "another user's process";
    }
    source.closeWriteChannel();
    ASSERT_TRUE(source.waitForFinished());
    EXPECT_FALSE(FolderWorkers::source(*made, pid)) << "once it has ended";
}

// A file the source opened, whose disk or share another look is reading
// from, is left for a later look rather than read behind it (a share whose
// server stopped would hold this look too); told apart then, it is judged
// from where it stood before it was due, so its reading meanwhile counts.
TEST(FolderWorkers, AFileOnADeviceAnotherLookReadsIsPutOffAndJudgedOnceToldFromWhereItStoodBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("receipt"));
    const QString lines = QDir(dir.path()).filePath(QStringLiteral("lines.txt"));
    const QString archive = QDir(dir.path()).filePath(QStringLiteral("archive.tar"));
    {
        QFile text(lines);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        for (int i = 0; i < 100; ++i)
            text.write("a line of the archive\n");
    }
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-C"), dir.path(), QStringLiteral("-cf"), archive,
                                      QStringLiteral("lines.txt")});
    ASSERT_TRUE(tar.waitForFinished(60000) && tar.exitCode() == 0);
    // Told, it opens the archive and reads a line of it, says "done", and waits.
    QProcess source;
    source.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("read -r go; exec 3<\"$1\"; read -r line <&3; echo done; read -r end"),
                  QStringLiteral("sh"), archive});
    ASSERT_TRUE(source.waitForStarted());
    const qint64 pid = source.processId();
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::optional<FolderWorkers::Folder> made = FolderWorkers::madeNow(folder);
    ASSERT_TRUE(made);
    const std::optional<FolderWorkers::Source> marked = FolderWorkers::source(*made, pid);
    ASSERT_TRUE(marked);
    source.write("go\n");
    ASSERT_TRUE(source.waitForBytesWritten() && waitUntil([&] {
        source.waitForReadyRead(10);
        return source.peek(64).contains("done\n");
    })) << "it never read its archive";

    struct stat held {};
    ASSERT_EQ(::stat(QFile::encodeName(archive).constData(), &held), 0);
    Platform::BusyDevices busy;
    std::optional<FolderWorkers::Source> seen;
    {
        // Another look reads from the archive's disk.
        const Platform::BusyDevices::Hold other(busy, held.st_dev);
        ASSERT_TRUE(other.taken());
        seen = FolderWorkers::source(*made, pid, marked, &busy);
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->archives().isEmpty()) << "read behind another look";
    ASSERT_EQ(seen->putOff.size(), 1);
    const Platform::ProcessFileReads::OpenFile file = seen->putOff.keys().first();
    EXPECT_EQ(file.descriptor, 3);
    EXPECT_FALSE(seen->putOff.value(file).has_value()) << "it was not open at the look before";

    // Its disk free again, the next look tells it apart; it read nothing since.
    const std::optional<FolderWorkers::Source> after = FolderWorkers::source(*made, pid, seen, &busy);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->putOff.isEmpty());
    EXPECT_EQ(after->archives(), QSet<Platform::ProcessFileReads::OpenFile>{file});
    EXPECT_EQ(after->reading.value(file), seen->reading.value(file));
    EXPECT_TRUE(Platform::ProcessFileReads::readInto(seen->judged(), after->reading, after->archives()))
        << "what it read while its file was put off";
    EXPECT_FALSE(Platform::ProcessFileReads::readInto(seen->reading, after->reading, after->archives()));
    source.closeWriteChannel();
    ASSERT_TRUE(source.waitForFinished());
}
