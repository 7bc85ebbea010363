/*
 * Makes the sample recordings that the editor's pictures show. renderSnapshots generates two
 * movies in a scratch folder, reads them back through loadSample, and passes both samples to
 * EditorSnapshots::writeAll while the folder still exists. pretendSample fills the same structure
 * by hand from drawn stills, so the preview needs no movie file. A loaded sample's poster function
 * holds an open reader, so the samples have to go before the folder does.
 */
#include "Loopra/Views/EditorPictures.h"

#include "Loopra/SelfTest/MovieSpec.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/TestPattern.h"

#include "Platform/Media/VideoFrameReader.h"

#include <QDir>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace Loopra {

namespace {

constexpr int kThumbnails = 10;

// The upright picture's size fitted into a box, never grown.
QSize fitted(const QSizeF& picture, int box)
{
    // Written as a negated test so that a NaN side is refused along with zero and negative ones.
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return QSize();
    const QSizeF size = picture.width() <= box && picture.height() <= box
                            ? picture
                            : picture.scaled(box, box, Qt::KeepAspectRatio);
    // A long thin picture could round to a side of 0: 4000 × 2 in a box of 240 gives a height of
    // 0.12, which is raised to 1.
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

// Removes a folder when it goes out of scope, whichever way the run ends.
struct ScratchFolder {
    QString path;
    ~ScratchFolder() { QDir(path).removeRecursively(); }
};

} // namespace

std::optional<EditorSnapshots::Sample> EditorPictures::loadSample(const QString& path)
{
    const auto clip = Clip::load(QUrl::fromLocalFile(path));
    if (!clip)
        return std::nullopt;
    EditorSnapshots::Sample sample;
    sample.clip = *clip;
    // Shared, because the poster function below keeps the reader after this method returns, and a
    // std::function needs a copyable capture.
    std::shared_ptr<Platform::VideoFrameReader> reader = Platform::VideoFrameReader::open(path);
    if (!reader)
        return sample;
    const QRectF whole(QPointF(0, 0), clip->orientedSize);
    const QSize small = fitted(clip->orientedSize, 240);
    // The times are the middles of ten equal parts: for 8 s they run 0.4, 1.2 and on to 7.6, so
    // neither end of the recording is asked for.
    for (int k = 0; k < kThumbnails; ++k) {
        // A picture that cannot be taken is left out: its cell shows the well.
        const auto picture = reader->frame(clip->duration * (k + 0.5) / kThumbnails, whole, small);
        sample.thumbnails.append(picture.value_or(QImage()));
    }
    const QSize large = fitted(clip->orientedSize, 1280);
    sample.poster = [reader, whole, large](double seconds) {
        return reader->frame(seconds, whole, large).value_or(QImage());
    };
    return sample;
}

EditorSnapshots::Sample EditorPictures::pretendSample()
{
    const SelfTest::MovieSpec spec = SelfTest::MovieSpec::sample();
    EditorSnapshots::Sample sample;
    Clip& clip = sample.clip;
    clip.url = QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(EditorSnapshots::sampleName));
    clip.duration = 8;
    clip.naturalSize = QSizeF(1280, 720);
    clip.orientedSize = clip.naturalSize;
    clip.frameRate = 30;
    clip.frameDuration = 1.0 / 30;
    clip.hasAudio = true;
    clip.fileSize = 9'640'000;
    for (int k = 0; k < kThumbnails; ++k)
        sample.thumbnails.append(SelfTest::stillFrame(spec, 240, false, (k + 0.5) / kThumbnails * 8).value_or(QImage()));
    const QImage poster = SelfTest::stillFrame(spec, spec.width, true, 5.2).value_or(QImage());
    sample.poster = [poster](double) { return poster; };
    return sample;
}

bool EditorPictures::renderSnapshots(const QString& folder)
{
    QDir().mkpath(folder);
    // Declared before the samples, so it is destroyed after them: their readers are released
    // before the folder is removed.
    const ScratchFolder scratch{QDir(QDir::tempPath()).filePath(
        QStringLiteral("Loopra-snapshot-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())};
    QDir().mkpath(scratch.path);
    const std::optional<Samples> samples = makeSamples(scratch.path);
    if (!samples) {
        std::fputs("Failed to make the sample clip\n", stdout);
        std::fflush(stdout);
        return false;
    }
    return EditorSnapshots::writeAll(folder, samples->sample, samples->tooBig);
}

std::optional<EditorPictures::Samples> EditorPictures::makeSamples(const QString& folder)
{
    const auto made = [](const SelfTest::MovieSpec& spec, const QString& into) -> std::optional<EditorSnapshots::Sample> {
        const QString movie = QDir(into).filePath(EditorSnapshots::sampleName);
        // makeMovie's result tests true on failure, so a true value here ends the attempt.
        if (!QDir().mkpath(into) || SelfTest::makeMovie(spec, movie))
            return std::nullopt;
        return loadSample(movie);
    };
    auto sample = made(SelfTest::MovieSpec::sample(), folder);
    if (!sample)
        return std::nullopt;
    // Both movies carry the same file name, so the second needs its own folder to leave the first
    // in place.
    auto tooBig = made(SelfTest::MovieSpec::grainySample(), QDir(folder).filePath(QStringLiteral("grain")));
    if (!tooBig)
        return std::nullopt;
    return Samples{std::move(*sample), std::move(*tooBig)};
}

QWidget* EditorPictures::makePreviewController() { return EditorSnapshots::preview(pretendSample()); }

} // namespace Loopra
