#include "GifTestSupport.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Gif/Quantizer.h"

#include "Platform/Threads/LongTask.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/OneCore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

using namespace Loopra;

// The GIF engine on a computer with one processor, where the pool of long
// work and the shared pool have one thread each: the editor and the notch run
// the export and the size estimate as long work, so whatever they wait for
// must not be queued behind them. Each stage runs in a child of the test held
// to one core, as long work, and must come back with what it makes with
// every core.
namespace {

// What a stage made, as text the child can answer with.
using Stage = std::function<std::string(const Clip&, const QString& folder)>;

struct OneProcessorCase {
    const char* name;
    // A movie of a moving texture, whose palettes are searched side by side,
    // or a plain small one, whose palettes are searched in one go.
    bool busy;
    Stage stage;
};

void PrintTo(const OneProcessorCase& c, std::ostream* out) { *out << c.name; }

GIFSettings exportSettings()
{
    GIFSettings settings;
    settings.fps = 15;
    settings.quality = GIFSettings::Quality::good;
    settings.dither = true;
    return settings;
}

const Selection wholeClip{0, 2, QRectF(0, 0, 1, 1)};

std::string exportedGif(const Clip& clip, const QString& folder)
{
    const QString path = folder + QStringLiteral("/out.gif");
    QFile::remove(path);
    const auto result = GIFExport::exportGIF(clip, wholeClip, exportSettings(), QUrl::fromLocalFile(path));
    if (!result.ok())
        return "failed: " + result.failure().message().toStdString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "no file";
    const QByteArray bytes = file.readAll();
    return std::to_string(bytes.size()) + " bytes, sha256 "
           + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

std::string estimatedGif(const Clip& clip, const QString&)
{
    const GIFSettings s = exportSettings();
    const auto estimate = GIFExport::estimate(clip, wholeClip, s.fps, s.width, s.quality, s.dither, 1.0);
    if (!estimate.ok())
        return "failed: " + estimate.failure().message().toStdString();
    return std::to_string(estimate->bytes) + " bytes, " + std::to_string(estimate->frames) + " frames";
}

// A histogram of more colours than a palette's refinement searches on one
// thread: every level of red and green, with blue across them.
ColorHistogram manyColours()
{
    QByteArray frame;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g) {
            frame.append(char(r));
            frame.append(char(g));
            frame.append(char((r * 7 + g * 3) % 256));
            frame.append('\xFF');
        }
    ColorHistogram histogram;
    histogram.add(frame, 1);
    return histogram;
}

std::string paletteOfManyColours(const Clip&, const QString&)
{
    return Quantizer::palette(manyColours(), 255).rgb.toHex().toStdString();
}

// `work` as long work, as the editor runs it; waited for here through a
// promise, since a QFuture's wait may take a task that has not started yet
// and run it on the waiting thread instead.
std::string asLongWork(const std::function<std::string()>& work)
{
    std::promise<std::string> made;
    std::future<std::string> answer = made.get_future();
    Platform::LongTask::pool()->start([&] { made.set_value(work()); });
    return answer.get();
}

class GifOneProcessorTest : public ::testing::TestWithParam<OneProcessorCase> {
protected:
    Clip clip(bool busy)
    {
        const QString path = folder.filePath(busy ? QStringLiteral("busy.mp4") : QStringLiteral("plain.mp4"));
        GifTest::MovieRecipe recipe;
        if (busy) {
            recipe.busy = true;
            recipe.width = 320;
            recipe.height = 180;
        }
        // Made by the test; its child finds it there.
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(GifTest::makeMovie(path, recipe));
        }
        auto clip = Clip::load(QUrl::fromLocalFile(path));
        EXPECT_TRUE(clip.ok());
        return clip.ok() ? clip.value() : Clip();
    }

    TestSupport::CaseFolder folder; // a child of the test works in it too
};

} // namespace

TEST_P(GifOneProcessorTest, EachStageEndsWithWhatEveryCoreMakes)
{
    const OneProcessorCase& c = GetParam();
    const Clip movie = clip(c.busy);
    const QString path = folder.path();
    // A hang is bounded by the entry's own time limit, not by this wait.
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            if (!TestSupport::holdToOneCore() || QThread::idealThreadCount() != 1)
                return std::string("not held to one core");
            // The pools may have been made before the hold: as large as one processor makes them.
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            Platform::LongTask::pool()->setMaxThreadCount(QThread::idealThreadCount());
            return asLongWork([&] { return c.stage(movie, path); });
        },
        {}, std::chrono::seconds(600));
    ASSERT_TRUE(outcome.exited) << "the stage never came back";
    EXPECT_EQ(outcome.answer, c.stage(movie, path));
}

INSTANTIATE_TEST_SUITE_P(Stages, GifOneProcessorTest,
                         ::testing::Values(OneProcessorCase{"export", true, exportedGif},
                                           OneProcessorCase{"estimate", false, estimatedGif},
                                           OneProcessorCase{"busyEstimate", true, estimatedGif},
                                           OneProcessorCase{"palette", false, paletteOfManyColours}),
                         [](const ::testing::TestParamInfo<OneProcessorCase>& info) {
                             return std::string(info.param.name);
                         });
