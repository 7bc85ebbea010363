#include "VideoMovies.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Video/MP4Export.h"

#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/RawMovieWriter.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Loopra::LoopraTool;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

// Every test copies the movies it uses into a folder of its own, since the
// jobs write beside the originals.
class VideoJobsTest : public ::testing::Test {
protected:
    // The test movies, made on first use.
    static QString source(const char* name)
    {
        using VideoMovies::Recipe;
        const QString key = QStringLiteral("jobs ") + QString::fromUtf8(name);
        const std::string which(name);
        if (which == "Screen Recording.mov") {
            Recipe tone;
            tone.seconds = 2;
            tone.tone = true;
            return VideoMovies::once(key, tone);
        }
        if (which == "Silent.mov")
            return VideoMovies::once(key, Recipe());
        if (which == "Portrait.mov") {
            Recipe turned;
            turned.width = 96;
            turned.height = 64;
            turned.seconds = 3;
            turned.transform = QTransform(0, 1, -1, 0, 64, 0);
            return VideoMovies::once(key, turned);
        }
        if (which == "Busy.mov") {
            Recipe noisy;
            noisy.noise = true;
            return VideoMovies::once(key, noisy);
        }
        if (which == "Tiny.mov") {
            // Already tiny: a re-encode cannot beat it by a tenth.
            return VideoMovies::once(key, [](const QString& path) {
                Platform::RawMovieSpec tiny;
                tiny.width = 64;
                tiny.height = 48;
                tiny.videoBitRate = 10'000;
                auto writer = Platform::RawMovieWriter::create(path, tiny);
                if (!writer)
                    return false;
                QImage flat(64, 48, QImage::Format_RGBX8888);
                flat.fill(Qt::darkGray);
                for (int i = 0; i < 30; ++i) {
                    if (!writer->addFrame(flat, i))
                        return false;
                }
                return writer->finish();
            });
        }
        if (which == "Voice memo.wav")
            return VideoMovies::once(key, [](const QString& path) { return VideoMovies::makeTone(path, 2.0); });
        if (which == "Notes.mov") {
            return VideoMovies::once(key, [](const QString& path) {
                QFile notes(path);
                return notes.open(QIODevice::WriteOnly) && notes.write("Words, not a movie.\n") > 0;
            });
        }
        ADD_FAILURE() << "no test movie " << name;
        return {};
    }

    // Copies a suite movie into this test's folder.
    QUrl bring(const char* name)
    {
        const QString target = folder.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(QFile::copy(source(name), target)) << name;
        return QUrl::fromLocalFile(target);
    }
    QUrl here(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }
    QStringList names() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray digest(const QUrl& file)
    {
        QFile f(file.toLocalFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Runs a job that must fail and gives its words.
    static QString failureOf(const QString& id, const QList<QUrl>& files)
    {
        try {
            LoopraTool::runFileJob(id, files);
        } catch (const ToolKit::FileJobError& error) {
            return error.message();
        }
        ADD_FAILURE() << id.toStdString() << " did not fail";
        return {};
    }
    static Platform::MediaFacts probe(const QUrl& file)
    {
        const auto facts = Platform::MediaProbe::read(file.toLocalFile());
        EXPECT_TRUE(facts) << file.toLocalFile().toStdString();
        return facts.value_or(Platform::MediaFacts());
    }

    QTemporaryDir folder;
};

TEST_F(VideoJobsTest, FitJobsStayUnderTheirLimits)
{
    const QUrl original = bring("Screen Recording.mov");
    const QByteArray before = digest(original);
    for (const LoopraTool::FitTarget& target : LoopraTool::fitTargets()) {
        SCOPED_TRACE(target.id.toStdString());
        const FileJobResult result = LoopraTool::runFileJob(target.id, {original});
        ASSERT_EQ(result.files.size(), 1);
        const QUrl made = result.files.first();
        EXPECT_EQ(made, here(QStringLiteral("Screen Recording for ") + target.label + QStringLiteral(".mp4")));
        EXPECT_EQ(result.detail, QStringLiteral("Small enough for ") + target.label);
        EXPECT_EQ(result.summary, LoopraTool::sizeLine({original}, {made}));
        EXPECT_TRUE(result.moved.isEmpty());

        const qint64 bytes = FileJobPlace::size(made);
        EXPECT_LE(bytes, target.megabytes * 1'000'000);
        // Not absurdly far under: about what the plan's rates give for two seconds.
        const auto clip = Loopra::Clip::load(original);
        ASSERT_TRUE(clip);
        const auto plan = Loopra::MP4Export::plan(clip.value(), Loopra::Selection::whole(clip.value()),
                                                  LoopraTool::fitSettings(target.megabytes), true);
        const double planned = plan.duration * static_cast<double>(plan.videoBitRate + plan.audioBitRate) / 8;
        EXPECT_GT(static_cast<double>(bytes), 0.3 * planned);

        const auto facts = probe(made);
        EXPECT_EQ(facts.videoCodec, QStringLiteral("h264"));
        EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
        EXPECT_NEAR(facts.duration, 2.0, 0.1);
    }
    EXPECT_EQ(digest(original), before);
    EXPECT_EQ(names().size(), 4);  // the original and three MP4s, no working files
}

TEST_F(VideoJobsTest, Mp4JobMakesH264AndAac)
{
    const QUrl original = bring("Screen Recording.mov");
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("mp4"), {original});
    EXPECT_EQ(result.summary, QStringLiteral("MOV → MP4"));
    EXPECT_EQ(result.detail, QStringLiteral("Plays everywhere"));
    ASSERT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Screen Recording.mp4"))}));
    const auto facts = probe(result.files.first());
    EXPECT_EQ(facts.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(facts.videoProfile, QStringLiteral("High"));
    EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(facts.naturalSize, QSize(160, 120));
    EXPECT_NEAR(facts.duration, 2.0, 0.05);

    // Again: the name is taken, so the next free one.
    const FileJobResult again = LoopraTool::runFileJob(QStringLiteral("mp4"), {original});
    EXPECT_EQ(again.files, QList<QUrl>({here(QStringLiteral("Screen Recording 2.mp4"))}));
}

TEST_F(VideoJobsTest, Mp4JobPassesOverMp4Files)
{
    const QUrl mov = bring("Silent.mov");
    ASSERT_TRUE(QFile::copy(source("Silent.mov"), folder.filePath(QStringLiteral("Already.mp4"))));
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("mp4"), {here(QStringLiteral("Already.mp4")), mov});
    EXPECT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Silent.mp4"))}));
    EXPECT_EQ(result.summary, QStringLiteral("1 videos → MP4"));
    EXPECT_FALSE(probe(result.files.first()).hasAudio);
}

TEST_F(VideoJobsTest, ARotatedMovieComesOutUpright)
{
    const QUrl original = bring("Portrait.mov");
    const FileJobResult mp4 = LoopraTool::runFileJob(QStringLiteral("mp4"), {original});
    ASSERT_EQ(mp4.files.size(), 1);
    const auto facts = probe(mp4.files.first());
    EXPECT_EQ(facts.naturalSize, QSize(64, 96));
    EXPECT_FALSE(facts.isTransformed());

    const FileJobResult frame = LoopraTool::runFileJob(QStringLiteral("frame"), {original});
    ASSERT_EQ(frame.files, QList<QUrl>({here(QStringLiteral("Portrait frame.jpg"))}));
    const QImage picture(frame.files.first().toLocalFile());
    ASSERT_EQ(picture.size(), QSize(64, 96));
    // The stored top-left marker shows at the top right once turned.
    EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(picture, QPoint(58, 5))));
    EXPECT_FALSE(VideoMovies::isRed(VideoMovies::sample(picture, QPoint(5, 5))));
}

TEST_F(VideoJobsTest, FrameJobTakesAStillFromEarlyOn)
{
    const QUrl original = bring("Portrait.mov");  // three seconds: the picture at 0.3 s
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("frame"), {original});
    EXPECT_EQ(result.summary, QStringLiteral("Picture saved"));
    EXPECT_EQ(result.detail, QStringLiteral("A still from early on, as a JPG"));
    ASSERT_EQ(result.files.size(), 1);
    const QImage picture(result.files.first().toLocalFile());
    EXPECT_EQ(VideoMovies::frameShown(picture), 9);
    QFile file(result.files.first().toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
}

TEST_F(VideoJobsTest, SoundJobWritesAnM4aOfTheRightLength)
{
    const QUrl original = bring("Screen Recording.mov");
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("sound"), {original});
    EXPECT_EQ(result.summary, QStringLiteral("Sound saved"));
    EXPECT_EQ(result.detail, QStringLiteral("As M4A"));
    ASSERT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Screen Recording sound.m4a"))}));
    const auto facts = probe(result.files.first());
    EXPECT_FALSE(facts.hasVideo);
    EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
    EXPECT_NEAR(facts.duration, 2.0, 0.1);
}

TEST_F(VideoJobsTest, SoundJobOnASilentMovieFailsAndLeavesNothing)
{
    const QUrl silent = bring("Silent.mov");
    const QUrl withSound = bring("Screen Recording.mov");
    const QStringList before = names();
    // The first file's sound is written before the second fails: it goes too.
    EXPECT_EQ(failureOf(QStringLiteral("sound"), {withSound, silent}), QStringLiteral("There's no sound in Silent.mov."));
    EXPECT_EQ(names(), before);
}

TEST_F(VideoJobsTest, SoundJobCountsWhatItSaved)
{
    const QUrl a = bring("Screen Recording.mov");
    ASSERT_TRUE(QFile::copy(source("Screen Recording.mov"), folder.filePath(QStringLiteral("Second.mov"))));
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("sound"), {a, here(QStringLiteral("Second.mov"))});
    EXPECT_EQ(result.summary, QStringLiteral("2 sounds saved"));
    EXPECT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Screen Recording sound.m4a")),
                                         here(QStringLiteral("Second sound.m4a"))}));
}

TEST_F(VideoJobsTest, M4aJobMakesSoundFilesSmaller)
{
    const QUrl memo = bring("Voice memo.wav");
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("m4a"), {memo});
    ASSERT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Voice memo.m4a"))}));
    EXPECT_EQ(result.detail, QStringLiteral("Sounds the same, as M4A"));
    EXPECT_EQ(result.summary, LoopraTool::sizeLine({memo}, result.files));
    const auto facts = probe(result.files.first());
    EXPECT_EQ(facts.audioCodec, QStringLiteral("aac"));
    EXPECT_NEAR(facts.duration, 2.0, 0.1);
    EXPECT_LT(FileJobPlace::size(result.files.first()), FileJobPlace::size(memo));

    const FileJobResult again = LoopraTool::runFileJob(QStringLiteral("m4a"), {memo});
    EXPECT_EQ(again.files, QList<QUrl>({here(QStringLiteral("Voice memo 2.m4a"))}));
}

TEST_F(VideoJobsTest, M4aJobKeepsNothingThatGrew)
{
    // A sound already squeezed to 32 kbit/s only grows when made an M4A again: not kept.
    Platform::RawMovieSpec spec;
    spec.sampleRate = 44100;
    spec.channels = 2;
    spec.audioBitRate = 32'000;
    const QString path = folder.filePath(QStringLiteral("Small.m4a"));
    auto writer = Platform::RawMovieWriter::create(path, spec);
    ASSERT_TRUE(writer);
    std::vector<float> samples(44100 * 2 * 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.2f * static_cast<float>(std::sin(i * 0.03));
    ASSERT_TRUE(writer->addSound(samples.data(), 44100 * 2));
    ASSERT_TRUE(writer->finish());
    const QUrl memo = bring("Voice memo.wav");
    const QStringList before = names();

    const FileJobResult alone = LoopraTool::runFileJob(QStringLiteral("m4a"), {QUrl::fromLocalFile(path)});
    EXPECT_EQ(alone, FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {}));
    EXPECT_EQ(names(), before);

    // With a WAV beside it, the WAV's M4A is kept and the small one counts as unchanged.
    const qint64 smallBytes = FileJobPlace::size(QUrl::fromLocalFile(path));
    const qint64 memoBytes = FileJobPlace::size(memo);
    const FileJobResult both = LoopraTool::runFileJob(QStringLiteral("m4a"), {memo, QUrl::fromLocalFile(path)});
    ASSERT_EQ(both.files, QList<QUrl>({here(QStringLiteral("Voice memo.m4a"))}));
    EXPECT_EQ(both.summary, FileJobPlace::size(memoBytes + smallBytes) + QStringLiteral(" → ")
                                + FileJobPlace::size(FileJobPlace::size(both.files.first()) + smallBytes));
}

TEST_F(VideoJobsTest, ShrinkKeepsOnlyWhatGotClearlySmaller)
{
    const QUrl busy = bring("Busy.mov");
    const QUrl tiny = bring("Tiny.mov");
    const qint64 busyBytes = FileJobPlace::size(busy);
    const qint64 tinyBytes = FileJobPlace::size(tiny);
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("shrink"), {busy, tiny});
    ASSERT_EQ(result.files, QList<QUrl>({here(QStringLiteral("Busy smaller.mp4"))}));
    EXPECT_EQ(result.detail, QStringLiteral("Still sharp, ready to send"));
    const qint64 made = FileJobPlace::size(result.files.first());
    EXPECT_LE(made, busyBytes * 9 / 10);
    EXPECT_EQ(result.summary,
              FileJobPlace::size(busyBytes + tinyBytes) + QStringLiteral(" → ") + FileJobPlace::size(made + tinyBytes));
    EXPECT_EQ(names().size(), 3);  // two originals and one MP4: the tiny one's was thrown away

    const FileJobResult again = LoopraTool::runFileJob(QStringLiteral("shrink"), {busy});
    EXPECT_EQ(again.files, QList<QUrl>({here(QStringLiteral("Busy smaller 2.mp4"))}));
}

TEST_F(VideoJobsTest, ShrinkOfSomethingAlreadySmallKeepsNothing)
{
    const QUrl tiny = bring("Tiny.mov");
    const FileJobResult result = LoopraTool::runFileJob(QStringLiteral("shrink"), {tiny});
    EXPECT_EQ(result, FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {}));
    EXPECT_EQ(names(), QStringList({QStringLiteral("Tiny.mov")}));
}

TEST_F(VideoJobsTest, AFileThatIsNotAMovieFailsAndWritesNothing)
{
    const QUrl notes = bring("Notes.mov");
    const QString noVideo = QStringLiteral("This file doesn't contain any video your computer can read.");
    for (const char* id : {"shrink", "fit-email", "mp4", "frame"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(failureOf(QString::fromLatin1(id), {notes}), noVideo);
        EXPECT_EQ(names(), QStringList({QStringLiteral("Notes.mov")}));
    }
    EXPECT_EQ(failureOf(QStringLiteral("sound"), {notes}), QStringLiteral("There's no sound in Notes.mov."));
    EXPECT_EQ(names(), QStringList({QStringLiteral("Notes.mov")}));
}

TEST_F(VideoJobsTest, AFailurePartWayRemovesWhatTheJobAlreadyWrote)
{
    const QUrl good = bring("Silent.mov");
    const QUrl bad = bring("Notes.mov");
    const QStringList before = names();
    EXPECT_EQ(failureOf(QStringLiteral("mp4"), {good, bad}),
              QStringLiteral("This file doesn't contain any video your computer can read."));
    EXPECT_EQ(names(), before);
}

} // namespace
