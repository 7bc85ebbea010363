/*
 * Makes two movies and a WAV tone in a folder of its own, puts them through the tool's file jobs
 * and checks both what is offered and what comes out. run() picks the folder, bounds the time,
 * closes the recorder and cleans up, while runIn() does the checks. A wrong result is recorded and
 * the checks go on, but a job that is refused unexpectedly ends them with a failure. The originals
 * are fingerprinted before the first job and after the last, so a job that alters its input shows
 * up.
 */
#include "Loopra/SelfTest/ChipChecks.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/SelfTest/BoundedRun.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/SelfTest.h"

#include "Platform/Digest/Sha256.h"
#include "Platform/Files/SavedFile.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace Loopra::SelfTest {
namespace {

using ToolKit::FileJobPlace;

// Used both ways: the recording must be above it, or the fitting job would have nothing to prove,
// and the fitted file must not be.
constexpr qint64 kDiscordLimit = 9'000'000;

// Answers the ids of the jobs offered for one path, in the tool's order. Some callers pass a path
// where no file was made, such as "a.mp4", so those checks rest on the name alone.
QStringList offered(const QString& path)
{
    QStringList ids;
    for (const ToolKit::FileJob& job : LoopraTool::fileJobs({QUrl::fromLocalFile(path)}))
        ids.append(job.id);
    return ids;
}

// A job's result, or its refusal as the failure that stops the checks; none
// is started once the run was given up.
VideoResult<ToolKit::FileJobResult> runJob(const CheckRecorder& checks, const QString& id, const QString& path)
{
    if (checks.cancelled())
        return ClipError::encoder(QStringLiteral("%1 on %2: the run was given up").arg(id, QFileInfo(path).fileName()));
    // The tool throws its refusals. Here they become a returned failure, so runIn() can pass them
    // on like one from makeMovie() or inspect().
    try {
        return LoopraTool::runConversionJob(id, {QUrl::fromLocalFile(path)});
    } catch (const ToolKit::FileJobError& error) {
        return ClipError::encoder(QStringLiteral("%1 on %2: %3").arg(id, QFileInfo(path).fileName(), error.message()));
    }
}

// A result without files gives an empty name, so the comparison with the expected name fails
// instead of reading a first element that is not there.
QString firstName(const ToolKit::FileJobResult& result)
{
    return result.files.isEmpty() ? QString() : result.files.first().fileName();
}

// Appends the lowest `bytes` bytes of the value, least significant first, whatever the machine's
// own order. 44100 is 0xAC44, so in four bytes it becomes 44 AC 00 00.
void appendLE(QByteArray& into, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        into.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

// Writes a 440 Hz sine as a 16-bit stereo WAV, with the 44-byte header built by hand before the
// samples. Two seconds give 88,200 frames, 352,800 bytes of sound and a file of 352,844 bytes. The
// length must not be negative and must stay below about 6.7 hours, because the sizes are held in
// 32 bits. `error` may be null; it is set only when the file could not be written.
bool ChipChecks::writeTone(const QString& path, double seconds, QString* error)
{
    const auto frames = static_cast<quint32>(std::trunc(seconds * 44100));
    const quint32 dataBytes = frames * 4;
    QByteArray bytes;
    bytes.reserve(44 + qsizetype(dataBytes));
    bytes.append("RIFF");
    // A RIFF size counts what follows it: the 36 header bytes still to come and the sound, 8 less
    // than the whole file.
    appendLE(bytes, 36 + dataBytes, 4);
    bytes.append("WAVEfmt ");
    // The size of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    appendLE(bytes, 16, 4);
    appendLE(bytes, 1, 2);          // linear PCM
    appendLE(bytes, 2, 2);          // stereo
    appendLE(bytes, 44100, 4);
    appendLE(bytes, 44100 * 4, 4);  // bytes a second
    appendLE(bytes, 4, 2);          // bytes a frame
    // Bits a sample; with two channels this makes the 4 bytes a frame above.
    appendLE(bytes, 16, 2);
    bytes.append("data");
    appendLE(bytes, dataBytes, 4);
    for (quint32 i = 0; i < frames; ++i) {
        // At 0.4 of full scale the peak is about 13,107, well inside a qint16.
        const double value = 0.4 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0);
        const auto sample = static_cast<qint16>(std::lround(value * 32767));
        // The same sample goes to the left and the right channel. The cast keeps the bits of a
        // negative sample, so -1 is stored as FF FF.
        appendLE(bytes, quint16(sample), 2);
        appendLE(bytes, quint16(sample), 2);
    }
    if (const auto failure = Platform::SavedFile::write(path, bytes)) {
        if (error)
            *error = failure->reason();
        return false;
    }
    return true;
}

// The SHA-256 of the whole content as hex, or an empty string when the file cannot be opened,
// which unchanged() takes as a change.
QString ChipChecks::fingerprint(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Platform::Sha256::hex(Platform::Sha256::of(file.readAll()));
}

// Compares by position, so both lists must name the files in the same order. An empty fingerprint
// fails even against another empty one, since two files that could not be read prove nothing.
bool ChipChecks::unchanged(const QStringList& before, const QStringList& after)
{
    if (before.size() != after.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i].isEmpty() || before[i] != after[i])
            return false;
    }
    return true;
}

// Works through the checks in order, on the thread that run() has them done on. An early return
// skips every later check, the comparison of the originals included, and run() records the failure
// as one failed check.
std::optional<VideoFailure> ChipChecks::runIn(CheckRecorder& checks, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return ClipError::encoder(QStringLiteral("could not make the folder %1").arg(folder));
    const QDir dir(folder);
    const QString recording = dir.filePath(QStringLiteral("Screen Recording.mov"));
    const QString silent = dir.filePath(QStringLiteral("Silent.mov"));
    const QString memo = dir.filePath(QStringLiteral("Voice memo.wav"));
    if (auto failure = makeMovie(MovieSpec::screenRecording(), recording))
        return failure;
    if (auto failure = makeMovie(MovieSpec::silent(), silent))
        return failure;
    QString error;
    if (!writeTone(memo, 2.0, &error))
        return ClipError::encoder(QStringLiteral("the voice memo could not be written: ") + error);
    const QStringList originals = {recording, silent, memo};
    QStringList before;
    for (const QString& path : originals)
        before.append(fingerprint(path));

    // size() of a URL gives the byte count; size() of a number, used in the check's name below,
    // gives its text.
    const qint64 recorded = FileJobPlace::size(QUrl::fromLocalFile(recording));
    checks.check(QStringLiteral("the test video is too big for Discord (") + FileJobPlace::size(recorded) + u')',
                 recorded > kDiscordLimit, QString::number(recorded));
    const QStringList forMovie = offered(recording);
    checks.check(QStringLiteral("a .mov can become an MP4, a GIF, its sound or a picture"),
                 forMovie.contains(QStringLiteral("mp4")) && forMovie.contains(QStringLiteral("open"))
                     && forMovie.contains(QStringLiteral("sound")) && forMovie.contains(QStringLiteral("frame")),
                 ToolKit::ValueText::of(forMovie));
    qsizetype places = 0;
    for (const ToolKit::FileJob& job : LoopraTool::fileJobs({QUrl::fromLocalFile(recording)}))
        places += job.family == QStringLiteral("Small enough for") ? 1 : 0;
    checks.check(QStringLiteral("three places to send it"), places == 3);
    checks.check(QStringLiteral("an MP4 isn't offered as an MP4"),
                 !offered(dir.filePath(QStringLiteral("a.mp4"))).contains(QStringLiteral("mp4")));
    // The whole list is compared, so a second offer for the WAV would fail this too.
    checks.check(QStringLiteral("a WAV can be made smaller"), offered(memo) == QStringList{QStringLiteral("m4a")});
    checks.check(QStringLiteral("an M4A on its own has nothing to gain"), offered(dir.filePath(QStringLiteral("a.m4a"))).isEmpty());

    const auto discord = runJob(checks, QStringLiteral("fit-discord"), recording);
    if (!discord)
        return discord.failure();
    // No file counts as the largest size there is, so the check fails. A 0 would pass as small
    // enough.
    const qint64 fitted = discord->files.isEmpty() ? std::numeric_limits<qint64>::max()
                                                   : FileJobPlace::size(discord->files.first());
    checks.check(QStringLiteral("small enough for Discord really is"), fitted <= kDiscordLimit, QString::number(fitted));
    checks.check(QStringLiteral("and is named for it"), firstName(*discord) == QStringLiteral("Screen Recording for Discord.mp4"),
                 firstName(*discord));

    const auto mp4 = runJob(checks, QStringLiteral("mp4"), recording);
    if (!mp4)
        return mp4.failure();
    // Stays 0 when the job gave no file. Otherwise the movie must last 4 seconds give or take 0.3,
    // so 4.2 passes and 4.4 does not.
    double length = 0;
    if (!mp4->files.isEmpty()) {
        const auto movie = inspect(mp4->files.first());
        if (!movie)
            return movie.failure();
        length = movie->duration;
    }
    checks.check(QStringLiteral("a .mov becomes an MP4 of the same length"),
                 !mp4->files.isEmpty() && QFileInfo(firstName(*mp4)).suffix() == QStringLiteral("mp4")
                     && std::abs(length - 4) < 0.3,
                 ToolKit::ValueText::of(length));
    checks.check(QStringLiteral("it says what it did"), mp4->summary == QStringLiteral("MOV → MP4"), mp4->summary);

    const auto sound = runJob(checks, QStringLiteral("sound"), recording);
    if (!sound)
        return sound.failure();
    bool heard = false;
    if (!sound->files.isEmpty()) {
        const auto track = inspect(sound->files.first());
        if (!track)
            return track.failure();
        heard = track->hasAudio;
    }
    checks.check(QStringLiteral("the sound comes out as an M4A"),
                 firstName(*sound) == QStringLiteral("Screen Recording sound.m4a") && heard, firstName(*sound));

    // Called without runJob(), because here the refusal is the wanted result and its words are
    // checked. A job that returns normally is the failed check.
    try {
        LoopraTool::runConversionJob(QStringLiteral("sound"), {QUrl::fromLocalFile(silent)});
        checks.check(QStringLiteral("a video with no sound says so"), false);
    } catch (const ToolKit::FileJobError& refusal) {
        const QString text = refusal.errorDescription().value_or(QString());
        checks.check(QStringLiteral("a video with no sound says so"), text.contains(QStringLiteral("no sound")), text);
    }

    const auto frame = runJob(checks, QStringLiteral("frame"), recording);
    if (!frame)
        return frame.failure();
    // The reader asks for the picture's size without decoding all of it. An empty QSize has width
    // -1, so a result without files fails the check.
    const QSize picture = frame->files.isEmpty() ? QSize() : QImageReader(frame->files.first().toLocalFile()).size();
    checks.check(QStringLiteral("a picture is taken from it at full size"), picture.width() == 1280);

    const auto m4a = runJob(checks, QStringLiteral("m4a"), memo);
    if (!m4a)
        return m4a.failure();
    const qint64 memoBytes = FileJobPlace::size(QUrl::fromLocalFile(memo));
    // As with the fitted movie, no file must not pass for a small one. The memo has 352,844 bytes,
    // so the M4A has to stay below 88,211.
    const qint64 smaller = m4a->files.isEmpty() ? std::numeric_limits<qint64>::max()
                                                : FileJobPlace::size(m4a->files.first());
    checks.check(QStringLiteral("a WAV becomes a much smaller M4A"),
                 !m4a->files.isEmpty() && QFileInfo(firstName(*m4a)).suffix() == QStringLiteral("m4a")
                     && smaller < memoBytes / 4.0,
                 QStringLiteral("%1 of %2").arg(smaller).arg(memoBytes));

    QStringList after;
    for (const QString& path : originals)
        after.append(fingerprint(path));
    checks.check(QStringLiteral("no original was changed"), unchanged(before, after));
    return std::nullopt;
}

// True only when the jobs ended within the limit and no check failed. The folder is removed in
// either case.
bool ChipChecks::run(const QString& parent, std::chrono::milliseconds limit)
{
    CheckRecorder checks(CheckRecorder::Kind::chip);
    // The UUID gives each run its own folder, so the removal at the end takes nothing from another
    // run under the same parent.
    const QString folder = QDir(parent).filePath(QLatin1String(folderPrefix)
                                                 + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString ranToTheEnd = QStringLiteral("the video jobs ran to the end");
    const bool finished = BoundedRun::within(limit, checks, ranToTheEnd, [&] {
        // Recorded under the same name as running out of time. After the limit has passed the
        // recorder is closed, so a failure that comes late adds no second line.
        if (const auto failure = runIn(checks, folder))
            checks.check(ranToTheEnd, false, failure->message());
    });
    // After a run was given up this prints nothing, because abandon() has already printed the
    // summary and closed the recorder.
    checks.summary();
    checks.close();
    // Must come after within(), which waits for the work even past the limit; otherwise a job
    // could still be writing in here.
    QDir(folder).removeRecursively();
    return finished && checks.failures() == 0;
}

} // namespace Loopra::SelfTest
