// The model on movies the tests encode: opening, thumbnails and exports.
#include "ClipModelSupport.h"
#include "Platform/Threads/LongTask.h"
#include "VideoMovies.h"

#include "Loopra/Model/MoveIntoPlace.h"
#include "Loopra/Model/ProgressMeter.h"

#include "Platform/Media/MediaProbe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

using namespace Loopra;

namespace {

QString numbered()
{
    VideoMovies::Recipe recipe;
    recipe.width = 192;
    recipe.height = 108;
    recipe.seconds = 4;
    recipe.fps = 30;
    recipe.tone = true;
    return VideoMovies::once(QStringLiteral("numbered 4s.mov"), recipe);
}

QString upright()
{
    VideoMovies::Recipe recipe;
    recipe.width = 54;
    recipe.height = 96;
    recipe.seconds = 2;
    recipe.fps = 25;
    return VideoMovies::once(QStringLiteral("upright 2s.mp4"), recipe);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The temporary folder, for one test, is a folder of its own.
class OwnTemporaryFolder {
public:
    OwnTemporaryFolder() : m_saved(qgetenv("TMPDIR")) { qputenv("TMPDIR", folder.path().toLocal8Bit()); }
    ~OwnTemporaryFolder() { qputenv("TMPDIR", m_saved); }
    QStringList names() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot); }
    QTemporaryDir folder;

private:
    QByteArray m_saved;
};

class ClipModelFilesTest : public ClipModelFixture {
protected:
    ClipModel& opened(const QString& path)
    {
        ClipModel& m = makeModel();
        m.open(QUrl::fromLocalFile(path));
        waitUntil([&] { return !m.isLoading(); });
        player->finishSeeks();
        return m;
    }
    QTemporaryDir out;
};

TEST_F(ClipModelFilesTest, AFileThatIsNotAVideoExplainsItselfAndKeepsTheClip)
{
    const QString text = out.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(write(text, "just words\n"));
    ClipModel& m = opened(numbered());
    ASSERT_TRUE(m.clip());
    m.setStart(1);
    m.open(QUrl::fromLocalFile(text));
    EXPECT_TRUE(m.isLoading());
    ASSERT_TRUE(waitUntil([&] { return !m.isLoading(); }));
    EXPECT_EQ(m.problem(),
              QStringLiteral("“notes.txt” couldn't be opened. It may not be a video, or it may be damaged."));
    ASSERT_TRUE(m.clip());
    EXPECT_EQ(m.clip()->path(), numbered());
    EXPECT_DOUBLE_EQ(m.selection().start, 1);
}

TEST_F(ClipModelFilesTest, OnlyTheLastOfTwoOpensIsInstalledAndGetsThumbnails)
{
    ClipModel& m = makeModel();
    m.open(QUrl::fromLocalFile(numbered()));
    m.open(QUrl::fromLocalFile(upright()));
    ASSERT_TRUE(waitUntil([&] { return !m.isLoading(); }));
    ASSERT_TRUE(m.clip());
    EXPECT_EQ(m.clip()->path(), upright());
    EXPECT_EQ(m.problem(), std::nullopt);
    EXPECT_EQ(m.selection(), (Selection{0, m.clip()->duration, QRectF(0, 0, 1, 1)}));
    ASSERT_EQ(m.thumbnails().size(), 24);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(m.thumbnails().begin(), m.thumbnails().end(), [](const QImage& p) { return !p.isNull(); });
    }));
    for (const QImage& picture : m.thumbnails()) {
        EXPECT_LE(picture.width(), 320);
        EXPECT_LE(picture.height(), 120);
        EXPECT_GT(picture.height(), picture.width());  // upright, the clip's shape
    }
    // The middle of the first of 24 slots of 2 s is 1/24 s: frame 1 at 25 fps.
    EXPECT_EQ(VideoMovies::frameShown(m.thumbnails().first()), 1);
}

TEST(ProgressMeterTest, SmallStepsAreDroppedButTheEndAlwaysGetsThrough)
{
    struct Case {
        QList<double> noted;
        QList<double> delivered;
    };
    const QList<Case> cases{{{0.1, 0.102, 0.104, 0.106}, {0.1, 0.106}},
                            {{0.999, 1.0}, {0.999, 1.0}},
                            {{0.5, 0.4, 0.6}, {0.5, 0.6}},
                            {{0.0, 0.004, 0.005}, {0.0, 0.005}}};
    for (const Case& c : cases) {
        QList<double> delivered;
        ProgressMeter meter([&](double value) { delivered.append(value); });
        for (double value : c.noted)
            meter.note(value);
        EXPECT_EQ(delivered, c.delivered);
    }
}

TEST(MoveIntoPlaceTest, ReplacesInOneStepAndKeepsTheOldFileWhenItCannot)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("new.gif");
    const QString destination = folder.filePath("old.gif");
    ASSERT_TRUE(write(source, "new"));
    ASSERT_TRUE(write(destination, "old"));
    EXPECT_EQ(moveIntoPlace(source, destination), std::nullopt);
    EXPECT_EQ(bytesOf(destination), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(source));

    // A source that is not there: the destination stays as it was.
    EXPECT_NE(moveIntoPlace(source, destination), std::nullopt);
    EXPECT_EQ(bytesOf(destination), QByteArray("new"));
    // A destination folder that is not there.
    ASSERT_TRUE(write(source, "again"));
    EXPECT_NE(moveIntoPlace(source, folder.filePath("missing/out.gif")), std::nullopt);
    EXPECT_EQ(bytesOf(source), QByteArray("again"));
}

TEST_F(ClipModelFilesTest, ExportsOfBothFormatsEndDoneWithTheRealSize)
{
    OwnTemporaryFolder temporary;
    struct Case {
        ExportFormat format;
        QString name;
        QString detailStart;
    };
    for (const Case& c : QList<Case>{{ExportFormat::gif, "out.gif", "45 frames · 3.0 s"},
                                     {ExportFormat::mp4, "out.mp4", "H.264 · 3.0 s"}}) {
        SCOPED_TRACE(c.name.toStdString());
        const QString destination = out.filePath(c.name);
        ASSERT_TRUE(write(destination, "an older file"));
        ClipModel& m = opened(numbered());
        m.setFormat(c.format);
        GIFSettings gif = m.gif();
        gif.fps = 15;
        m.setGIF(gif);
        m.setStart(0.5);
        m.setEnd(3.5);
        m.startExport(QUrl::fromLocalFile(destination));
        EXPECT_EQ(m.exportState(), ExportState::running(0));
        EXPECT_EQ(m.estimate().which, SizeEstimate::Case::working);
        ASSERT_TRUE(waitUntil([&] { return !m.exportState().isRunning(); }));
        ASSERT_EQ(m.exportState().which, ExportState::Case::done) << m.exportState().message.toStdString();
        const ExportOutcome& outcome = *m.exportState().outcome;
        EXPECT_EQ(outcome.url, QUrl::fromLocalFile(destination));
        EXPECT_EQ(outcome.format, c.format);
        EXPECT_EQ(outcome.bytes, QFileInfo(destination).size());
        EXPECT_GT(outcome.bytes, 100);
        EXPECT_EQ(outcome.detail, c.detailStart);
        EXPECT_EQ(outcome.width, 192);
        EXPECT_EQ(outcome.height, 108);
        EXPECT_NE(bytesOf(destination), QByteArray("an older file"));
        const auto facts = Platform::MediaProbe::read(destination);
        ASSERT_TRUE(facts);
        EXPECT_TRUE(facts->hasVideo);
        // The finished run measures again.
        EXPECT_EQ(m.estimate().which, SizeEstimate::Case::working);
    }
    EXPECT_EQ(temporary.names(), QStringList());
}

TEST_F(ClipModelFilesTest, CancellingLeavesNothingAndTouchesNoDestination)
{
    OwnTemporaryFolder temporary;
    const QString destination = out.filePath("kept.gif");
    ASSERT_TRUE(write(destination, "keep me"));
    ClipModel& m = opened(numbered());
    m.startExport(QUrl::fromLocalFile(destination));
    m.cancelExport();
    ASSERT_TRUE(waitUntil([&] { return !m.exportState().isRunning(); }));
    EXPECT_EQ(m.exportState(), ExportState::idle());
    EXPECT_EQ(bytesOf(destination), QByteArray("keep me"));
    EXPECT_EQ(temporary.names(), QStringList());
}

TEST_F(ClipModelFilesTest, TheClipsOwnFileIsRefusedAndLeftAlone)
{
    // A link to the clip counts as the clip.
    const QString copy = out.filePath("own.mov");
    ASSERT_TRUE(QFile::copy(numbered(), copy));
    const QString link = out.filePath("link.mov");
    ASSERT_TRUE(QFile::link(copy, link));
    const QByteArray before = bytesOf(copy);
    for (const QString& destination : {copy, link}) {
        ClipModel& m = opened(copy);
        m.startExport(QUrl::fromLocalFile(destination));
        EXPECT_EQ(m.exportState(), ExportState::failed(ClipModel::ownFileMessage()));
        EXPECT_EQ(bytesOf(copy), before);
    }
}

TEST_F(ClipModelFilesTest, ShutdownDuringAnExportReturnsPromptlyAndOpensNothingAfter)
{
    OwnTemporaryFolder temporary;
    ClipModel& m = opened(numbered());
    m.setFormat(ExportFormat::mp4);
    const QString destination = out.filePath("late.mp4");
    m.startExport(QUrl::fromLocalFile(destination));
    QElapsedTimer took;
    took.start();
    m.shutdown();
    EXPECT_LT(took.elapsed(), 5500);
    EXPECT_FALSE(player->hasItem());
    m.open(QUrl::fromLocalFile(upright()));
    EXPECT_FALSE(m.isLoading());
    Platform::LongTask::waitForAll();
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_EQ(temporary.names(), QStringList());
}

// Closing the editor while its export still waits behind other long work
// (every thread of it busy): the export is cancelled where it waits, so the
// window closes at once, and when its turn comes it writes nothing. (The
// close waited its five seconds for an export that had not begun.)
TEST_F(ClipModelFilesTest, ShutdownNeverWaitsForAnExportQueuedBehindOtherLongWork)
{
    const int threads = Platform::LongTask::pool()->maxThreadCount();
    auto freed = std::make_shared<QSemaphore>(0);
    auto begun = std::make_shared<QSemaphore>(0);
    for (int each = 0; each < threads; ++each)
        (void)Platform::LongTask::run([freed, begun] {
            begun->release();
            freed->acquire();
        });
    begun->acquire(threads);

    auto exported = std::make_shared<std::atomic_int>(0);
    ClipModel& m = makeModel(false, [exported](const ClipModel::Work&, const QString& to, const ClipModel::Progress&,
                                               const std::atomic_bool*) -> VideoResult<ClipModel::Product> {
        ++*exported;
        write(to, "made");
        return ClipModel::Product{4, 2, QStringLiteral("made")};
    });
    m.didLoad(clipOf(320, 180, 4, 30));
    const QString destination = out.filePath("queued.gif");
    m.startExport(QUrl::fromLocalFile(destination));
    ASSERT_TRUE(m.exportState().isRunning());

    QElapsedTimer took;
    took.start();
    m.shutdown();
    EXPECT_LT(took.elapsed(), qint64(ClipModel::shutdownWait * 1000 / 2)) << "the close waited for the export";

    freed->release(threads);
    Platform::LongTask::waitForAll();
    EXPECT_EQ(exported->load(), 0) << "the export ran after its window closed";
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(ClipModelFilesTest, LateProgressAndSecondStartsChangeNothing)
{
    auto release = std::make_shared<QSemaphore>(0);
    ClipModel& m = makeModel(false, [release](const ClipModel::Work&, const QString& to, const ClipModel::Progress& progress,
                                              const std::atomic_bool*) -> VideoResult<ClipModel::Product> {
        release->acquire();
        progress(0.5);
        write(to, "made");
        return ClipModel::Product{4, 2, QStringLiteral("made")};
    });
    m.didLoad(clipOf(320, 180, 4, 30));
    EXPECT_EQ(m.suggestedName(), QStringLiteral("screen clip.gif"));
    const QString destination = out.filePath("made.gif");
    m.startExport(QUrl::fromLocalFile(destination));
    m.startExport(QUrl::fromLocalFile(out.filePath("second.gif")));
    m.exportProgressed(0.25);
    EXPECT_EQ(m.exportState(), ExportState::running(0.25));
    release->release();
    ASSERT_TRUE(waitUntil([&] { return m.exportState().which == ExportState::Case::done; }));
    m.exportProgressed(0.75);
    EXPECT_EQ(m.exportState().which, ExportState::Case::done);
    EXPECT_EQ(m.exportState().outcome->bytes, 4);
    EXPECT_FALSE(QFile::exists(out.filePath("second.gif")));

    model.reset();
    ClipModel& none = makeModel();
    EXPECT_EQ(none.suggestedName(), QStringLiteral("Clip clip.gif"));
    none.setFormat(ExportFormat::mp4);
    EXPECT_EQ(none.suggestedName(), QStringLiteral("Clip clip.mp4"));
    none.startExport(QUrl::fromLocalFile(destination));
    EXPECT_EQ(none.exportState(), ExportState::idle());
}

} // namespace
