#include "ClipModelSupport.h"

#include "Platform/Threads/LongTask.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/OneCore.h"

#include <QFile>
#include <QImage>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <string>

using namespace Loopra;

// On one processor the shared pool has one thread. The model's export and
// size estimate run as long work for as long as they take while the window
// goes on drawing, and Qt scales a large picture (a shadow's blur, a
// picture fitted to its frame) on the shared pool while the window waits
// for it. So the model's work must leave that pool its thread: here it
// waits until the window has drawn such a picture.
namespace {

struct OneProcessorWork {
    const char* name;
    bool exporting; // else the size estimate
};

void PrintTo(const OneProcessorWork& work, std::ostream* out) { *out << work.name; }

class ClipModelOneProcessorTest : public ClipModelFixture, public ::testing::WithParamInterface<OneProcessorWork> {
protected:
    TestSupport::CaseFolder folder; // a child of the test works in it too
};

// What the window does when it draws a shadow or fits a large picture.
bool drawLargePicture()
{
    QImage large(1600, 1200, QImage::Format_ARGB32_Premultiplied);
    large.fill(QColor(40, 90, 160, 200));
    return !large.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull();
}

} // namespace

TEST_P(ClipModelOneProcessorTest, TheWindowDrawsWhileTheModelWorks)
{
    const OneProcessorWork work = GetParam();
    // A hang is bounded by the entry's own time limit, not by this wait.
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            if (!TestSupport::holdToOneCore() || QThread::idealThreadCount() != 1)
                return std::string("not held to one core");
            // The pools may have been made before the hold: as large as one processor makes them.
            QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
            Platform::LongTask::pool()->setMaxThreadCount(QThread::idealThreadCount());
            auto drawn = std::make_shared<QSemaphore>(0);
            estimates->hold = drawn;
            ClipModel& m = makeModel(false, [drawn](const ClipModel::Work&, const QString& to,
                                                    const ClipModel::Progress& progress,
                                                    const std::atomic_bool*) -> VideoResult<ClipModel::Product> {
                progress(0.5);
                drawn->acquire();
                QFile file(to);
                if (!file.open(QIODevice::WriteOnly) || file.write("GIF89a") != 6)
                    return ClipError::noFrames();
                return ClipModel::Product{480, 270, QStringLiteral("45 frames · 3.0 s")};
            });
            m.didLoad(clipOf(1920, 1080, 12, 30));
            if (work.exporting) {
                m.startExport(QUrl::fromLocalFile(folder.filePath(QStringLiteral("out.gif"))));
                if (!waitUntil([&] { return m.exportState() == ExportState::running(0.5); }))
                    return std::string("the export never began");
            } else {
                advance(ClipModel::estimateDelay);
                if (!waitUntil([&] {
                        QMutexLocker locked(&estimates->lock);
                        return !estimates->selections.isEmpty();
                    }))
                    return std::string("the estimate never began");
            }
            const bool drewIt = drawLargePicture();
            drawn->release();
            const bool ended = waitUntil([&] {
                return work.exporting ? m.exportState().which == ExportState::Case::done
                                      : m.estimate().which == SizeEstimate::Case::ready;
            });
            return std::string(drewIt ? "drew" : "drew nothing") + (ended ? ", then the work ended" : ", the work never ended");
        },
        {}, std::chrono::seconds(600));
    ASSERT_TRUE(outcome.exited) << "the window never drew while the model worked";
    EXPECT_EQ(outcome.answer, "drew, then the work ended");
}

INSTANTIATE_TEST_SUITE_P(Work, ClipModelOneProcessorTest,
                         ::testing::Values(OneProcessorWork{"export", true}, OneProcessorWork{"estimate", false}),
                         [](const ::testing::TestParamInfo<OneProcessorWork>& info) {
                             return std::string(info.param.name);
                         });
