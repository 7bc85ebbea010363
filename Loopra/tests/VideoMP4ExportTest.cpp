/*
 * Runs MP4 export end to end with short real movies, and drives its pass loop with a fake encoder
 * that writes files of an exact size. A test typically gets a clip, calls exportFile, encode or
 * estimate, and compares the answer with the plan, the file on disk or an exact message. Targets
 * go into one folder shared by the suite, under names that differ from test to test, while scratch
 * files are steered to a folder per test through TMPDIR. Several tests end by checking that no
 * .part or scratch file was left behind.
 */
#include "VideoMovies.h"

#include "Loopra/Video/MP4Export.h"

#include "Platform/Media/MediaProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using namespace Loopra;

// Googletest builds a new fixture for each test, so scratch starts out empty every time. The
// static folder lives from SetUpTestSuite to TearDownTestSuite, and deleting it removes the files
// in it.
class VideoMP4ExportTest : public ::testing::Test {
protected:
    // Runs before the first SetUp changes TMPDIR, so this folder lies in the usual temp directory
    // and outside what scratchFiles() lists.
    static void SetUpTestSuite() { folder = new QTemporaryDir(); }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        // Scratch files of estimates go to a folder of this test's own.
        previousTemp = qgetenv("TMPDIR");
        // On Unix, Qt looks up TMPDIR whenever it is asked for the temp path, so the change takes
        // effect at once. The variable belongs to the whole process, which is why TearDown has to
        // put it back.
        qputenv("TMPDIR", scratch.path().toUtf8());
    }
    void TearDown() override
    {
        // qgetenv returns an empty array for an unset variable, so empty is read as "was not set"
        // and the variable is removed again instead of being left defined but empty.
        if (previousTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }

    // Test movies are made on first use; other names are files of this suite's own.
    static QString path(const QString& name)
    {
        using VideoMovies::Recipe;
        // The two movies differ in length alone: 6 s for six.mov, 3 s for tone.mov. Both carry a
        // tone, so there is a sound track for the export to keep.
        if (name == QLatin1String("tone.mov") || name == QLatin1String("six.mov")) {
            Recipe tone;
            tone.width = 320;
            tone.height = 240;
            tone.seconds = name == QLatin1String("six.mov") ? 6 : 3;
            tone.tone = true;
            return VideoMovies::once(QStringLiteral("export ") + name, tone);
        }
        return folder->filePath(name);
    }
    static QUrl url(const QString& name) { return QUrl::fromLocalFile(path(name)); }
    static Clip load(const QString& name)
    {
        // ASSERT macros work only in functions returning void, so a failed load is recorded with
        // EXPECT and the test goes on with an empty Clip.
        const auto clip = Clip::load(url(name));
        EXPECT_TRUE(clip) << clip.failure().message().toStdString();
        return clip ? clip.value() : Clip();
    }
    // QDir leaves out names starting with a dot unless Hidden is given, so without it a leftover
    // dot file would go unnoticed here and in partFiles().
    QStringList scratchFiles() const { return QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden); }
    static QStringList partFiles() { return QDir(folder->path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden); }

    static QTemporaryDir* folder;
    QTemporaryDir scratch;
    QByteArray previousTemp;
};

QTemporaryDir* VideoMP4ExportTest::folder = nullptr;

TEST_F(VideoMP4ExportTest, QualityModeMakesOnePassAndEndsAtOne)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    QList<double> progress;
    const auto result = MP4Export::exportFile(clip, Selection::whole(clip), MP4Settings(), url(QStringLiteral("quality.mp4")),
                                              [&](double p) { progress.append(p); });
    ASSERT_TRUE(result) << result.failure().message().toStdString();
    EXPECT_EQ(result->passes, 1);
    EXPECT_EQ(result->width, 320);
    EXPECT_EQ(result->height, 240);
    EXPECT_NEAR(result->duration, 3.0, 0.05);
    // The reported size has to be that of the finished file under its final name, not a figure
    // taken from the plan.
    EXPECT_EQ(result->bytes, QFileInfo(path(QStringLiteral("quality.mp4"))).size());
    ASSERT_FALSE(progress.isEmpty());
    // Compared exactly: a progress bar that stops at 0.99 would look unfinished. The loop below
    // also rules out any step backwards.
    EXPECT_EQ(progress.last(), 1.0);
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_TRUE(partFiles().isEmpty());
}

TEST_F(VideoMP4ExportTest, FitsUnderOneMegabyteWithSoundAndEvenSides)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    MP4Settings settings;
    settings.mode = MP4Settings::Mode::fit;
    // A megabyte counts as 1,000,000 bytes here, not 1,048,576, so the check below is the strict
    // one.
    settings.fitMegabytes = 1;
    const auto result = MP4Export::exportFile(clip, Selection::whole(clip), settings, url(QStringLiteral("fit.mp4")), {});
    ASSERT_TRUE(result) << result.failure().message().toStdString();
    EXPECT_LE(result->bytes, 1'000'000);
    // Reads the written file afresh, so length, sound and size are checked without relying on what
    // exportFile reports about itself.
    const auto facts = Platform::MediaProbe::read(path(QStringLiteral("fit.mp4")));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->duration, 3.0, 0.1);
    EXPECT_TRUE(facts->hasAudio);
    EXPECT_EQ(facts->naturalSize.width() % 2, 0);
    EXPECT_EQ(facts->naturalSize.height() % 2, 0);
    // The file follows the plan's rates rather than padding out to the limit.
    const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), settings, true);
    // Bit rates are per second, so seconds × bits per second / 8 gives bytes. The factors 0.4 and
    // 1.5 below leave room for a real encoder that misses its target rates.
    const double planned = plan.duration * static_cast<double>(plan.videoBitRate + plan.audioBitRate) / 8;
    EXPECT_GT(static_cast<double>(result->bytes), 0.4 * planned);
    EXPECT_LT(static_cast<double>(result->bytes), 1.5 * planned);
}

// A stand-in for the encoder that hits its bit rates exactly: each pass
// writes a (sparse) file of duration × (video + sound bit rate) / 8 bytes.
struct RateExactEncoder {
    // The plan of each pass in call order, so tests can count the passes and look at the rates the
    // loop asked for.
    QList<MP4Plan> passes;

    MP4Export::PassEncoder encoder()
    {
        // The returned function holds a pointer to this object, so the object must outlive the
        // export that calls it. An empty optional means the pass succeeded.
        return [this](const MP4Plan& plan, const QUrl& to, const MP4Export::Progress& progress)
                   -> std::optional<VideoFailure> {
            passes.append(plan);
            QFile file(to.toLocalFile());
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return ClipError::encoder(QStringLiteral("stand-in encoder could not write"));
            const double bits = plan.duration * static_cast<double>(plan.videoBitRate + plan.audioBitRate);
            // For example, 600 s at 80,000 + 64,000 bit/s gives 10,800,000 bytes. Resizing sets
            // the length without writing data, so long clips cost no encoding time.
            file.resize(std::llround(bits / 8));
            // Reports the end of one pass, not of the export. With several passes this 1 comes
            // several times, and exportFile has to turn it into a total that doesn't fall back.
            progress(1);
            return std::nullopt;
        };
    }
};

// A clip of a given length that exists only as facts.
Clip clipLasting(double seconds, bool sound)
{
    // The clip has no url, so nothing can be decoded from it. It works because the tests hand
    // exportFile their own encoder.
    Clip clip;
    clip.duration = seconds;
    clip.naturalSize = QSizeF(1920, 1080);
    clip.orientedSize = clip.naturalSize;
    clip.frameDuration = 1.0 / 30;
    clip.hasAudio = sound;
    return clip;
}

MP4Settings fitUnder(qint64 megabytes)
{
    MP4Settings settings;
    settings.mode = MP4Settings::Mode::fit;
    settings.fitMegabytes = megabytes;
    return settings;
}

TEST_F(VideoMP4ExportTest, ClipsOnBothSidesOfThePlansBitRateFloorAreFitted)
{
    // Under 9 MB the plan's video budget falls below 80 kbit/s at about
    // 470 s with sound and 846 s without; the loop must not care.
    struct Case {
        // planFits is the plan's own verdict, passes the number of passes the loop should need.
        // They are separate because a plan may say no and its first pass still come out small
        // enough.
        const char* name;
        double seconds;
        bool sound;
        bool planFits;
        int passes;
    };
    // With the video held at 80,000 bit/s and sound at 64,000, 480 s makes 8,640,000 bytes and
    // passes at once, while 600 s makes 10,800,000 and needs a second pass. Without sound, 860 s
    // makes 8,600,000 bytes and 1200 s makes 12,000,000.
    const Case cases[] = {
        {"with sound, just under the line", 460, true, true, 1},
        {"with sound, just over the line", 480, true, false, 1},
        {"ten minutes with sound", 600, true, false, 2},
        {"without sound, just under the line", 830, false, true, 1},
        {"without sound, just over the line", 860, false, false, 1},
        {"twenty minutes without sound", 1200, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Clip clip = clipLasting(c.seconds, c.sound);
        const MP4Settings settings = fitUnder(9);
        const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), settings, c.sound);
        // Confirms first that the case really lies on the side of the floor its name claims.
        // Otherwise the pass counts below would test something else.
        ASSERT_EQ(plan.fits, c.planFits);
        EXPECT_EQ(plan.audioBitRate > 0, c.sound);

        // A new encoder for each case, so its list of passes starts from zero.
        RateExactEncoder encoder;
        const QString name = QStringLiteral("fitted %1.mp4").arg(c.seconds);
        const auto result = MP4Export::exportFile(clip, Selection::whole(clip), settings, url(name), {}, encoder.encoder());
        ASSERT_TRUE(result) << result.failure().message().toStdString();
        EXPECT_EQ(result->passes, c.passes);
        EXPECT_EQ(encoder.passes.size(), c.passes);
        EXPECT_LE(result->bytes, 9'000'000);
        EXPECT_EQ(QFileInfo(path(name)).size(), result->bytes);
        EXPECT_EQ(encoder.passes.first().videoBitRate, plan.videoBitRate) << "the first pass is the plan's";
        // For 1200 s without sound, 72,000,000 bits leave at most 60,000 bit/s, so no pass at
        // 80,000 could ever fit.
        if (c.passes > 1) {
            EXPECT_LT(encoder.passes.last().videoBitRate, 80'000) << "the loop goes below the plan's floor";
        }
        QFile::remove(path(name));
    }
    EXPECT_TRUE(partFiles().isEmpty());
}

TEST_F(VideoMP4ExportTest, AClipNoPassCanFitFailsAfterSixPassesAndLeavesNoFile)
{
    const Clip clip = clipLasting(7200, true);  // two hours: its sound alone is over 10 MB
    RateExactEncoder encoder;
    QList<double> progress;
    const auto result = MP4Export::exportFile(clip, Selection::whole(clip), fitUnder(10), url(QStringLiteral("never.mp4")),
                                              [&](double p) { progress.append(p); }, encoder.encoder());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().message(),
              QStringLiteral("This clip can't be squeezed under 10 MB. Trim it shorter or choose a bigger limit."));
    // The loop must give up after a fixed number of passes, since no rate it may choose would
    // bring this clip under the limit.
    EXPECT_EQ(encoder.passes.size(), 6);
    // The lowest video rate the loop goes down to. Even this makes 20,000 × 7200 / 8 = 18,000,000
    // bytes of picture, well over 10 MB before any sound.
    EXPECT_EQ(encoder.passes.last().videoBitRate, 20'000);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("never.mp4"))));
    EXPECT_TRUE(partFiles().isEmpty());
    // Six passes each report 1 to the exporter, yet the caller must see values that never go down.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(VideoMP4ExportTest, ReplacesAnExistingFileOnlyWhenDone)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    const QString target = path(QStringLiteral("existing.mp4"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    // Cancelled: the old file stays as it was.
    std::atomic_bool cancel = false;
    const auto cancelled = MP4Export::exportFile(clip, Selection::whole(clip), MP4Settings(), QUrl::fromLocalFile(target),
                                                 [&](double p) {
                                                     // Cancelling from inside the progress callback stops
                                                     // the export while it is under way, when a partly
                                                     // written file may already exist, rather than before
                                                     // it starts.
                                                     if (p > 0.2)
                                                         cancel = true;
                                                 },
                                                 &cancel);
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.failure().isCancelled());
    // Still the 5000 bytes written above, so the unfinished export has not touched the target.
    EXPECT_EQ(QFileInfo(target).size(), 5000);
    EXPECT_TRUE(partFiles().isEmpty());

    // Finished: replaced, not appended to.
    const auto done = MP4Export::exportFile(clip, Selection::whole(clip), MP4Settings(), QUrl::fromLocalFile(target), {});
    ASSERT_TRUE(done);
    // Opens by name again, so it reads whatever file now stands at the target path. The size check
    // catches appended data, and the "xxxx" check catches old bytes left at the start.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray bytes = old.readAll();
    EXPECT_EQ(bytes.size(), done->bytes);
    EXPECT_FALSE(bytes.startsWith("xxxx"));
    EXPECT_TRUE(Platform::MediaProbe::read(target));
}

TEST_F(VideoMP4ExportTest, NeverWritesOverItsOwnSource)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    const qint64 before = QFileInfo(clip.path()).size();
    // Also through a second name for the same file.
    ASSERT_TRUE(QFile::link(clip.path(), path(QStringLiteral("alias.mov"))));
    // tone.mov resolves to the source's own path, while alias.mov is a link to it in another
    // place. Comparing the two paths as text would miss the second, so the link has to be
    // followed.
    for (const QString& name : {QStringLiteral("tone.mov"), QStringLiteral("alias.mov")}) {
        SCOPED_TRACE(name.toStdString());
        const auto result = MP4Export::exportFile(clip, Selection::whole(clip), MP4Settings(), url(name), {});
        ASSERT_FALSE(result);
        EXPECT_EQ(result.failure().message(), MP4Export::ownSourceMessage());
        // The movie is shared with other tests, so a refusal that came after truncating it would
        // spoil those as well.
        EXPECT_EQ(QFileInfo(clip.path()).size(), before);
    }
}

TEST_F(VideoMP4ExportTest, EncodeFailuresSayWhatWentWrong)
{
    Clip clip = load(QStringLiteral("tone.mov"));
    MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), MP4Settings(), true);
    plan.width = 321;  // an encoder takes even sides only
    const auto odd = MP4Export::encode(clip, Selection::whole(clip), MP4Settings(), plan, url(QStringLiteral("odd.mp4")), {});
    // encode returns an optional failure, so true here means that it failed, the reverse of the
    // results from exportFile.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->message(), QStringLiteral("This computer can't encode H.264 at 321 × 240."));

    // Only the url changes. Length and size stay as loaded, so the plan below is still valid and
    // the failure has to come from reading the file.
    clip.url = url(QStringLiteral("vanished.mov"));
    const auto gone = MP4Export::encode(clip, Selection::whole(clip), MP4Settings(),
                                        MP4Export::plan(clip, Selection::whole(clip), MP4Settings(), true),
                                        url(QStringLiteral("gone.mp4")), {});
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->message(), QStringLiteral("The video couldn't be read."));
}

TEST_F(VideoMP4ExportTest, EstimatesFromSamplesWithinTheBounds)
{
    const Clip clip = load(QStringLiteral("six.mov"));
    const auto estimate = MP4Export::estimate(clip, Selection::whole(clip), MP4Settings());
    ASSERT_TRUE(estimate) << estimate.failure().message().toStdString();
    const auto exported = MP4Export::exportFile(clip, Selection::whole(clip), MP4Settings(), url(QStringLiteral("six.mp4")), {});
    ASSERT_TRUE(exported);
    // The estimate may be off by up to a factor of two either way, since it is drawn from samples
    // and not from a full encode.
    EXPECT_GT(estimate.value(), exported->bytes / 2);
    EXPECT_LT(estimate.value(), exported->bytes * 2);
    const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), MP4Settings(), true);
    // The planned bytes plus 1 percent and 2000 bytes, with 0.125 turning bits into bytes. However
    // costly the samples are, the estimate must not go above this.
    const qint64 bound = static_cast<qint64>(plan.duration * (plan.videoBitRate + plan.audioBitRate) * 0.125 * 1.01) + 2000;
    EXPECT_LE(estimate.value(), bound);
    EXPECT_TRUE(scratchFiles().isEmpty());
}

TEST_F(VideoMP4ExportTest, AFitEstimateNeverPromisesMoreThanTheLimit)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    MP4Settings settings;
    settings.mode = MP4Settings::Mode::fit;
    settings.fitMegabytes = 1;
    const auto estimate = MP4Export::estimate(clip, Selection::whole(clip), settings);
    ASSERT_TRUE(estimate);
    // The export keeps to the limit by running further passes, so an estimate above it would
    // announce a file that exportFile doesn't deliver.
    EXPECT_LE(estimate.value(), 1'000'000);
    EXPECT_GT(estimate.value(), 0);
    EXPECT_TRUE(scratchFiles().isEmpty());
}

TEST_F(VideoMP4ExportTest, EstimateFailuresLeaveNoScratchFiles)
{
    const Clip clip = load(QStringLiteral("tone.mov"));
    // Start and end are both 1 s, so there is no frame to sample. That has to come back as a
    // failure rather than as an estimate of 0 bytes.
    const auto empty = MP4Export::estimate(clip, Selection{1, 1, QRectF(0, 0, 1, 1)}, MP4Settings());
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.failure().message(), QStringLiteral("No frames could be read from this part of the video."));

    // Already set before the call, so the estimate must notice the flag without any progress
    // having been made.
    std::atomic_bool cancel = true;
    const auto cancelled = MP4Export::estimate(clip, Selection::whole(clip), MP4Settings(), &cancel);
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.failure().isCancelled());
    EXPECT_TRUE(scratchFiles().isEmpty());
}

} // namespace
