// A file written piece by piece on a thread of the writer's own: once it is
// given up (discard()), nothing more is told of it, not even of the piece
// being written at that moment, and what was written is removed.
#include "Platform/Files/PieceWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <unistd.h>

using Platform::PieceWriter;

namespace {

// The first write the writer makes waits inside until the test lets it go,
// then writes, or fails as a full disk does.
struct HeldWrite {
    QSemaphore entered;
    QSemaphore letGo;
    bool fails = false;
    bool held = false;  // touched on the writer's thread only

    PieceWriter::WriteCall call()
    {
        return [this](int descriptor, const char* data, size_t size) -> ssize_t {
            if (!held) {
                held = true;
                entered.release();
                letGo.acquire();
                if (fails) {
                    errno = ENOSPC;
                    return -1;
                }
            }
            return ::write(descriptor, data, size);
        };
    }
};

// Whether this process still has the file open.
bool openHere(const QString& path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& each : descriptors.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(each)).symLinkTarget() == path)
            return true;
    }
    return false;
}

// Waits for a state that another thread brings, without running this
// thread's event loop, so nothing posted here is delivered meanwhile.
bool waitHere(const std::function<bool()>& condition)
{
    QDeadlineTimer bound(30000);
    while (!condition()) {
        if (bound.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

TEST(PieceWriter, NothingIsToldAfterDiscardAndWhatWasWrittenGoes)
{
    enum class When { writing, writingBeforeClose, writeFailing, closedNotYetTold };
    struct Case {
        const char* name;
        When when;
    };
    const Case cases[] = {
        {"a piece being written", When::writing},
        {"a piece being written, its close asked for", When::writingBeforeClose},
        {"a piece whose write fails", When::writeFailing},
        {"a file closed whose finish is still on its way", When::closedNotYetTold},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = QFileInfo(dir.filePath(QStringLiteral("piece.bin"))).absoluteFilePath();
        HeldWrite held;
        held.fails = each.when == When::writeFailing;
        PieceWriter writer(path, each.when == When::closedNotYetTold ? PieceWriter::WriteCall() : held.call());
        int wrote = 0, finished = 0, failed = 0;
        QObject::connect(&writer, &PieceWriter::wrote, [&] { ++wrote; });
        QObject::connect(&writer, &PieceWriter::finished, [&] { ++finished; });
        QObject::connect(&writer, &PieceWriter::failed, [&] { ++failed; });

        writer.append(QByteArray(64 * 1024, 'p'));
        if (each.when != When::writing && each.when != When::writeFailing)
            writer.finish();
        if (each.when == When::closedNotYetTold) {
            // Written and closed on the writer's thread; its words not yet
            // had here (the event loop does not run while it is waited for).
            ASSERT_TRUE(waitHere([&] { return QFileInfo(path).size() == 64 * 1024 && !openHere(path); }));
            writer.discard();
        } else {
            ASSERT_TRUE(held.entered.tryAcquire(1, 30000)) << "the write never began";
            writer.discard();
            held.letGo.release();
        }
        // The writer's thread is done with the file once it has gone; every
        // word it posted before is here now.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path); }, 30000)) << "what was written stayed";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(wrote, 0) << "wrote() was told after discard()";
        EXPECT_EQ(finished, 0) << "finished() was told after discard()";
        EXPECT_EQ(failed, 0) << "failed() was told after discard()";
    }
}

// Pieces are written in the order they came and each is told once on disk;
// the file is kept once finished() was told, even when given up after.
TEST(PieceWriter, PiecesAreWrittenInOrderAndAFinishedFileIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("whole.bin"));
    auto writer = std::make_unique<PieceWriter>(path);
    qint64 told = 0;
    int finished = 0;
    QObject::connect(writer.get(), &PieceWriter::wrote, [&](qint64 bytes) { told += bytes; });
    QObject::connect(writer.get(), &PieceWriter::finished, [&] { ++finished; });
    QByteArray all;
    for (char c : {'a', 'b', 'c'}) {
        const QByteArray piece(1000, c);
        all += piece;
        writer->append(piece);
    }
    writer->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished == 1; }, 30000));
    EXPECT_EQ(told, all.size());
    EXPECT_EQ(writer->waiting(), 0);
    writer->discard();
    writer.reset();  // its thread has ended
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), all);
}
