#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/FreshProcess.h"
#include "TestSupport/OneCore.h"

#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Platform::ImageLoad;
using Platform::VipsRuntime;

struct ModulePictures {
    QString jpeg;
    QString heic;
    QString bmp;
    bool heifModule = false;
};

bool vipsHasOperation(const char* name) { return vips_type_find("VipsOperation", name) != 0; }

// In a fresh process: libvips starts with none of its modules, a JPEG is read
// without any, a HEIC file brings in the HEIF module alone, a BMP (read by
// BmpFile) none, and ImageMagick's module is never loaded, even when every
// other format is.
[[noreturn]] void readsEachKindLoadingOnlyWhatItNeeds(const ModulePictures& made)
{
    if (!VipsRuntime::ensureStarted())
        TestSupport::endFreshProcess(QStringLiteral("libvips did not start"));
    if (VipsRuntime::loadedModules() != 0 || vipsHasOperation("heifload_source"))
        TestSupport::endFreshProcess(QStringLiteral("Modules were loaded when libvips started"));
    if (qEnvironmentVariableIsSet("VIPSHOME"))
        TestSupport::endFreshProcess(QStringLiteral("VIPSHOME was left set for the programs this one starts"));

    const auto jpeg = ImageLoad::header(made.jpeg);
    if (!jpeg || !jpeg->loader.startsWith(QStringLiteral("jpegload")) || VipsRuntime::loadedModules() != 0)
        TestSupport::endFreshProcess(QStringLiteral("A JPEG was not read with libvips alone"));

    const auto heic = ImageLoad::header(made.heic);
    if (made.heifModule && (!heic || !heic->isHeif() || heic->width != 64))
        TestSupport::endFreshProcess(QStringLiteral("A HEIC file read first was not read"));
    if (VipsRuntime::loadedModules() != (made.heifModule ? 1 : 0) || vipsHasOperation("magickload_source"))
        TestSupport::endFreshProcess(QStringLiteral("A HEIC file loaded %1 modules").arg(VipsRuntime::loadedModules()));

    const auto bmp = ImageLoad::header(made.bmp);
    if (!bmp || bmp->loader != QStringLiteral("bmpload") || bmp->height != 48)
        TestSupport::endFreshProcess(QStringLiteral("A BMP file was not read"));
    if (VipsRuntime::loadedModules() != (made.heifModule ? 1 : 0))
        TestSupport::endFreshProcess(QStringLiteral("A BMP file loaded %1 modules").arg(VipsRuntime::loadedModules()));
    if (!VipsRuntime::ensureEveryFormat() || vipsHasOperation("magickload_buffer") || vipsHasOperation("magickload"))
        TestSupport::endFreshProcess(QStringLiteral("ImageMagick's module was loaded"));
    TestSupport::endFreshProcess({});
}

// Writes the pictures in a process of its own, so that the modules the
// writing loads stay out of the process that reads them.
std::optional<ModulePictures> writtenPictures(const QString& folder)
{
    ModulePictures made;
    made.jpeg = folder + QStringLiteral("/photo.jpg");
    made.heic = folder + QStringLiteral("/photo.heic");
    made.bmp = folder + QStringLiteral("/drawing.bmp");
    const TestSupport::ChildOutcome written = TestSupport::runInChild([&]() -> std::string {
        if (!VipsRuntime::ensureEveryFormat())
            return "no libvips";
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const auto pixels = Platform::ImageBridge::fromQImage(picture);
        const auto write = [](const QString& path, const std::optional<QByteArray>& bytes) {
            QFile file(path);
            return bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size();
        };
        if (!pixels || !write(made.jpeg, Platform::ImageEncoder::encode(*pixels, Platform::ImageKind::jpeg, 0.8))
            || !picture.save(made.bmp, "BMP"))
            return "not written";
        const bool heif = vipsHasOperation("heifsave_buffer")
                          && write(made.heic, Platform::ImageEncoder::encode(*pixels, Platform::ImageKind::heic, 0.5));
        return std::string(heif ? "h" : "-");
    });
    if (!written.exited || written.status != 0 || written.answer.size() != 1)
        return std::nullopt;
    made.heifModule = written.answer[0] == 'h';
    return made;
}

// In a fresh process allowed one core of the machine: libvips sizes its
// threads for that core (or for the count the user gave it), not for every
// core the machine has.
[[noreturn]] void sizesItsThreadsForTheCoresAllowed(const char* userCount)
{
    if (!TestSupport::holdToOneCore())
        TestSupport::endFreshProcess(QStringLiteral("The process could not be held to one core"));
    qunsetenv("IM_CONCURRENCY");
    if (userCount)
        qputenv("VIPS_CONCURRENCY", userCount);
    else
        qunsetenv("VIPS_CONCURRENCY");
    if (!VipsRuntime::ensureStarted())
        TestSupport::endFreshProcess(QStringLiteral("libvips did not start"));
    const int expected = userCount ? std::atoi(userCount) : 1;
    if (QThread::idealThreadCount() != 1)
        TestSupport::endFreshProcess(QStringLiteral("Qt counts %1 cores for one").arg(QThread::idealThreadCount()));
    if (vips_concurrency_get() != expected)
        TestSupport::endFreshProcess(QStringLiteral("libvips runs %1 threads, not %2").arg(vips_concurrency_get()).arg(expected));
    TestSupport::endFreshProcess({});
}

TEST(VipsRuntime, ThreadsAreSizedForTheCoresThisProcessMayUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sizesItsThreadsForTheCoresAllowed(nullptr), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(sizesItsThreadsForTheCoresAllowed("3"), ::testing::ExitedWithCode(0), "");
}

TEST(VipsRuntime, ModulesLoadOnlyWhenAPictureNeedsThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (VipsRuntime::homeIsTheUsers())
        GTEST_SKIP() << "VIPSHOME is set: libvips loads the modules it names";
    TestSupport::CaseFolder folder;  // the child that writes the pictures works in it too
    ASSERT_TRUE(folder.isValid());
    const auto made = writtenPictures(folder.path());
    ASSERT_TRUE(made);
    EXPECT_EXIT(readsEachKindLoadingOnlyWhatItNeeds(*made), ::testing::ExitedWithCode(0), "");
}

// In a fresh process whose main prepared the environment: libvips starts on
// another thread while this one reads the environment over and over. The
// start takes libvips's home away and nothing else: the table stays where it
// was with every other variable in its place, so no read here can land in a
// table that was moved or freed, nor miss a variable.
[[noreturn]] void startsOnAThreadWhileTheEnvironmentIsRead()
{
    if (VipsRuntime::homeIsTheUsers())
        TestSupport::endFreshProcess({});
    char** const table = environ;
    qsizetype count = 0;
    while (table[count])
        ++count;
    if (count == 0 || !QByteArray(table[count - 1]).startsWith("VIPSHOME="))
        TestSupport::endFreshProcess(QStringLiteral("libvips's home was not put in place last, before the threads"));
    const std::vector<char*> before(table, table + count - 1);
    const QByteArray home = qgetenv("HOME");

    std::atomic<bool> finished{false};
    std::atomic<bool> started{false};
    std::thread starter([&] {
        started = VipsRuntime::ensureStarted();
        finished = true;
    });
    qint64 reads = 0;
    qint64 missed = 0;
    while (!finished) {
        const char* const seen = std::getenv("HOME");
        if (!seen || home != seen)
            ++missed;
        ++reads;
    }
    starter.join();

    if (!started)
        TestSupport::endFreshProcess(QStringLiteral("libvips did not start"));
    if (missed != 0)
        TestSupport::endFreshProcess(QStringLiteral("HOME was missed in %1 of %2 reads").arg(missed).arg(reads));
    if (environ != table)
        TestSupport::endFreshProcess(QStringLiteral("Starting libvips moved the environment's table"));
    if (!std::equal(before.begin(), before.end(), environ) || environ[before.size()] != nullptr)
        TestSupport::endFreshProcess(QStringLiteral("Starting libvips changed more than its own home"));
    TestSupport::endFreshProcess({});
}

TEST(VipsRuntime, StartsOnAThreadWhileAnotherReadsTheEnvironment)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startsOnAThreadWhileTheEnvironmentIsRead(), ::testing::ExitedWithCode(0), "");
}

} // namespace
