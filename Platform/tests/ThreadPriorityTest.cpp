// The program's threads keep its priority, whatever a library it loads asks
// for: the HEVC encoder lowers its worker threads with nice(), and next to
// other busy programs a HEIC save then crawled.
#include "Platform/App/ThreadPriority.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "TestSupport/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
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

using Nice = int (*)(int);

// nice() as a library of the tests' own calls it: not the encoder's library.
Nice niceOfAnotherLibrary()
{
    void* library = dlopen(KESP_NICE_CALLER, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Nice>(dlsym(library, "kespTestCallNice")) : nullptr;
}

// The shared object that holds the code at the address.
const void* objectOf(const void* code)
{
    Dl_info info {};
    return dladdr(code, &info) != 0 ? info.dli_fbase : nullptr;
}

TEST(ThreadPriority, ALibraryOtherThanTheEncodersHasItsNiceDone)
{
    const Nice libraryNice = niceOfAnotherLibrary();
    ASSERT_NE(libraryNice, nullptr) << dlerror();
    // The nice() a library binds to is the program's own, which passes the call on.
    EXPECT_EQ(objectOf(dlsym(RTLD_DEFAULT, "nice")), objectOf(reinterpret_cast<const void*>(&highestNiceOfThreads)));
    EXPECT_FALSE(ThreadPriority::inEncoder(reinterpret_cast<const void*>(libraryNice)));
    int before = 0;
    int answer = 0;
    int after = 0;
    // On a thread of its own, which the change stays with.
    std::thread([&] {
        before = ThreadPriority::current();
        answer = libraryNice(10);
        after = ThreadPriority::current();
    }).join();
    EXPECT_EQ(after, std::min(before + 10, 19));
    EXPECT_EQ(answer, after);
    EXPECT_EQ(ThreadPriority::current(), before);
}

// What the C library's nice() answers an ordinary user, whoever calls it:
// a raise is refused with EPERM, and a call that works leaves errno alone.
TEST(ThreadPriority, EveryOtherCallerHearsWhatTheCLibrarySays)
{
    const Nice libraryNice = niceOfAnotherLibrary();
    ASSERT_NE(libraryNice, nullptr) << dlerror();
    const auto said = TestSupport::asOrdinaryUser([&] {
        std::string told;
        const struct {
            const char* caller;
            Nice call;
        } callers[] = {{"the program", &nice}, {"a library", libraryNice}};
        for (const auto& caller : callers) {
            const int own = ThreadPriority::current();
            errno = 0;
            const int raised = caller.call(-5);
            told += std::string(caller.caller) + ": nice(-5) " + std::to_string(raised) + " "
                    + (errno == EPERM ? "EPERM" : std::to_string(errno));
            errno = EINTR;
            const int same = caller.call(0);
            told += ", nice(0) " + std::string(same == own ? "the priority" : std::to_string(same)) + " "
                    + (errno == EINTR ? "errno untouched" : "errno " + std::to_string(errno)) + "\n";
        }
        return told;
    });
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "the program: nice(-5) -1 EPERM, nice(0) the priority errno untouched\n"
                     "a library: nice(-5) -1 EPERM, nice(0) the priority errno untouched\n");
}

// An address of code in the loaded shared object whose file name starts so.
const void* loadedObjectNamed(const char* start)
{
    struct Search {
        const char* start;
        const void* found = nullptr;
    } search{start};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto* wanted = static_cast<Search*>(data);
            const char* slash = object->dlpi_name ? std::strrchr(object->dlpi_name, '/') : nullptr;
            const char* name = slash ? slash + 1 : object->dlpi_name;
            if (!name || std::strncmp(name, wanted->start, std::strlen(wanted->start)) != 0)
                return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i)
                if (object->dlpi_phdr[i].p_type == PT_LOAD && (object->dlpi_phdr[i].p_flags & PF_X)) {
                    wanted->found = reinterpret_cast<const void*>(object->dlpi_addr + object->dlpi_phdr[i].p_vaddr);
                    return 1;
                }
            return 0;
        },
        &search);
    return search.found;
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
    // The encoder's calls were told apart by the library they came from.
    const void* encoder = loadedObjectNamed("libx265.so");
    ASSERT_NE(encoder, nullptr) << "the encoder's library was not loaded";
    EXPECT_TRUE(ThreadPriority::inEncoder(encoder));
}

} // namespace
