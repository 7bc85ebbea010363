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

// The file is handed on once, as it was written: a second finish, or a piece
// after the finish (a source that hands its data over twice), changes
// nothing of a file finished; and a file that another program moved away,
// removed or put something else in place of before the end is not told
// finished (notThere), what stands at the path then is left alone, and the
// file written goes wherever it can be told apart.
TEST(PieceWriter, AFileIsToldFinishedOnceAndOnlyWhileThePathNamesIt)
{
    enum class Then { finishAgain, appendAfter, renamedAndLinked, renamedAndReplaced, removed };
    struct Case {
        const char* name;
        Then then;
    };
    const Case cases[] = {
        {"finished twice", Then::finishAgain},
        {"a piece after the finish", Then::appendAfter},
        {"renamed away and a link put in its place", Then::renamedAndLinked},
        {"renamed away and another file put in its place", Then::renamedAndReplaced},
        {"removed", Then::removed},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        const QString moved = dir.filePath(QStringLiteral("moved.png"));
        const QString outside = dir.filePath(QStringLiteral("notes.txt"));
        {
            QFile notes(outside);
            ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
            notes.write("the user's own notes\n");
        }
        auto writer = std::make_unique<PieceWriter>(path);
        int wrote = 0, finished = 0;
        QList<int> failed;
        QObject::connect(writer.get(), &PieceWriter::wrote, [&] { ++wrote; });
        QObject::connect(writer.get(), &PieceWriter::finished, [&] { ++finished; });
        QObject::connect(writer.get(), &PieceWriter::failed, [&](int error) { failed << error; });
        const QByteArray bytes(4096, 'p');
        writer->append(bytes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wrote == 1; }, 30000));
        switch (each.then) {
        case Then::renamedAndLinked:
            ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()), 0);
            ASSERT_TRUE(QFile::link(outside, path));
            break;
        case Then::renamedAndReplaced:
            ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()), 0);
            ASSERT_TRUE(QFile::copy(outside, path));
            break;
        case Then::removed:
            ASSERT_TRUE(QFile::remove(path));
            break;
        default:
            break;
        }
        writer->finish();
        if (each.then == Then::finishAgain)
            writer->finish();
        if (each.then == Then::appendAfter)
            writer->append(QByteArray(10, 'x'));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished + failed.size() > 0; }, 30000));
        // Whatever a second finish or a late piece did has been told here
        // once the writer's thread has ended.
        writer->discard();
        writer.reset();
        QCoreApplication::sendPostedEvents();
        QFile outsideFile(outside);
        ASSERT_TRUE(outsideFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(outsideFile.readAll(), QByteArray("the user's own notes\n")) << "the file outside was changed";
        switch (each.then) {
        case Then::finishAgain:
        case Then::appendAfter: {
            EXPECT_EQ(finished, 1);
            EXPECT_TRUE(failed.isEmpty());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the finished file was taken away";
            EXPECT_EQ(file.readAll(), bytes);
            break;
        }
        case Then::renamedAndLinked:
            EXPECT_EQ(finished, 0) << "a link in its place was told finished";
            EXPECT_EQ(failed, QList<int>{PieceWriter::notThere});
            EXPECT_TRUE(QFileInfo(path).isSymLink()) << "the link another program put there was removed";
            break;
        case Then::renamedAndReplaced:
            EXPECT_EQ(finished, 0) << "another file in its place was told finished";
            EXPECT_EQ(failed, QList<int>{PieceWriter::notThere});
            EXPECT_TRUE(QFileInfo::exists(path)) << "the file another program put there was removed";
            break;
        case Then::removed:
            EXPECT_EQ(finished, 0) << "a file that is not there was told finished";
            EXPECT_EQ(failed, QList<int>{PieceWriter::notThere});
            break;
        }
    }
}
