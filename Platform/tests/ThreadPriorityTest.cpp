// The program's threads keep its priority, whatever a library it loads asks
// for: the HEVC encoder lowers its worker threads with nice(), and next to
// other busy programs a HEIC save then crawled.
#include "Platform/App/ThreadPriority.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <future>
#include <random>
#include <thread>

namespace {

using Platform::ThreadPriority;

// The highest nice value among this process's threads right now.
int highestNiceOfThreads()
{
    int highest = -21;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread has ended meanwhile
        const QByteArray line = stat.readAll();
        // The name in brackets may hold spaces; the fields after it are plain.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // After the name: state is field 3 of stat(5), nice field 19.
        if (fields.size() > 16)
            highest = std::max(highest, fields[16].toInt());
    }
    return highest;
}

TEST(ThreadPriority, LibrariesCallingNiceLeaveTheThreadAsItWas)
{
    // The nice() a library loaded now would bind to.
    using Nice = int (*)(int);
    const auto libraryNice = reinterpret_cast<Nice>(dlsym(RTLD_DEFAULT, "nice"));
    ASSERT_NE(libraryNice, nullptr);
    int before = 0;
    int answer = 0;
    int after = 0;
    // On a thread of its own, as the encoder's workers are.
    std::thread([&] {
        before = ThreadPriority::current();
        answer = libraryNice(10);
        after = ThreadPriority::current();
    }).join();
    EXPECT_EQ(after, before);
    EXPECT_EQ(answer, before);
    EXPECT_EQ(ThreadPriority::current(), before);
}

TEST(ThreadPriority, HeicSavingKeepsTheEncodersThreadsAtTheProgramsPriority)
{
    if (!Platform::ImageEncoder::canWrite(Platform::ImageKind::heic))
        GTEST_SKIP() << "this computer can't write HEIC";
    // Noise, so the encoder has work for all its threads for a while.
    QImage noise(1600, 1200, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    const auto pixels = Platform::ImageBridge::fromQImage(noise);
    ASSERT_TRUE(pixels);
    const int own = ThreadPriority::current();
    auto saving = std::async(std::launch::async, [&] {
        return Platform::ImageEncoder::encode(*pixels, Platform::ImageKind::heic, 0.8);
    });
    // Every thread seen while the save runs, until it has ended.
    int highest = own;
    while (saving.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        highest = std::max(highest, highestNiceOfThreads());
        std::this_thread::yield();
    }
    EXPECT_TRUE(saving.get());
    EXPECT_EQ(highest, own);
}

} // namespace
