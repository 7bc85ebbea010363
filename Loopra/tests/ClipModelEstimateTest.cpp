#include "ClipModelSupport.h"

#include "Loopra/Model/EditorText.h"
#include "Platform/Threads/LongTask.h"

#include <QSemaphore>

using namespace Loopra;

namespace {

class ClipModelEstimateTest : public ClipModelFixture {
protected:
    int calls()
    {
        QMutexLocker locked(&estimates->lock);
        return static_cast<int>(estimates->selections.size());
    }
    // Lets the pending measurement run and waits for its figure.
    void settle(ClipModel& m)
    {
        advance(ClipModel::estimateDelay);
        waitUntil([&] { return m.estimate().which != SizeEstimate::Case::working; });
    }
};

TEST_F(ClipModelEstimateTest, ABurstOfChangesIsMeasuredOnceForTheLastSelection)
{
    ClipModel& m = makeModel();
    m.didLoad(clipOf(1920, 1080, 12, 25));
    for (int i = 1; i <= 5; ++i) {
        m.setStart(i * 0.5);
        advance(0.05);
    }
    EXPECT_EQ(m.estimate(), SizeEstimate::working(std::nullopt));
    settle(m);
    EXPECT_EQ(calls(), 1);
    EXPECT_DOUBLE_EQ(estimates->selections.value(0).start, 2.5);
    EXPECT_EQ(m.estimate(), SizeEstimate::ready(1'000'000));
}

TEST_F(ClipModelEstimateTest, TheLastFigureStaysForTheSameFormatOnly)
{
    estimates->bytes = 2'000'000;
    ClipModel& m = makeModel();
    m.didLoad(clipOf(1920, 1080, 12, 25));
    settle(m);
    ASSERT_EQ(m.estimate(), SizeEstimate::ready(2'000'000));

    GIFSettings gif = m.gif();
    gif.fps = 20;
    m.setGIF(gif);
    EXPECT_EQ(m.estimate(), SizeEstimate::working(2'000'000));
    estimates->bytes = 2'500'000;
    settle(m);
    EXPECT_EQ(m.estimate(), SizeEstimate::ready(2'500'000));

    m.setFormat(ExportFormat::mp4);
    EXPECT_EQ(m.estimate(), SizeEstimate::working(std::nullopt));
    settle(m);
    EXPECT_EQ(estimates->formats.value(2), ExportFormat::mp4);
}

TEST_F(ClipModelEstimateTest, FailureNoClipAndExportsHaveTheirOwnStates)
{
    ClipModel& m = makeModel(false, [](const ClipModel::Work&, const QString&, const ClipModel::Progress&,
                                       const std::atomic_bool*) -> VideoResult<ClipModel::Product> {
        return ClipError::cannotFit(1);
    });
    m.restartEstimate();
    EXPECT_EQ(m.estimate(), SizeEstimate::none());

    estimates->fail = true;
    m.didLoad(clipOf(1920, 1080, 12, 25));
    settle(m);
    EXPECT_EQ(m.estimate(), SizeEstimate::unavailable());

    estimates->fail = false;
    m.startExport(QUrl::fromLocalFile(QStringLiteral("/nonexistent/out.gif")));
    m.restartEstimate();
    EXPECT_EQ(m.estimate(), SizeEstimate::unavailable());
    ASSERT_TRUE(waitUntil([&] { return !m.exportState().isRunning(); }));
    EXPECT_EQ(m.exportState(), ExportState::failed(ClipError::cannotFit(1).errorDescription()));
    EXPECT_EQ(m.estimate(), SizeEstimate::working(std::nullopt));
    settle(m);
    EXPECT_EQ(m.estimate(), SizeEstimate::ready(1'000'000));
}

TEST_F(ClipModelEstimateTest, ShuttingDownLeavesNoMeasurementWorking)
{
    // Shut down while the measurement waits out its pause, and once the
    // engine was set going: either way nothing is being measured any more,
    // and a figure the engine hands back late is dropped. The engine holds
    // its figure until the model is shut down, however busy the machine.
    for (const bool engineStarted : {false, true}) {
        SCOPED_TRACE(engineStarted);
        ClipModel& m = makeModel();
        const auto hold = std::make_shared<QSemaphore>(0);
        estimates->hold = hold;
        m.didLoad(clipOf(1920, 1080, 12, 25));
        ASSERT_EQ(m.estimate(), SizeEstimate::working(std::nullopt));
        const int before = calls();
        if (engineStarted)
            advance(ClipModel::estimateDelay);
        m.shutdown();
        EXPECT_EQ(m.estimate(), SizeEstimate::none());
        if (engineStarted) {
            ASSERT_TRUE(waitUntil([&] { return calls() == before + 1; }));
        }
        hold->release();
        Platform::LongTask::waitForAll();
        advance(1);
        scheduler.flush();
        EXPECT_EQ(m.estimate(), SizeEstimate::none());
        m.restartEstimate();
        EXPECT_EQ(m.estimate(), SizeEstimate::none());
        EXPECT_EQ(calls(), before + (engineStarted ? 1 : 0));
    }
}

TEST_F(ClipModelEstimateTest, SummariesDescribeTheOutput)
{
    ClipModel& m = makeModel();
    EXPECT_EQ(m.outputSummary(), QString());
    EXPECT_TRUE(m.fitIsPossible());

    m.didLoad(clipOf(1920, 1080, 12, 30));
    GIFSettings gif = m.gif();
    gif.fps = 15;
    gif.width = 480;
    m.setGIF(gif);
    m.setEnd(3);
    EXPECT_EQ(m.outputSummary(), QStringLiteral("480 × 270 · 45 frames · 3.0 s"));

    m.didLoad(clipOf(1280, 720, 80, 30, true));
    m.setStart(1);
    m.setEnd(76.5);
    m.setFormat(ExportFormat::mp4);
    EXPECT_EQ(m.outputSummary(), QStringLiteral("1280 × 720 · 30 fps · 1:15.50"));
    EXPECT_TRUE(m.fitIsPossible());
    MP4Settings mp4 = m.mp4();
    mp4.mode = MP4Settings::Mode::fit;
    mp4.fitMegabytes = 1;
    m.setMP4(mp4);
    EXPECT_FALSE(m.fitIsPossible());
}

TEST(EditorTextTest, ClockText)
{
    const QList<std::pair<double, QString>> cases{
        {4.8, "0:04.80"}, {65.3, "1:05.30"}, {3600, "60:00.00"}, {-2, "0:00.00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(EditorText::clockText(seconds), text) << seconds;
}

TEST(EditorTextTest, ByteCountTextPicksItsUnitAndDecimalsByTheExactCount)
{
    // The unit and the decimals follow the count itself, never the number as
    // it rounds: just under a megabyte stays in kilobytes ("1000 KB"), just
    // under ten megabytes keeps two decimals ("10.00 MB").
    const struct {
        qint64 bytes;
        const char* text;
    } table[] = {
        {0, "1 KB"},
        {200, "1 KB"},
        {-5, "1 KB"},
        {1'499, "1 KB"},
        {345'600, "346 KB"},
        {999'000, "999 KB"},
        {999'499, "999 KB"},
        {999'999, "1000 KB"},
        {1'000'000, "1.00 MB"},
        {1'234'000, "1.23 MB"},
        {9'999'999, "10.00 MB"},
        {10'000'000, "10.0 MB"},
        {12'340'000, "12.3 MB"},
        {99'999'999, "100.0 MB"},
        {100'000'000, "100 MB"},
        {123'400'000, "123 MB"},
        {999'999'999, "1000 MB"},
        {2'500'000'000, "2500 MB"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(EditorText::byteCountText(row.bytes).toStdString(), row.text);
    }
}

TEST(EditorTextTest, DurationText)
{
    EXPECT_EQ(EditorText::durationText(59.96), QStringLiteral("60.0 s"));
    EXPECT_EQ(EditorText::durationText(60), QStringLiteral("1:00.00"));
    EXPECT_EQ(EditorText::durationText(3), QStringLiteral("3.0 s"));
}

} // namespace
