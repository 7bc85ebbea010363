// A real tar, run by a source of our own into the receiving folder, its
// archive coming through a gate the test holds: what tar reads or computes
// between the members it writes is headway, however long the folder stays
// quiet; one that neither reads nor computes for the limit is given up in
// words; and tar told the folder by a path relative to its parent keeps
// the set open until it ends. The clock moves only once xz has read what
// the test let through, and no look begun before is under way.
#include "Platform/Files/ProcessReads.h"
#include "Platform/tests/live/DirectSaveLiveFixture.h"

#include <fcntl.h>

#include <optional>

namespace {

// A .tar.xz as an archive manager's extractor reads it, member after member:
// d/Tides.csv, a member of 8 MB between, and f/Winds.csv (or the 8 MB
// member first, before the two that are extracted). The source ("X")
// runs it into the receiving folder as an archive manager does, by a
// script that goes to the folder's parent and runs tar there, telling it the
// folder as given (from the parent: "$1" is the folder's own name there);
// no program holds the folder's whole path but as tar resolves it. Its
// archive comes through a gate the test holds (a named pipe): the first
// half at once, then a part for each line the test writes ("passed <n>" is
// printed once the part is in the pipe to tar), and the rest once the test closes
// the gate. The script holds the gate from its start ("gated"), so closing
// it always lets the rest through.
class GatedExtraction {
public:
    ~GatedExtraction() { openGate(); }

    enum class Order { largeBetween, largeFirst };

    bool make(const QDir& dir, const QByteArray& pattern, const QString& toldFolder,
              Order order = Order::largeBetween)
    {
        const QDir tree(dir.filePath(QStringLiteral("tree")));
        if (!tree.mkpath(QStringLiteral("d")) || !tree.mkpath(QStringLiteral("f")))
            return false;
        first = repeated(pattern, 0, 100000);
        last = repeated(pattern, 7, 50000);
        if (!writeFile(tree.filePath(QStringLiteral("d/Tides.csv")), first) ||
            !writeFile(tree.filePath(QStringLiteral("between.bin")), noise(8 << 20, 2)) ||
            !writeFile(tree.filePath(QStringLiteral("f/Winds.csv")), last))
            return false;
        archive = dir.filePath(QStringLiteral("Charts.tar.xz"));
        QProcess tar;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XZ_OPT"), QStringLiteral("-0"));
        tar.setProcessEnvironment(environment);
        const QStringList members = order == Order::largeBetween
                                        ? QStringList{QStringLiteral("d"), QStringLiteral("between.bin"), QStringLiteral("f")}
                                        : QStringList{QStringLiteral("between.bin"), QStringLiteral("d"), QStringLiteral("f")};
        tar.start(QStringLiteral("tar"),
                  QStringList{QStringLiteral("-C"), tree.path(), QStringLiteral("-cJf"), archive} + members);
        if (!tar.waitForFinished(120000) || tar.exitCode() != 0)
            return false;
        gate = dir.filePath(QStringLiteral("gate"));
        if (::mkfifo(QFile::encodeName(gate).constData(), 0600) != 0)
            return false;
        // Held open to read and write, so opening it never waits, and
        // closing it is the end of the lines.
        m_gate = ::open(QFile::encodeName(gate).constData(), O_RDWR | O_CLOEXEC);
        const QString inner = dir.filePath(QStringLiteral("inner.sh"));
        script = dir.filePath(QStringLiteral("extract.sh"));
        return m_gate >= 0 &&
               writeFile(inner, QStringLiteral("exec 4>&1 3<'%2'; echo gated\n"
                                               "size=$(stat -c %s '%1'); at=$((size / 2)); n=0\n"
                                               "{\n"
                                               "  head -c $at '%1'\n"
                                               "  while read -r line <&3; do\n"
                                               "    tail -c +$((at + 1)) '%1' | head -c 524288\n"
                                               "    at=$((at + 524288)); n=$((n + 1)); echo \"passed $n\" >&4\n"
                                               "  done\n"
                                               "  tail -c +$((at + 1)) '%1'\n"
                                               "} | tar -xJf - -C %3 d f\n")
                                    .arg(archive, gate, toldFolder)
                                    .toUtf8()) &&
               writeFile(script, QStringLiteral("cd \"${1%/*}\" && exec sh '%1' \"${1##*/}\"\n").arg(inner).toUtf8());
    }
    // The bytes of the archive let through once the given number of parts
    // passed the gate (half of it before the first).
    qint64 letThrough(int parts) const
    {
        const qint64 size = QFileInfo(archive).size();
        return std::min(size, size / 2 + qint64(parts) * 524288);
    }
    // Lets the next part of the archive through.
    bool letPartThrough() { return m_gate >= 0 && ::write(m_gate, "go\n", 3) == 3; }
    // Lets the rest of it through.
    void openGate()
    {
        if (m_gate >= 0)
            ::close(m_gate);
        m_gate = -1;
    }

    QByteArray first, last;
    QString archive, script, gate;

private:
    int m_gate = -1;
};

// Receipts of the extraction, on the test's clock.
class DirectSaveExtraction : public DirectSaveLive {
protected:
    // Starts a receipt whose source runs the extraction once the drop is
    // done, and waits until tar has written its first member whole.
    void startUntilTheFirstMember(const GatedExtraction& extraction)
    {
        timers = &manual;
        ASSERT_TRUE(anew());
        ASSERT_TRUE(source.startDirectSaveSource("d", QStringLiteral("X"), extraction.script, {QStringLiteral("own")}));
        ask("d");
        const QString tides = QDir(folder).filePath(QStringLiteral("d/Tides.csv"));
        ASSERT_TRUE(waitFor([&] {
            return QFileInfo(tides).size() == extraction.first.size() &&
                   Platform::OpenWriters::any(AT_FDCWD, QFile::encodeName(tides).constData()) == false;
        }, 60000)) << source.output().toStdString();
        ASSERT_TRUE(source.waitUntilHandled());
    }

    // The bytes the xz that tar runs to extract into the receiving folder has
    // read so far (its archive's, and the few its loader reads); -1 while
    // there is none. It is the child of the tar told the folder.
    qint64 xzRead() const
    {
        const QByteArray told = QFile::encodeName(folder);
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString at = QStringLiteral("/proc/") + pid;
            if (readFile(at + QStringLiteral("/comm")) != "xz\n")
                continue;
            const QByteArray stat = readFile(at + QStringLiteral("/stat"));
            const QList<QByteArray> after = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
            if (after.size() < 2 || !readFile(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(after[1]))).contains(told))
                continue;
            if (const std::optional<quint64> read = Platform::ProcessReads::of(AT_FDCWD, QFile::encodeName(at)))
                return qint64(*read);
        }
        return -1;
    }
    // Waits until that xz has read the archive's bytes let through once the
    // given number of parts passed the gate, but for the last record tar may
    // still hold: what it read since the receipt last looked is headway.
    [[nodiscard]] bool waitUntilXzHasRead(const GatedExtraction& extraction, int parts)
    {
        const qint64 bytes = extraction.letThrough(parts) - 65536;
        return waitFor([&] { return xzRead() >= bytes; }, 60000);
    }

    // Lets the rest of the archive through: once tar has ended well, both
    // members are handed over, whole, and never the one between.
    void expectBothMembersOnceTarHasEnded(GatedExtraction& extraction)
    {
        ASSERT_TRUE(waitFor([&] { return source.output().contains("gated\n"); }, 60000)) << source.output().toStdString();
        extraction.openGate();
        ASSERT_TRUE(waitFor([&] { return source.output().contains("extracted "); }, 60000))
            << source.output().toStdString();
        ASSERT_TRUE(source.output().contains("extracted 0\n")) << source.output().toStdString();
        ASSERT_TRUE(source.waitUntilHandled());
        manual.advance(DirectSaveExchange::settleSeconds);
        manual.advance(DirectSaveExchange::settleSeconds);
        ASSERT_TRUE(waitFor([&] { return over(); })) << "still waiting once tar had ended";
        ASSERT_EQ(heard.errors, QStringList());
        EXPECT_EQ(heard.files, (QList<QUrl>{QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("d"))),
                                            QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("f")))}));
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("d/Tides.csv"))), extraction.first);
        EXPECT_EQ(readFile(QDir(folder).filePath(QStringLiteral("f/Winds.csv"))), extraction.last);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("between.bin"))));
    }
};

} // namespace

// An archive on a slow stick, or a member of some GB decoded: tar reads on
// through the member between the two it extracts for 40 s, the folder quiet
// all that while, past the 30 s limit; or through the member before them,
// the folder empty. What it reads is headway: the receipt waits, and hands
// over both members once tar has ended. The clock moves only once the
// receipt has seen tar at work (with the first member written whole, when
// it comes first), and each 10 s only once the receipt has heard tar read
// the part let through.
TEST_F(DirectSaveExtraction, AnExtractorReadingItsArchiveLongBeforeOrBetweenMembersIsWaitedForPastTheLimit)
{
    struct Case {
        const char* name;
        GatedExtraction::Order order;
    };
    const Case cases[] = {{"between its two members", GatedExtraction::Order::largeBetween},
                          {"before its first member", GatedExtraction::Order::largeFirst}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir own;
        GatedExtraction extraction;
        ASSERT_TRUE(extraction.make(QDir(own.path()), patternBytes, QStringLiteral("\"$PWD/$1\""), each.order));
        if (each.order == GatedExtraction::Order::largeBetween) {
            ASSERT_NO_FATAL_FAILURE(startUntilTheFirstMember(extraction));
            manual.advance(DirectSaveExchange::settleSeconds);
            ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
        } else {
            timers = &manual;
            ASSERT_TRUE(anew());
            ASSERT_TRUE(source.startDirectSaveSource("d", QStringLiteral("X"), extraction.script, {QStringLiteral("own")}));
            ask("d");
            ASSERT_TRUE(waitFor([&] { return source.output().contains("gated\n"); }, 60000)) << source.output().toStdString();
            // A look once tar has read the half let through finds it at work,
            // making headway. The looks begun with the receipt, before tar
            // ran, may still be under way on a busy machine (a look walks
            // every process), and find nothing: the clock moves once they
            // have ended, so the look it starts begins after the read.
            ASSERT_TRUE(waitUntilXzHasRead(extraction, 0)) << "tar never read its archive: " << xzRead();
            ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
            ASSERT_FALSE(over()) << "over while tar was at work: " << heard.errors.join(u' ').toStdString();
            manual.advance(1);
            ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
            ASSERT_GT(heard.headway, 0) << "tar read its archive, and no headway was heard";
        }
        ASSERT_FALSE(over()) << "over while tar was at work: " << heard.errors.join(u' ').toStdString();

        for (int part = 1; part <= 4; ++part) {
            const int before = heard.headway;
            ASSERT_TRUE(extraction.letPartThrough());
            ASSERT_TRUE(waitFor([&] { return source.output().contains("passed " + QByteArray::number(part) + '\n'); }, 60000))
                << source.output().toStdString();
            ASSERT_TRUE(waitUntilXzHasRead(extraction, part)) << "tar never read part " << part << ": " << xzRead();
            manual.advance(10);
            ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
            ASSERT_GT(heard.headway, before) << "never heard tar read the part let through after " << part * 10 << " s";
            ASSERT_FALSE(over()) << "given up after " << part * 10
                                 << " s while tar read on: " << heard.errors.join(u' ').toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(expectBothMembersOnceTarHasEnded(extraction));
    }
}

// An extractor that neither reads nor computes (its archive on a share that
// stopped, or a question it waits on) is given up a limit after its last
// headway, in words that say so, with none of its members. How long tar
// reads on into the member between before the gate holds it back only the
// receipt's looks tell on a busy machine: the clock moves a second at a
// time, each time once the receipt has looked, until it gives up; it must
// have heard no headway for the limit by then, and not a moment longer.
TEST_F(DirectSaveExtraction, AnExtractorThatNeitherReadsNorComputesForTheLimitIsGivenUpInWordsThatSaySo)
{
    GatedExtraction extraction;
    ASSERT_TRUE(extraction.make(QDir(dir.path()), patternBytes, QStringLiteral("\"$PWD/$1\"")));
    ASSERT_NO_FATAL_FAILURE(startUntilTheFirstMember(extraction));
    QElapsedTimer waited;
    waited.start();
    while (!over()) {
        ASSERT_LT(waited.elapsed(), 180000 * Platform::Sanitizers::slowdown)
            << "never given up with its archive held back, the last headway at " << heard.headwayClock << " s";
        manual.advance(1);
        ASSERT_TRUE(waitFor([&] { return over() || !exchange->isLooking(); }));
    }
    ASSERT_GE(heard.headwayClock, 0.0) << "tar was never heard at work";
    EXPECT_NEAR(heard.toldClock - heard.headwayClock, 30.0, 1e-6) << "given up that long after its last headway";
    EXPECT_TRUE(heard.files.isEmpty());
    ASSERT_EQ(heard.errors.size(), 1);
    EXPECT_TRUE(heard.errors.first().startsWith(QStringLiteral("The program extracting the files stopped making progress")))
        << heard.errors.first().toStdString();
    ASSERT_TRUE(waitFor([&] { return source.output().contains("gated\n"); }, 60000)) << source.output().toStdString();
    extraction.openGate();
    EXPECT_TRUE(waitFor([&] { return source.output().contains("extracted "); }, 60000)) << source.output().toStdString();
}

// tar told the folder by a path relative to where it runs (the folder's
// parent), as "-C ./N" or "-C N": it is at work in the folder for as long
// as it runs, so its second member, written only once its archive's second
// half comes, is handed over with the first.
TEST_F(DirectSaveExtraction, AnExtractorToldTheFolderByARelativePathKeepsTheSetOpenUntilItEnds)
{
    struct Case {
        const char* name;
        QString told;
    };
    const Case cases[] = {{"-C ./N", QStringLiteral("\"./$1\"")}, {"-C N", QStringLiteral("\"$1\"")}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir own;
        GatedExtraction extraction;
        ASSERT_TRUE(extraction.make(QDir(own.path()), patternBytes, each.told));
        ASSERT_NO_FATAL_FAILURE(startUntilTheFirstMember(extraction));
        manual.advance(DirectSaveExchange::settleSeconds);
        manual.advance(DirectSaveExchange::doubtSeconds);
        ASSERT_TRUE(waitFor([&] { return !exchange->isLooking(); }));
        ASSERT_FALSE(over()) << "handed over " << heard.files.size() << " member(s) while tar was at work";
        ASSERT_NO_FATAL_FAILURE(expectBothMembersOnceTarHasEnded(extraction));
    }
}
