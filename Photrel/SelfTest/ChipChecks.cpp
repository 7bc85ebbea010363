/*
 * Tries out the picture jobs offered for dropped files, on pictures drawn and written for the
 * purpose into a scratch folder of the run's own. runChipChecks starts the body on a worker with a
 * time limit, turns exceptions and a missed limit into failed checks, then prints the total and
 * removes the folder. The body writes its pictures, notes their hashes, checks which jobs are
 * offered, runs the jobs and at the end compares the hashes. Results land beside the originals and
 * stay there, so later jobs meet the files of earlier ones.
 */
#include "Photrel/Jobs/NotchJobs.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/ChipLog.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Platform/Image/ImageLoad.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/SelfTestWait.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QUuid>

#include <limits>
#include <memory>

namespace Photrel::SelfTest {
namespace {

// The limit for the whole run, all jobs together.
constexpr auto kChipLimit = std::chrono::minutes(5);

// 3000 × 2000: a noisy gradient with a red disc 1000 pixels across in the middle.
QImage drawChipPhoto()
{
    // Four bytes a pixel in the order red, green, blue, filler, as the loop below writes them. The
    // image is null when its memory can't be had, which the caller tests.
    QImage image(3000, 2000, QImage::Format_RGBX8888);
    if (image.isNull())
        return image;
    // A fixed start, so the same noise is drawn in every run and file sizes can be compared
    // between runs.
    quint64 g = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 2000; ++i) {
        uchar* pixel = image.scanLine(i);
        for (int j = 0; j < 3000; ++j, pixel += 4) {
            g = g * 0x5851f42d4c957f2dULL + 0x14057b7ef767814fULL;
            // The top 5 of 64 bits: noise from 0 to 31.
            const int h = int(g >> 59);
            // Red grows from left to right. Halfway, j = 1500 gives 127 plus the noise; at the
            // right edge 254 + 31 = 285 wraps round to 29.
            pixel[0] = uchar((h + j * 255 / 3000) % 256);
            pixel[1] = uchar((h + i * 255 / 2000) % 256);
            // Stays between 140 and 171, since adding 256 keeps the sum positive before the
            // remainder is taken.
            pixel[2] = uchar((h - 116 + 256) % 256);
            // Qt requires the filler byte of this format to be 255.
            pixel[3] = 255;
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0.9f, 0.2f, 0.2f));
    // Square from (1000, 500) with side 1000, measured from the bottom left: the same rows from the top.
    painter.drawEllipse(QRectF(1000, 2000 - 500 - 1000, 1000, 1000));
    return image;
}

std::optional<QSize> chipPixelSize(const QUrl& file)
{
    const auto header = Platform::ImageLoad::header(file.toLocalFile());
    if (!header)
        return std::nullopt;
    return QSize(header->width, header->height);
}

// Gives an empty string when the file can't be read, so an original that was hashed at first and
// has since gone counts as changed.
QString chipHash(const QUrl& file)
{
    try {
        return fingerprint(file).hash;
    } catch (const ToolKit::FileJobError&) {
        return {};
    }
}

// With no result the size is the largest there is, so a check for “at most so many bytes” fails
// instead of passing on 0.
qint64 madeSize(const ToolKit::FileJobResult& result)
{
    return result.files.isEmpty() ? std::numeric_limits<qint64>::max() : ToolKit::FileJobPlace::size(result.files.first());
}

QStringList offeredIds(const QList<QUrl>& files)
{
    QStringList ids;
    for (const ToolKit::FileJob& job : PhotrelTool::fileJobs(files))
        ids.append(job.id);
    return ids;
}

// Runs on the worker thread. A FileJobError from a job other than the cut-out leaves this function
// and is logged by runChipChecks; the checks after it are then skipped.
void chipBody(const QString& scratch, ChipLog& log)
{
    const QImage photo = drawChipPhoto();
    if (photo.isNull()) {
        log.check(QStringLiteral("a test picture could be drawn"), false);
        return;
    }
    QList<PictureEntry> written;
    // Turns a failed write into false, so that a computer without a HEIC encoder can go on with
    // the other pictures.
    const auto writes = [&](const QString& name, const QString& type, const PictureProperties& properties) {
        try {
            writePicture(photo, name, type, properties, std::nullopt, scratch, written);
            return true;
        } catch (const ToolKit::FileJobError&) {
            return false;
        }
    };
    const bool holidayWritten = writes(QStringLiteral("Holiday.png"), QStringLiteral("public.png"), {});
    // Not tried when the first picture failed. The pair of coordinates gives this picture the
    // location that the strip checks need.
    const bool beachWritten =
        holidayWritten
        && writes(QStringLiteral("Beach.jpg"), QStringLiteral("public.jpeg"), {false, std::nullopt, std::nullopt, {{12.97, 77.59}}});
    log.check(QStringLiteral("test pictures were written"), holidayWritten && beachWritten);
    // Left out of the check above: failing here only selects the PNG branch further down.
    const bool heicWritten = writes(QStringLiteral("IMG_2041.heic"), QStringLiteral("public.heic"), {});

    QList<std::pair<QUrl, QString>> hashes;
    // Taken before the first job runs, for the comparison at the very end.
    for (const PictureEntry& entry : written)
        hashes.append({entry.url, chipHash(entry.url)});

    const auto file = [&](const QString& name) { return QUrl::fromLocalFile(QDir(scratch).filePath(name)); };
    const QUrl holiday = file(QStringLiteral("Holiday.png"));
    const QUrl beach = file(QStringLiteral("Beach.jpg"));
    const QUrl heic = file(QStringLiteral("IMG_2041.heic"));
    // No such file is written: the two PDF checks work from the path alone.
    const QUrl pdf = file(QStringLiteral("a.pdf"));

    const QStringList beachIds = offeredIds({beach});
    // Looks for png as well, since an empty list of offers would otherwise pass.
    log.check(QStringLiteral("a JPG isn't offered as a JPG"),
              beachIds.contains(QStringLiteral("png")) && !beachIds.contains(QStringLiteral("jpg")),
              ToolKit::ValueText::of(beachIds));
    log.check(QStringLiteral("a PNG isn't offered as a PNG"), !offeredIds({holiday}).contains(QStringLiteral("png")));
    const auto beachJobs = PhotrelTool::fileJobs({beach});
    log.check(QStringLiteral("three sizes a form might want"),
              std::count_if(beachJobs.begin(), beachJobs.end(),
                            [](const ToolKit::FileJob& job) { return job.family == QStringLiteral("Make it under"); })
                  == 3);
    log.check(QStringLiteral("nothing for a PDF"), PhotrelTool::fileJobs({pdf}).isEmpty());
    log.check(QStringLiteral("nothing for a mix of a picture and a PDF"), PhotrelTool::fileJobs({beach, pdf}).isEmpty());

    if (heicWritten) {
        const auto result = NotchJobs::run(QStringLiteral("jpg"), {heic});
        const std::optional<QUrl> made = result.files.isEmpty() ? std::nullopt : std::optional<QUrl>(result.files.first());
        // Tests that there is a result before reading its name. Both folders go through cleanPath,
        // so a difference in the way the path is written doesn't count.
        log.check(QStringLiteral("an iPhone photo becomes a JPG beside it"),
                  made && made->fileName() == u"IMG_2041.jpg"
                      && QDir::cleanPath(QFileInfo(made->toLocalFile()).absolutePath()) == QDir::cleanPath(scratch),
                  made ? made->toLocalFile() : QStringLiteral("nothing"));
        // An unreadable header gives no size, which never equals 3000 × 2000, so the check fails.
        log.check(QStringLiteral("the same size in pixels"), made && chipPixelSize(*made) == QSize(3000, 2000));
        log.check(QStringLiteral("it says what it did"), result.summary == u"HEIC → JPG", result.summary);
    } else {
        log.info(QStringLiteral("This computer can't write HEIC, so the HEIC to JPG check used a PNG"));
        const auto result = NotchJobs::run(QStringLiteral("jpg"), {holiday});
        log.check(QStringLiteral("a PNG becomes a JPG beside it"),
                  !result.files.isEmpty() && ToolKit::FileJobPlace::extension(result.files.first()) == u"jpg");
    }

    {
        const auto result = NotchJobs::run(QStringLiteral("png"), {beach});
        const QString name = result.files.isEmpty() ? QString() : result.files.first().fileName();
        log.check(QStringLiteral("a JPG becomes a PNG"), name == u"Beach.png", name);
    }
    {
        const auto result = NotchJobs::run(QStringLiteral("fit-200kb"), {holiday});
        const qint64 size = madeSize(result);
        // A KB is 1000 bytes here, not 1024: the limit is 200,000 and not 204,800.
        log.check(QStringLiteral("under 200 KB really is"), size <= 200'000, QString::number(size) + QStringLiteral(" bytes"));
        const QString name = result.files.isEmpty() ? QString() : result.files.first().fileName();
        log.check(QStringLiteral("and is named for it"), name == u"Holiday under 200 KB.jpg", name);
    }
    {
        // The same job on the same picture again. It relies on the block above having left its
        // file in the folder, which is what makes the “ 2” necessary.
        const auto result = NotchJobs::run(QStringLiteral("fit-200kb"), {holiday});
        const QString name = result.files.isEmpty() ? QString() : result.files.first().fileName();
        log.check(QStringLiteral("a second go never writes over the first"), name == u"Holiday under 200 KB 2.jpg", name);
    }
    {
        const auto result = NotchJobs::run(QStringLiteral("fit-50kb"), {beach});
        const qint64 size = madeSize(result);
        // Two ways to pass: the file is small enough, or the job says that it could go no smaller.
        // With no file at all only the message can pass it.
        log.check(QStringLiteral("under 50 KB really is, or says it's as small as it goes"),
                  size <= 50'000 || result.detail.contains(QStringLiteral("small as it goes")),
                  QString::number(size) + QStringLiteral(" bytes"));
    }
    {
        const auto result = NotchJobs::run(QStringLiteral("resize-640"), {beach});
        // Stays 0 when there is no result or its header can't be read, and then fails the check.
        int longer = 0;
        if (!result.files.isEmpty())
            if (const auto size = chipPixelSize(result.files.first()))
                longer = std::max(size->width(), size->height());
        log.check(QStringLiteral("resized to 640 pixels on its longest side"), longer == 640, QString::number(longer));
        log.check(QStringLiteral("a resized JPG stays a JPG"),
                  !result.files.isEmpty() && ToolKit::FileJobPlace::extension(result.files.first()) == u"jpg");
        // Checks the source first: if it had no location, the strip check below would pass without
        // anything having been removed.
        bool located = false;
        try {
            located = inspect(beach).hasGPS;
        } catch (const ToolKit::FileJobError&) {
        }
        log.check(QStringLiteral("the test photo knows where it was taken"), located);
    }
    {
        const auto result = NotchJobs::run(QStringLiteral("strip"), {beach});
        // Stays false unless there is exactly one result and it can be read, so a missing copy
        // doesn't pass for a clean one.
        bool clean = false;
        if (result.files.size() == 1) {
            try {
                clean = !inspect(result.files.first()).hasGPS;
            } catch (const ToolKit::FileJobError&) {
            }
        }
        log.check(QStringLiteral("the clean copy doesn't"), clean);
    }
    // Either ending is accepted, because a drawn disc may not count as a subject: a result must be
    // a PNG with an alpha channel, an error must say so in one of two phrases. One check is logged
    // on either path.
    try {
        const auto result = NotchJobs::run(QStringLiteral("cutout"), {beach});
        bool seeThrough = false;
        if (!result.files.isEmpty() && ToolKit::FileJobPlace::extension(result.files.first()) == u"png")
            if (const auto header = Platform::ImageLoad::header(result.files.first().toLocalFile()))
                seeThrough = header->hasAlpha;
        log.check(QStringLiteral("a cut-out is a see-through PNG"), seeThrough);
    } catch (const ToolKit::FileJobError& error) {
        const QString message = error.message();
        log.check(QStringLiteral("with nothing to keep, it says so plainly"),
                  message.contains(QStringLiteral("couldn't find")) || message.contains(QStringLiteral("couldn't look")),
                  message);
    }
    {
        const auto result = NotchJobs::run(QStringLiteral("resize-1280"), {beach, holiday});
        log.check(QStringLiteral("several pictures, one result each"),
                  result.files.size() == 2 && result.detail.startsWith(QStringLiteral("2 pictures")), result.detail);
        // Starts from the two writes, since the loop over an empty list of hashes would otherwise
        // report success. The HEIC original is compared too when it was written.
        bool unchanged = holidayWritten && beachWritten;
        for (const auto& [url, hash] : hashes)
            unchanged = unchanged && chipHash(url) == hash;
        log.check(QStringLiteral("no original was changed"), unchanged);
    }
}

} // namespace

// The usual run: the full body under the five-minute limit.
bool runChipChecks() { return runChipChecks(kChipLimit, &chipBody); }

// Takes the limit and the body from the caller, so the handling of time-outs and exceptions can be
// run with a body other than chipBody. Returns true when no check had failed by the time the count
// was read.
bool runChipChecks(std::chrono::milliseconds limit, const std::function<void(const QString&, ChipLog&)>& body)
{
    // A fresh UUID gives each run its own folder, so a worker left over from an earlier run can't
    // mix its files with this one's.
    const QString scratch = QDir(QDir::tempPath())
                                .filePath(QString::fromLatin1(chipScratchPrefix)
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    // Owned together with the worker: should the run outlast its limit, the
    // worker goes on alone with what it holds.
    auto log = std::make_shared<ChipLog>();
    // Everything is captured by value, the log as a shared pointer: references would dangle if the
    // worker outlived this call.
    const bool finished = ToolKit::SelfTestWait::within(limit, [scratch, log, body] {
        try {
            if (!QDir().mkpath(scratch))
                throw ToolKit::FileJobError(QStringLiteral("Couldn't make the folder ") + scratch);
            body(scratch, *log);
        } catch (const ToolKit::FileJobError& error) {
            // An exception counts as one failed check; the lines logged before it stand.
            log->check(QStringLiteral("the picture jobs ran to the end"), false, error.message());
        } catch (const std::exception& error) {
            log->check(QStringLiteral("the picture jobs ran to the end"), false, QString::fromUtf8(error.what()));
        }
    });
    if (!finished)
        log->check(QStringLiteral("the picture jobs ran to the end"), false,
                   QStringLiteral("still running when its time was up"));
    // Read once, so the message and the returned value agree even if a worker past its limit goes
    // on logging.
    const int failures = log->failures();
    CheckLog::print(failures == 0 ? QStringLiteral("All chip checks passed.")
                                  : QString::number(failures) + QStringLiteral(" chip check(s) FAILED."));
    // Done after failed runs too; the log lines are what remains of a run.
    QDir(scratch).removeRecursively();
    return failures == 0;
}

} // namespace Photrel::SelfTest
