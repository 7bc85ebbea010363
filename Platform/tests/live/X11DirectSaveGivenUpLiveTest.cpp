// What receipts of promised files cost once given up, and what a flood of
// files into a receipt's folder costs, against a real X server and a source
// of our own: hundreds of receipts given up hold no more of the kernel's
// watches than a fixed few, so another program of the user, and the next
// drop, still get theirs; and 100,000 files written into a given-up
// receipt's folder, or into a live one, never hold the event loop for more
// than a frame or two at a time, and are removed from the given-up one.
// Time moves only by the test's hand (a manual clock).
#include "Platform/App/Sanitizers.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/X11/DirectSaveDrops.h"
#include "Platform/X11/DirectSaveExchange.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/FolderEventQueue.h"
#include "TestSupport/LoopHold.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstring>
#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

using Platform::X11::DirectSaveDrops;
using Platform::X11::DirectSaveExchange;
using TestSupport::waitFor;

namespace {

// Hands the drops' events to them, as the drag watch does in the program.
class Routed : public QAbstractNativeEventFilter {
public:
    explicit Routed(DirectSaveDrops& drops) : m_drops(drops) { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~Routed() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Routed(const Routed&) = delete;
    Routed& operator=(const Routed&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        return type == "xcb_generic_event_t" && m_drops.handle(static_cast<const xcb_generic_event_t*>(message));
    }

private:
    DirectSaveDrops& m_drops;
};

// How many inotify instances this process holds.
int inotifyInstances()
{
    const Platform::OpenFolder descriptors = Platform::OpenFolder::path("/proc/self/fd");
    std::vector<QByteArray> names;
    if (descriptors.names(names) != 0)
        return -1;
    int count = 0;
    for (const QByteArray& name : names) {
        char target[64] = {};
        const ssize_t length = ::readlinkat(descriptors.fd(), name.constData(), target, sizeof target - 1);
        if (length > 0 && QByteArray(target, int(length)) == "anon_inode:inotify")
            ++count;
    }
    return count;
}

// The most inotify instances a user may hold (128 on most systems).
int userInstances()
{
    bool read = false;
    const int most = TestSupport::readFile(QStringLiteral("/proc/sys/fs/inotify/max_user_instances")).trimmed().toInt(&read);
    return read ? most : 128;
}

// A folder with nothing in it, looked at without reading all of it.
bool isEmptyFolder(const QString& path)
{
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return false;
    bool empty = true;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

// Whether a folder has become empty, looked at on a thread of its own: a
// folder that held 100,000 files takes milliseconds to look into even once
// emptied, which must not count against the event loop the test times.
class EmptyWatch {
public:
    explicit EmptyWatch(const QString& path)
        : m_thread([this, path] {
              while (!m_stop.load() && !isEmptyFolder(path))
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              m_empty = !m_stop.load();
          })
    {
    }
    ~EmptyWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool empty() const { return m_empty.load(); }

private:
    std::atomic_bool m_stop{false};
    std::atomic_bool m_empty{false};
    std::thread m_thread;
};

// Another program of the user writing empty files ("f<n>", from the first
// number given) into a folder as fast as it can ("flooded" once done).
class Flood {
public:
    ~Flood()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool start(const QString& folder, int files, int first = 0)
    {
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("i=%1; while [ $i -lt %2 ]; do : >\"$1/f$i\" 2>/dev/null; i=$((i+1)); done; echo flooded")
                             .arg(first)
                             .arg(first + files),
                         QStringLiteral("sh"), folder});
        return m_process.waitForStarted();
    }
    bool done()
    {
        m_output += m_process.readAllStandardOutput();
        return m_output.contains("flooded\n");
    }
    // Returns once it is done, while this program handles none of its events.
    bool waitUntilDone() { return m_process.waitForFinished(-1) && done(); }

private:
    QProcess m_process;
    QByteArray m_output;
};

class DirectSaveGivenUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        xcb_connection_t* connection = Platform::X11::qtConnection();
        drops = std::make_unique<DirectSaveDrops>(connection, Platform::X11::qtRootWindow(),
                                                  Platform::X11::internAtom(connection, "XdndSelection"),
                                                  [] { return true; });
        routed = std::make_unique<Routed>(*drops);
        file = dir.filePath(QStringLiteral("report.pdf"));
        ASSERT_TRUE(TestSupport::writeFile(file, "%PDF-1.4 the report\n"));
    }
    void TearDown() override
    {
        routed.reset();
        drops.reset();
        source.stop();
    }

    // A receipt of "report.pdf" from the source into a fresh folder of that name.
    quint64 receive(const QString& name)
    {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        return drops->receive(source.window(), "report.pdf", QUrl::fromLocalFile(folder), 30.0,
                              [this](const QUrl& got, const QString& error) {
                                  if (error.isEmpty())
                                      received << got;
                                  else
                                      errors << error;
                              },
                              {}, clock);
    }

    // Holds the event loop's turns to a frame or two of this thread's own
    // processor time while the condition comes, the first thing done on a
    // turn of its own, and says how long the longest was.
    void expectTurnsShortUntil(const std::function<bool()>& condition, const char* whileWhat,
                               const std::function<void()>& first = {})
    {
        TestSupport::LoopHold hold;
        hold.start();
        if (first)
            QTimer::singleShot(0, first);
        const bool came = waitFor(condition, 600000);
        hold.stop();
        ASSERT_TRUE(came) << "never done " << whileWhat;
        const double longest = double(hold.longestWork()) / 1e6;
        std::printf("the event loop's longest turn took %.1f ms of its thread's processor time %s\n", longest, whileWhat);
        EXPECT_TRUE(Platform::Sanitizers::present || longest < 33.0)
            << "the event loop was held for " << longest << " ms " << whileWhat;
    }

    QTemporaryDir dir;
    QString file;
    std::shared_ptr<Platform::ManualScheduler> clock = std::make_shared<Platform::ManualScheduler>();
    std::unique_ptr<DirectSaveDrops> drops;
    std::unique_ptr<Routed> routed;
    TestSupport::OtherProgram source;
    QList<QUrl> received;
    QStringList errors;
};

} // namespace

// More receipts given up than the user may hold inotify instances (200, or
// the limit and a few more), all in one turn of the event loop: they hold a
// fixed few between them, then and after, so this program (or another of
// the user's, a test running beside this one among them) still gets one,
// and so does the next drop, from a source that says "S" and writes its
// file only after that.
TEST_F(DirectSaveGivenUp, ReceiptsGivenUpHoldAFixedFewWatchesAndTheNextDropStillGetsItsFile)
{
    ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("none"), file, {QStringLiteral("own")}));
    const int before = inotifyInstances();
    const int receipts = std::max(200, userInstances() + 8);
    // All in one turn of the event loop, as a program's other instances
    // meanwhile see them: the sweep's, and at most the receipt being made.
    int most = 0;
    for (int i = 0; i < receipts; ++i) {
        const quint64 receipt = receive(QStringLiteral("given-up-%1").arg(i));
        most = std::max(most, inotifyInstances() - before);
        drops->stop(receipt);
        most = std::max(most, inotifyInstances() - before);
    }
    ASSERT_EQ(errors.size(), receipts);
    EXPECT_TRUE(std::all_of(errors.cbegin(), errors.cend(), [](const QString& error) {
        return error == DirectSaveExchange::stopped();
    })) << "a receipt failed otherwise than given up: " << errors.join(u'|').toStdString();
    std::printf("%d receipts given up in one turn held at most %d inotify instances at once\n", receipts, most);
    EXPECT_LE(most, 2) << "inotify instances held at once while " << receipts << " receipts were given up";
    // What was given up is swept on later turns.
    ASSERT_TRUE(TestSupport::waitForXEvents());
    const int held = inotifyInstances() - before;
    std::printf("%d receipts given up hold %d inotify instances\n", receipts, held);
    EXPECT_LE(held, 1) << "inotify instances held by " << receipts << " receipts given up";
    const int own = ::inotify_init1(IN_CLOEXEC);
    EXPECT_GE(own, 0) << "another watch of the user's was refused: " << std::strerror(errno);
    if (own >= 0)
        ::close(own);

    // The next drop: "S" at once, the file written only when the test lets it.
    source.stop();
    ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("T"), file,
                                             {QStringLiteral("own"), QStringLiteral("gated")}));
    errors.clear();
    receive(QStringLiteral("next"));
    ASSERT_TRUE(waitFor([&] { return source.output().contains("asked "); })) << source.output().toStdString();
    ASSERT_TRUE(source.waitUntilHandled());
    ASSERT_TRUE(TestSupport::waitForXEvents());
    ASSERT_TRUE(errors.isEmpty()) << "the next drop failed once its source said it saved: "
                                  << errors.join(u' ').toStdString();
    ASSERT_TRUE(source.allowPiece());
    ASSERT_TRUE(waitFor([&] { return source.output().contains("wrote "); })) << source.output().toStdString();
    ASSERT_TRUE(TestSupport::waitForXEvents());
    // The folder stays quiet a moment, and the receipt looks at the programs at work there.
    for (int second = 0; received.isEmpty() && errors.isEmpty() && second < 10; ++second) {
        const quint64 looks = drops->looksEnded();
        clock->advance(1);
        ASSERT_TRUE(waitFor([&] { return drops->looksEnded() > looks || !received.isEmpty() || !errors.isEmpty(); }));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    ASSERT_EQ(received, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("next/report.pdf")))});
    EXPECT_EQ(TestSupport::readFile(received.first().toLocalFile()), TestSupport::readFile(file));
}

// 100,000 files written into a receipt's folder while it waits for its
// source, and again once it is given up: the event loop goes on, a turn
// never longer than a frame or two, and what came into the given-up one is
// removed.
TEST_F(DirectSaveGivenUp, AFloodOfFilesIntoAReceiptsFolderNeverHoldsTheEventLoop)
{
    constexpr int files = 100000;
    ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("none"), file, {QStringLiteral("own")}));
    const QString live = dir.filePath(QStringLiteral("live"));
    const quint64 waiting = receive(QStringLiteral("live"));
    {
        Flood flood;
        ASSERT_TRUE(flood.start(live, files));
        ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil([&] { return flood.done(); }, "while 100,000 files came into a live receipt's folder"));
    }
    EXPECT_EQ(drops->underWay(), 1) << errors.join(u' ').toStdString();
    {
        const EmptyWatch emptied(live);
        ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil([&] { return drops->underWay() == 0 && emptied.empty(); },
                                                      "while it was given up and they were removed",
                                                      [&] { drops->stop(waiting); }));
    }

    const quint64 givenUp = receive(QStringLiteral("given-up"));
    drops->stop(givenUp);
    const QString folder = dir.filePath(QStringLiteral("given-up"));
    Flood flood;
    ASSERT_TRUE(flood.start(folder, files));
    // Looked at once it has all been written.
    std::unique_ptr<EmptyWatch> emptied;
    ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil([&] {
        if (!emptied && flood.done())
            emptied = std::make_unique<EmptyWatch>(folder);
        return emptied && emptied->empty();
    },
                                                  "while 100,000 files came into a given-up receipt's folder and were removed"));
}

// 100,000 files written into the folder of a receipt whose source said it
// saved and writes on, half of them while the event loop goes on, half
// while it is held elsewhere, more than the kernel's queue holds: the
// receipt takes them in, reads the folder again, waits for it to stay
// quiet, looks at the programs at work there, finds only empty files
// (which may yet be written), waits the long quiet and hands every one of
// them over, all in turns of a frame or two.
TEST_F(DirectSaveGivenUp, AFloodOfFilesAReceiptSettlesOnAndTakesNeverHoldsTheEventLoop)
{
    constexpr int files = 100000;
    ASSERT_TRUE(source.startDirectSaveSource("report.pdf", QStringLiteral("Q"), file, {QStringLiteral("own")}));
    const QString live = dir.filePath(QStringLiteral("live"));
    receive(QStringLiteral("live"));
    ASSERT_TRUE(waitFor([&] { return source.output().contains("asked "); })) << source.output().toStdString();
    ASSERT_TRUE(source.waitUntilHandled());
    ASSERT_TRUE(TestSupport::waitForXEvents());
    ASSERT_EQ(drops->underWay(), 1) << errors.join(u' ').toStdString();
    {
        Flood flood;
        ASSERT_TRUE(flood.start(live, files / 2));
        ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil([&] { return flood.done() && !drops->isTakingIn(); },
                                                      "while 50,000 files came into a receipt's folder as it waited"));
    }
    {
        Flood flood;
        ASSERT_TRUE(flood.start(live, files / 2, files / 2));
        ASSERT_TRUE(flood.waitUntilDone());
        // Past the queue however long it is.
        const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
        if (queue.fillable()) {
            ASSERT_TRUE(TestSupport::fillFolderEventQueue(live, queue));
        }
    }
    // Many turns' worth: what the kernel told, or the folder read again.
    bool read = false;
    ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil(
        [&] {
            const bool reading = drops->isTakingIn();
            read = read || reading;
            return read && !reading;
        },
        "while the receipt read its folder of 100,000 files again"));
    ASSERT_TRUE(received.isEmpty() && errors.isEmpty()) << errors.join(u' ').toStdString();
    // The clock moves a second at a time, each time the receipt has taken in
    // all that happened and waits only for time to pass (its settle, its
    // limit and its next look).
    int seconds = 0;
    ASSERT_NO_FATAL_FAILURE(expectTurnsShortUntil([&] {
        if (drops->underWay() == 0)
            return true;
        if (!drops->isTakingIn() && clock->pending() == 3) {
            if (seconds == 20)
                return true;
            ++seconds;
            clock->advance(1);
        }
        return false;
    },
                                                  "while the receipt settled on 100,000 files and took them"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u' ').toStdString();
    EXPECT_EQ(received.size(), files);
    EXPECT_TRUE(received.contains(QUrl::fromLocalFile(QDir(live).filePath(QStringLiteral("f%1").arg(files - 1)))));
    EXPECT_GE(seconds, int(DirectSaveExchange::doubtSeconds)) << "the empty files were taken before the long quiet";
}
