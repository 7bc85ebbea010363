// The editor's and the tool's self-test groups on a generated test movie, and
// the editor's pictures of its sample states.
#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/MovieSpec.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/ToolLifecycleChecks.h"
#include "Loopra/SelfTest/WindowChecks.h"
#include "Loopra/Views/EditorPictures.h"
#include "Loopra/Views/EditorSnapshots.h"
#include "Loopra/Views/EditorTexts.h"
#include "Loopra/Views/ExportPanel.h"
#include "Loopra/Views/MainView.h"

#include "Platform/Settings/SettingsDomain.h"
#include "TestSupport/OwnTemporaryFolder.h"
#include "ToolKit/Settings/FileDefaults.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <future>

using namespace Loopra;

namespace {

// Runs a group on a worker thread while this thread serves the event loop.
template <typename Group>
std::optional<VideoFailure> served(Group group)
{
    auto result = std::async(std::launch::async, group);
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

} // namespace

TEST(SelfTestEditorGroups, TheEditorAndToolChecksPassOnTheTestMovie)
{
    const TestSupport::OwnTemporaryFolder temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_FALSE(SelfTest::makeMovie(SelfTest::MovieSpec::clip(), QDir(folder).filePath(QStringLiteral("clip.mov"))));

    SelfTest::CheckRecorder checks;
    EXPECT_FALSE(served([&] { return SelfTest::checkWindow(checks, folder); }));
    EXPECT_FALSE(served([&] { return SelfTest::checkToolLifecycle(checks, folder); }));
    EXPECT_EQ(checks.failures(), 0);
    // What the exports made is where it was asked for, and nothing else is left.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("from window.gif"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("from window.mp4"))));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("stopped.mp4"))));
    EXPECT_EQ(temporary.entries(QStringLiteral("Loopra-*")), QStringList());
}

// A settings file that counts what is written to it.
class CountedFile : public ToolKit::FileDefaults {
public:
    using ToolKit::FileDefaults::FileDefaults;
    int writes = 0;
    void set(const QVariant& value, const QString& key) override
    {
        ++writes;
        ToolKit::FileDefaults::set(value, key);
    }
    void removeObject(const QString& key) override
    {
        ++writes;
        ToolKit::FileDefaults::removeObject(key);
    }
};

TEST(SelfTestEditorGroups, TheStoreChecksNeverWriteTheUsersSettingsFiles)
{
    const TestSupport::OwnTemporaryFolder temporary;
    const auto file = [&](const char* name) {
        return std::make_shared<CountedFile>(
            std::make_shared<Platform::SettingsDomain>(QDir(temporary.path()).filePath(QString::fromUtf8(name))));
    };
    const auto own = file("com.tavrel.loopra.json");
    const auto shared = file("com.tavrel.shared.json");
    const auto sameFile = file("com.tavrel.loopra.json");
    const auto memory = std::make_shared<ToolKit::MemoryDefaults>();

    struct Case {
        const char* name;
        ToolKit::DefaultsStore& own;
        ToolKit::DefaultsStore& standard;
        bool ownStore;
        bool leaked;
    };
    ToolKit::MemoryDefaults otherMemory;
    const Case cases[] = {
        {"two files of their own", *own, *shared, true, false},
        {"one file for both", *own, *sameFile, false, true},
        {"two stores in memory", *memory, otherMemory, true, false},
        {"one store in memory", *memory, *memory, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SelfTest::StoreFacts facts = SelfTest::storeFacts(c.own, c.standard);
        EXPECT_EQ(facts.ownStore, c.ownStore);
        EXPECT_EQ(facts.probeLeaked, c.leaked);
    }
    EXPECT_EQ(own->writes + shared->writes + sameFile->writes, 0);
    EXPECT_FALSE(memory->object(QStringLiteral("selftest-probe")).isValid()) << "the probe is taken out again";
}

TEST(SelfTestEditorGroups, AFileOfItsOwnThatCannotBeWrittenEndsTheGroup)
{
    const TestSupport::OwnTemporaryFolder temporary;
    const QString missing = QDir(temporary.path()).filePath(QStringLiteral("missing"));
    SelfTest::CheckRecorder checks;
    const auto failure = served([&] { return SelfTest::checkWindow(checks, missing); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->message().contains(QStringLiteral("notes.mov"))) << failure->message().toStdString();
}

TEST(EditorPictures, ThirteenPicturesInOrderAndNoScratchLeft)
{
    const TestSupport::OwnTemporaryFolder temporary;
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("pictures/loopra"));
    ASSERT_TRUE(LoopraTool::snapshot(folder));
    const std::pair<const char*, QSize> pictures[] = {
        {"empty.png", {1060, 680}},      {"empty-problem.png", {1060, 680}}, {"gif.png", {1060, 680}},
        {"mp4-crop.png", {1060, 680}},   {"mp4-quality.png", {1060, 680}},   {"exporting.png", {1060, 680}},
        {"done.png", {1060, 680}},       {"gif-too-big-failed.png", {1060, 680}},
        {"empty-dropping.png", {1060, 680}}, {"gif-dropping.png", {1060, 680}},
        {"gif-smallest.png", {900, 600}}, {"done-smallest.png", {900, 600}}, {"mp4-crop-smallest.png", {900, 600}},
    };
    for (const auto& [name, size] : pictures) {
        const QImage picture(QDir(folder).filePath(QString::fromUtf8(name)));
        // Two pixels a point.
        EXPECT_EQ(picture.size(), size * 2) << name;
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 13);
    EXPECT_EQ(temporary.entries(QStringLiteral("Loopra-snapshot-*")), QStringList());

}

TEST(EditorPictures, EveryFigureInTheSampleStatesIsTheModelsOwn)
{
    const TestSupport::OwnTemporaryFolder temporary;
    const QString movie = QDir(temporary.path()).filePath(EditorSnapshots::sampleName);
    ASSERT_FALSE(SelfTest::makeMovie(SelfTest::MovieSpec::sample(), movie));
    const std::optional<EditorSnapshots::Sample> sample = EditorPictures::loadSample(movie);
    ASSERT_TRUE(sample);
    const auto measure = [](const ClipModel& model) {
        const ClipModel::Work work{*model.clip(), model.selection(), model.format(), model.gif(), model.mp4()};
        const VideoResult<qint64> bytes = ClipModel::engineEstimator()(work, nullptr);
        EXPECT_TRUE(bytes.ok());
        return bytes.ok() ? std::optional<qint64>(*bytes) : std::nullopt;
    };

    // The finished GIF is what the estimate beside it says these settings make.
    const auto done = EditorSnapshots::makeState(QStringLiteral("done"), *sample);
    ASSERT_TRUE(done->exportState().outcome);
    const ExportOutcome& made = *done->exportState().outcome;
    EXPECT_EQ(done->outputSummary(), QStringLiteral("%1 × %2 · %3").arg(made.width).arg(made.height).arg(made.detail));
    EXPECT_EQ(done->estimate(), SizeEstimate::ready(made.bytes));
    EXPECT_EQ(done->estimate().bytes, measure(*done));

    // Each estimate is measured for its own state: two clips of other
    // lengths and shapes do not share a figure. (An MP4 encoder's bytes vary
    // a little from one run to the next.)
    const auto quality = EditorSnapshots::makeState(QStringLiteral("mp4-quality"), *sample);
    const auto fit = EditorSnapshots::makeState(QStringLiteral("mp4-crop"), *sample);
    EXPECT_EQ(quality->estimate().which, SizeEstimate::Case::working);
    for (const ClipModel* model : {quality.get(), fit.get()}) {
        ASSERT_TRUE(model->estimate().bytes);
        const std::optional<qint64> again = measure(*model);
        ASSERT_TRUE(again);
        EXPECT_NEAR(double(*model->estimate().bytes), double(*again), 0.02 * double(*again));
    }
    EXPECT_GT(std::abs(double(*quality->estimate().bytes - *fit->estimate().bytes)), 0.1 * double(*fit->estimate().bytes))
        << "the whole clip and a cropped part of it measure apart";
}

// The picture of a GIF too big for GitHub shows that state: its recording's
// GIF at the state's settings truly measures over the 10 MB limit, so the
// window warns about it, and the recording has the sample's name, size and
// length.
TEST(EditorPictures, TheTooBigStateWarnsThatTheGifIsOverTheLimit)
{
    const TestSupport::OwnTemporaryFolder temporary;
    const std::optional<EditorPictures::Samples> samples = EditorPictures::makeSamples(temporary.path());
    ASSERT_TRUE(samples);
    const Clip& tooBig = samples->tooBig.clip;
    EXPECT_EQ(tooBig.url.fileName(), EditorSnapshots::sampleName);
    EXPECT_EQ(tooBig.orientedSize, samples->sample.clip.orientedSize);
    EXPECT_NEAR(tooBig.duration, samples->sample.clip.duration, 0.05);

    const auto model = EditorSnapshots::makeState(QStringLiteral("gif-too-big-failed"), samples->tooBig);
    ASSERT_TRUE(model->estimate().bytes);
    EXPECT_GT(*model->estimate().bytes, EditorTexts::gifWarningBytes);
    const MainView view(model.get(), WindowActions{[] {}, [] {}}, EditorContext{true, false, false});
    EXPECT_EQ(view.exportPanel()->warningText(),
              QStringLiteral("Over GitHub's 10 MB limit for images. Try a smaller width, a lower frame rate, or MP4."));
    EXPECT_EQ(view.exportPanel()->failureShown(),
              QStringLiteral("The disk ran out of room while the GIF was being written."));
}

TEST(EditorPictures, AFailedWriteIsReportedAndAnswered)
{
    // A folder that is a file: no picture can be written there.
    const TestSupport::OwnTemporaryFolder temporary;
    const QString blocked = QDir(temporary.path()).filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(EditorSnapshots::writeAll(blocked, EditorPictures::pretendSample(), EditorPictures::pretendSample()));
}
