/*
 * Runs the "shrink" file job on real videos and checks what it leaves in the folder: a smaller
 * copy beside the original, a second copy under a new name, and no copy of a video that is small
 * already. The steps build on each other, as the first copy must still be there when the job runs
 * again. At the end it checks which jobs are offered for one video and for two.
 */
#include "Loopra/SelfTest/ShrinkChecks.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/Video/MP4Export.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace Loopra::SelfTest {
namespace {

// Turns the job's exception into a failed result, so the checks can pass it on like any other
// failure. Exceptions of other types go through.
VideoResult<ToolKit::FileJobResult> shrink(const QString& path)
{
    try {
        return LoopraTool::runFileJob(QStringLiteral("shrink"), {QUrl::fromLocalFile(path)});
    } catch (const ToolKit::FileJobError& error) {
        return ClipError::encoder(error.message());
    }
}

// Keeps the order of the jobs, since a check below looks at which one comes first.
QStringList idsOf(const QList<ToolKit::FileJob>& jobs)
{
    QStringList ids;
    for (const ToolKit::FileJob& job : jobs)
        ids.append(job.id);
    return ids;
}

} // namespace

// "busy.mov" must already be in the folder and is expected to last 3 seconds with sound. The clip
// passed in is used only to make the small video further down.
std::optional<VideoFailure> checkShrinkJob(CheckRecorder& checks, const QString& folder, const Clip& busy)
{
    const QDir dir(folder);
    const QString original = dir.filePath(QStringLiteral("busy.mov"));
    // The original's bytes are kept from before the job, to be compared with the file afterwards.
    const auto before = readWhole(original);
    if (!before)
        return before.failure();

    const auto first = shrink(original);
    if (!first)
        return first.failure();
    checks.note(QStringLiteral("Chip's Shrink it: ") + first->summary);
    // The job is given no target, so the name it should choose is spelled out here: "busy.mov"
    // becomes "busy smaller.mp4".
    const QString smallerPath = dir.filePath(QStringLiteral("busy smaller.mp4"));
    const auto smaller = inspect(QUrl::fromLocalFile(smallerPath));
    if (!smaller)
        return smaller.failure();
    // An empty file would also be smaller than the original, hence the test for more than 0 bytes.
    checks.check(QStringLiteral("job: a video really gets smaller, and says by how much"),
                 smaller->bytes > 0 && smaller->bytes < before->size() && first->summary.contains(QStringLiteral("→")),
                 first->summary);
    checks.check(QStringLiteral("job: all of it is there, with sound"),
                 smaller->playable && std::abs(smaller->duration - 3) <= 0.08 && smaller->hasAudio,
                 QString::asprintf("%.3f s", smaller->duration));
    checks.check(QStringLiteral("job: the new one sits beside the original"),
                 first->files == QList<QUrl>{QUrl::fromLocalFile(smallerPath)});
    const auto after = readWhole(original);
    if (!after)
        return after.failure();
    checks.check(QStringLiteral("job: the original isn't touched"), *after == *before);

    const auto second = shrink(original);
    if (!second)
        return second.failure();
    // The list is tested for being empty first, because asking an empty one for its first entry
    // isn't allowed.
    checks.check(QStringLiteral("job: a second go doesn't replace the first"),
                 !second->files.isEmpty() && second->files.first().fileName() == QStringLiteral("busy smaller 2.mp4"),
                 urlList(second->files));

    // Exported at the small quality, so that the job should find nothing worth gaining.
    MP4Settings tiny;
    tiny.quality = MP4Settings::Quality::small;
    const QString tinyPath = dir.filePath(QStringLiteral("tiny.mp4"));
    const auto made = MP4Export::exportFile(busy, Selection{0, busy.duration, QRectF(0, 0, 1, 1)}, tiny,
                                            QUrl::fromLocalFile(tinyPath), {}, checks.cancelFlag());
    if (!made)
        return made.failure();
    const auto third = shrink(tinyPath);
    if (!third)
        return third.failure();
    // The job is expected to succeed here without making anything: it reports no file, and the
    // folder is searched too, in case one was written and not reported.
    checks.check(QStringLiteral("job: a video that's small already gets no second copy"),
                 third->summary == QStringLiteral("Already small") && third->files.isEmpty()
                     && !QFile::exists(dir.filePath(QStringLiteral("tiny smaller.mp4"))),
                 third->summary);

    // Asked once with two videos and once with one: "shrink" must lead the list for two, and
    // "open" may be offered only for the single video.
    const QStringList both = idsOf(LoopraTool::fileJobs({QUrl::fromLocalFile(original), QUrl::fromLocalFile(tinyPath)}));
    const QStringList one = idsOf(LoopraTool::fileJobs({QUrl::fromLocalFile(original)}));
    checks.check(QStringLiteral("job: several videos can be shrunk, but only one can become a GIF"),
                 !both.isEmpty() && both.first() == QStringLiteral("shrink") && !both.contains(QStringLiteral("open"))
                     && one.contains(QStringLiteral("open")),
                 ToolKit::ValueText::of(both));
    return std::nullopt;
}

} // namespace Loopra::SelfTest
