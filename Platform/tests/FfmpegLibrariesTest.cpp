// FFmpeg is not linked: its libraries are opened by the first media call, and
// the media code works through the forwarders as it did when they were linked.
//
// Each case runs in a fresh copy of this test program (gtest's "threadsafe"
// death-test style re-executes it), because whether FFmpeg is in the process
// yet depends on what ran before: only a fresh process shows what a start costs.
#include "Platform/Media/FfmpegLibraries.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/RawMovieSpec.h"
#include "Platform/Media/RawMovieWriter.h"
#include "Platform/Media/VideoFrameReader.h"
#include "TestSupport/FreshProcess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using Platform::FfmpegLibraries;

const QList<QColor> clipColours {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 50, 210)};

// Writes a clip of one second per colour, 64 x 48, at 10 frames a second.
QString writeClip(const QString& path)
{
    Platform::RawMovieSpec spec;
    spec.width = 64;
    spec.height = 48;
    spec.timeScale = 10;
    spec.frameRate = 10;
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, spec, &error);
    if (!writer)
        return QStringLiteral("The clip could not be made: ") + error;
    qint64 time = 0;
    for (const QColor& colour : clipColours) {
        QImage picture(spec.width, spec.height, QImage::Format_RGB32);
        picture.fill(colour);
        for (int frame = 0; frame < 10; ++frame)
            if (!writer->addFrame(picture, time++))
                return QStringLiteral("A frame was refused: ") + writer->lastError();
    }
    if (!writer->finish(&error))
        return QStringLiteral("The clip could not be finished: ") + error;
    return {};
}

// Probes and decodes the clip: its facts and the colour in the middle of each second.
QString readClip(const QString& path)
{
    QString error;
    const auto facts = Platform::MediaProbe::read(path, &error);
    if (!facts)
        return QStringLiteral("The probe failed: ") + error;
    if (!facts->hasVideo || facts->naturalSize != QSize(64, 48) || facts->videoCodec != QStringLiteral("h264"))
        return QStringLiteral("The probe read %1 %2x%3")
            .arg(facts->videoCodec)
            .arg(facts->naturalSize.width())
            .arg(facts->naturalSize.height());
    if (std::abs(facts->duration - 3.0) > 0.15)
        return QStringLiteral("The probe read %1 s").arg(facts->duration);

    auto reader = Platform::VideoFrameReader::open(path, &error);
    if (!reader)
        return QStringLiteral("The reader failed: ") + error;
    for (int second = 0; second < clipColours.size(); ++second) {
        const auto picture = reader->frame(second + 0.5);
        if (!picture || picture->size() != QSize(64, 48))
            return QStringLiteral("No picture at %1.5 s: ").arg(second) + reader->lastError();
        const QColor seen = picture->pixelColor(32, 24);
        const QColor wanted = clipColours[second];
        if (std::abs(seen.red() - wanted.red()) > 12 || std::abs(seen.green() - wanted.green()) > 12
            || std::abs(seen.blue() - wanted.blue()) > 12)
            return QStringLiteral("At %1.5 s the picture is %2, not %3").arg(second).arg(seen.name(), wanted.name());
    }
    return {};
}

// The whole road in a fresh process: no FFmpeg at start, FFmpeg after the
// first media call, the clip made and read back right, and nothing of
// FFmpeg's (neither the real functions nor the forwarders) in the global scope.
[[noreturn]] void loadsOnFirstUse()
{
    const QString format = FfmpegLibraries::fileName(FfmpegLibraries::Library::avformat);
    if (TestSupport::mappedLibrary(QStringLiteral("libavformat")) || TestSupport::mappedLibrary(QStringLiteral("libavcodec")))
        TestSupport::endFreshProcess(QStringLiteral("FFmpeg is in the process before any media was used (is it linked again?)"));
    if (!FfmpegLibraries::problem().isEmpty())
        TestSupport::endFreshProcess(QStringLiteral("FFmpeg is not usable: ") + FfmpegLibraries::problem());
    if (!TestSupport::mappedLibrary(format))
        TestSupport::endFreshProcess(QStringLiteral("%1 is not in the process after it was asked for").arg(format));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("colours.mp4"));
    QString failure = writeClip(path);
    if (failure.isEmpty())
        failure = readClip(path);
    if (failure.isEmpty() && ::dlsym(RTLD_DEFAULT, "avformat_open_input"))
        failure = QStringLiteral("avformat_open_input is visible in the global scope");
    if (failure.isEmpty() && FfmpegLibraries::function(FfmpegLibraries::Library::avutil, "av_frame_alloc")
                                 != ::dlsym(::dlopen(qPrintable(FfmpegLibraries::fileName(FfmpegLibraries::Library::avutil)),
                                                     RTLD_NOW | RTLD_NOLOAD),
                                            "av_frame_alloc"))
        failure = QStringLiteral("av_frame_alloc was not taken from libavutil");
    folder.remove();
    TestSupport::endFreshProcess(failure);
}

// In a fresh process whose library path offers libavutil under another
// library's name: the problem begins with `expected`, and the media entry
// points answer with it.
[[noreturn]] void reportsAMissingLibrary(const QString& expected)
{
    const QString problem = FfmpegLibraries::problem();
    if (!problem.startsWith(expected))
        TestSupport::endFreshProcess(QStringLiteral("The problem reads: \"%1\"").arg(problem));

    QTemporaryDir folder;
    QString error;
    if (Platform::MediaProbe::read(QDir(folder.path()).filePath(QStringLiteral("none.mp4")), &error))
        TestSupport::endFreshProcess(QStringLiteral("The probe succeeded without FFmpeg"));
    if (error != problem)
        TestSupport::endFreshProcess(QStringLiteral("The probe said \"%1\", not \"%2\"").arg(error, problem));

    const QString path = folder.filePath(QStringLiteral("made.mp4"));
    Platform::RawMovieSpec spec;
    spec.width = 16;
    spec.height = 16;
    if (Platform::RawMovieWriter::create(path, spec, &error) || error != problem || QFile::exists(path))
        TestSupport::endFreshProcess(QStringLiteral("The writer said \"%1\" without FFmpeg").arg(error));
    TestSupport::endFreshProcess({});
}

class FfmpegLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FfmpegLibrariesTest, OpenedByTheFirstMediaCallAndNotAtStart)
{
    EXPECT_EXIT(loadsOnFirstUse(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FfmpegLibrariesTest, AMissingLibraryOrFunctionIsAnErrorOfTheMediaCalls)
{
    using Library = FfmpegLibraries::Library;
    void* const avutil = ::dlopen(qPrintable(FfmpegLibraries::fileName(Library::avutil)), RTLD_NOW);
    ASSERT_TRUE(avutil) << ::dlerror();
    Dl_info where {};
    const bool found = ::dladdr(::dlsym(avutil, "av_frame_alloc"), &where) && where.dli_fname;
    const QString avutilFile = found ? QString::fromLocal8Bit(where.dli_fname) : QString();
    ::dlclose(avutil);
    ASSERT_TRUE(found);

    struct Case {
        Library replaced;
        QString expected;
    };
    // libavformat's stand-in opens, but libavfilter, which needs the real
    // one, then cannot; nothing needs libavfilter, so its stand-in opens and
    // lacks the functions.
    const QList<Case> cases {
        {Library::avformat, QStringLiteral("FFmpeg's library %1 could not be opened: ").arg(FfmpegLibraries::fileName(Library::avfilter))},
        {Library::avfilter, QStringLiteral("FFmpeg's library %1 has no function ").arg(FfmpegLibraries::fileName(Library::avfilter))},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(FfmpegLibraries::fileName(one.replaced).toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::link(avutilFile, folder.filePath(FfmpegLibraries::fileName(one.replaced))));
        // The fresh process reads LD_LIBRARY_PATH as it starts; this one has
        // long read its own, so changing it here touches only the child.
        const QByteArray kept = qgetenv("LD_LIBRARY_PATH");
        const bool hadKept = qEnvironmentVariableIsSet("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", QFile::encodeName(folder.path()));
        EXPECT_EXIT(reportsAMissingLibrary(one.expected), ::testing::ExitedWithCode(0), "");
        if (hadKept)
            qputenv("LD_LIBRARY_PATH", kept);
        else
            qunsetenv("LD_LIBRARY_PATH");
    }
}

} // namespace
