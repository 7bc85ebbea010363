#pragma once

// What the live tests of a direct-save receipt share: a source program of our
// own that answers as told, a bystander working in the receiving folder,
// and a fixture that runs one receipt against them on an X server of its
// own, on a clock the test moves. Included by one test file of each
// executable.
#include "Platform/App/Sanitizers.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/OpenWriters.h"
#include "Platform/Files/ProcessStat.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/X11/DirectSaveExchange.h"
#include "Platform/X11/DragWatcher.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/FileBytes.h"
#include "TestSupport/FolderEventQueue.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/SteppedScheduler.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using Platform::X11::DirectSaveExchange;
using TestSupport::readFile;
using TestSupport::waitFor;
using TestSupport::writeFile;

namespace {

// What the source hands over: the pattern repeated, from the offset on.
[[maybe_unused]] QByteArray repeated(const QByteArray& pattern, qint64 offset, qint64 count)
{
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    for (qint64 i = 0; i < count; ++i)
        bytes[qsizetype(i)] = pattern[qsizetype((offset + i) % pattern.size())];
    return bytes;
}

// Hands the exchange's events to it, as the drag watch does in the program.
class Routed : public QAbstractNativeEventFilter {
public:
    explicit Routed(DirectSaveExchange& exchange) : m_exchange(exchange)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Routed() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    Routed(const Routed&) = delete;
    Routed& operator=(const Routed&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7f;
        xcb_window_t window = XCB_WINDOW_NONE;
        if (kind == XCB_SELECTION_NOTIFY)
            window = reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor;
        else if (kind == XCB_PROPERTY_NOTIFY)
            window = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
        if (window == XCB_WINDOW_NONE || window != m_exchange.requestor())
            return false;
        m_exchange.handle(event);
        return true;
    }

private:
    DirectSaveExchange& m_exchange;
};

// What one receipt told.
struct Heard {
    QList<QUrl> files;
    QList<qint64> sizes;  // each file's, as it was handed over
    QStringList errors;
    int readerCalls = 0;
    // The most bytes the named file held when the receipt told of headway:
    // the receipt has taken in the source's bytes up to there.
    qint64 headwayAt = -1;
    int headway = 0;  // times the receipt heard the source make headway
    // On the receipt's clock: when it last heard headway, and when it told the reader.
    double headwayClock = -1;
    double toldClock = -1;
    int released = 0;
    int ended = 0;
    bool arrived = false;
};

// Another program of the same user that works in the receiving folder
// while a receipt waits there: a small shell script, given the path it works
// on, that prints a line at each step a test waits for.
class Bystander {
public:
    ~Bystander() { stop(); }

    // Opens the file to read once it is there and keeps it open ("held").
    bool holdOpen(const QString& path) { return start("until [ -e \"$1\" ]; do sleep 0.01; done; exec 3<\"$1\"; echo held; exec sleep 600", path, "held"); }
    // Keeps the file open to read ("held") until told to go on, then opens,
    // reads and closes it every 100 ms ("read" each time).
    bool holdThenRead(const QString& path)
    {
        return start("until [ -e \"$1\" ]; do sleep 0.01; done; exec 3<\"$1\"; echo held; read go; exec 3<&-; "
                     "while :; do cat \"$1\" >/dev/null; echo read; sleep 0.1; done",
                     path, "held");
    }
    // Makes a folder in the folder and removes it again every 100 ms ("changed" each time).
    bool keepChanging(const QString& folder)
    {
        return start("while :; do mkdir \"$1/busy\" && rmdir \"$1/busy\" && echo changed; sleep 0.1; done", folder,
                     "changed");
    }
    bool goOn() { return m_process.write("\n") == 1 && m_process.waitForBytesWritten(); }
    // How often it has printed the line.
    int count(const QByteArray& line)
    {
        m_output += m_process.readAllStandardOutput();
        return int(m_output.count(line + '\n'));
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    bool start(const char* script, const QString& path, const QByteArray& first)
    {
        m_output.clear();
        m_process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(script),
                                                    QStringLiteral("sh"), path});
        return m_process.waitForStarted() && waitFor([&] { return count(first) > 0; });
    }

    QProcess m_process;
    QByteArray m_output;
};

class DirectSaveLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        folder = dir.filePath(QStringLiteral("receipt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        pattern = dir.filePath(QStringLiteral("pattern.bin"));
        // 251 bytes: a prime, so no piece lines up with the pattern.
        QByteArray bytes;
        for (int i = 0; i < 251; ++i)
            bytes.append(char((i * 37 + 11) & 0xff));
        QFile file(pattern);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        patternBytes = bytes;
    }

    void TearDown() override
    {
        bystander.stop();
        routed.reset();
        exchange.reset();
        source.stop();
    }

    // Ends the receipt and the source before the next case: nothing heard,
    // the folder empty; whether it was made afresh.
    [[nodiscard]] bool anew()
    {
        bystander.stop();
        routed.reset();
        exchange.reset();
        source.stop();
        heard = {};
        // By descriptors: a name that is not UTF-8 is beyond QDir.
        return Platform::Leftover::remove(folder) && QDir().mkpath(folder);
    }

    // A fresh receipt of "report.pdf" from a source that answers as told,
    // with the option beside "own"; whether the source started.
    [[nodiscard]] bool askForReport(const QString& answer, const QString& option, double limit = 30.0)
    {
        if (!anew() || !source.startDirectSaveSource("report.pdf", answer, pattern, {QStringLiteral("own"), option}))
            return false;
        ask("report.pdf", limit);
        return true;
    }

    // Asks the source, which owns the drag's selection, for its file.
    void ask(const QByteArray& proposed, double limit = 30.0)
    {
        xcb_connection_t* connection = Platform::X11::qtConnection();
        DirectSaveExchange::Ask request;
        request.connection = connection;
        request.root = Platform::X11::qtRootWindow();
        request.selection = Platform::X11::internAtom(connection, "XdndSelection");
        request.source = source.window();
        request.folder = folder;
        request.proposed = proposed;
        request.limit = limit;
        request.longest = longest;
        request.scheduler = timers ? timers : clock.get();
        request.most = most;
        DirectSaveExchange::Told told;
        told.reader = [this, scheduler = request.scheduler](const QUrl& file, const QString& error) {
            ++heard.readerCalls;
            heard.toldClock = scheduler->clock().seconds();
            if (error.isEmpty()) {
                heard.files << file;
                heard.sizes << QFileInfo(file.toLocalFile()).size();
            }
            else
                heard.errors << error;
        };
        told.headway = [this, named = QDir(folder).filePath(QString::fromUtf8(proposed)), scheduler = request.scheduler] {
            ++heard.headway;
            heard.headwayClock = scheduler->clock().seconds();
            heard.headwayAt = std::max(heard.headwayAt, QFileInfo(named).size());
        };
        told.released = [this] {
            ++heard.released;
            if (finishOnRelease)
                finishDrop();
        };
        told.ended = [this](bool arrived) {
            ++heard.ended;
            heard.arrived = arrived;
        };
        exchange = std::make_unique<DirectSaveExchange>(request, std::move(told));
        routed = std::make_unique<Routed>(*exchange);
        exchange->start();
        // The source is asked once its place is marked, off this thread: a
        // test may hold the event loop only from then on.
        EXPECT_TRUE(waitFor([this] { return over() || exchange->isAsked(); })) << "the source was never asked";
    }

    // Tells the source its drop is over and taken, as the drop's target does.
    void finishDrop()
    {
        xcb_connection_t* connection = Platform::X11::qtConnection();
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = source.window();
        message.type = Platform::X11::internAtom(connection, "XdndFinished");
        message.data.data32[1] = 1;
        message.data.data32[2] = Platform::X11::internAtom(connection, "XdndActionCopy");
        xcb_send_event(connection, 0, source.window(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    bool over() const { return exchange && exchange->isOver(); }

    // On the manual clock: the receipt has read every folder that came and
    // waits for its folder to stay quiet (the settle timer beside the limit
    // and its round of looks at the programs at work), or is over. Only
    // then may the test move time: a folder still being read is no quiet
    // the receipt could judge.
    bool waitingForQuiet() const { return over() || (!exchange->isReadingFolder() && manual.pending() == 3); }
    [[nodiscard]] bool waitForQuiet() { return waitFor([&] { return waitingForQuiet(); }); }

    QTemporaryDir dir;
    QString folder, pattern;
    QByteArray patternBytes;
    TestSupport::OtherProgram source;
    Bystander bystander;
    std::shared_ptr<TestSupport::SteppedScheduler> clock = TestSupport::SteppedScheduler::make();
    // For a test whose receipt must see no time pass unless it moves it.
    Platform::ManualScheduler manual;
    Platform::Scheduler* timers = nullptr;
    qint64 most = DirectSaveExchange::mostBytes;
    double longest = Platform::PromiseReceiver::longestSeconds;
    std::unique_ptr<DirectSaveExchange> exchange;
    std::unique_ptr<Routed> routed;
    Heard heard;
    bool finishOnRelease = true;
};

// Bytes that do not compress, the same for the same seed.
[[maybe_unused]] QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / qsizetype(sizeof(quint32)));
    return bytes;
}

} // namespace
