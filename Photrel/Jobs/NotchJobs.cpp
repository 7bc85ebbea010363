#include "Photrel/Jobs/NotchJobs.h"

#include "Photrel/Jobs/CutOut.h"
#include "Photrel/Jobs/JobTexts.h"
#include "Photrel/Jobs/ScratchJobs.h"
#include "Photrel/Jobs/Shrink.h"
#include "Platform/Image/ImageLoad.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFileInfo>

namespace Photrel {
namespace {

using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

const QString kNothingToWorkOn = QStringLiteral("There's nothing to work on.");
const QString kCantDoThat = QStringLiteral("Photrel can't do that.");
const QString kSizeFamily = QStringLiteral("Make it under");
const QString kResizeFamily = QStringLiteral("Resize");

QList<QUrl> without(const QList<QUrl>& files, const QStringList& extensions)
{
    QList<QUrl> kept;
    for (const QUrl& file : files) {
        if (!extensions.contains(FileJobPlace::extension(file)))
            kept.append(file);
    }
    return kept;
}

// A whole number of pixels, at least 1: digits only, no sign or spaces.
std::optional<qint64> pixelCount(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 value = text.toLongLong();
    if (value < 1)
        return std::nullopt;
    return value;
}

FileJob job(const QString& id, const QString& title, const QString& symbol,
            std::optional<QString> family = std::nullopt, std::optional<QString> option = std::nullopt,
            bool preferred = false)
{
    return FileJob(id, title, symbol, false, std::move(family), std::move(option), preferred);
}

} // namespace

const QList<NotchJobs::SizeTarget>& NotchJobs::sizeTargets()
{
    static const QList<SizeTarget> targets = {
        {QStringLiteral("fit-50kb"), QStringLiteral("50 KB"), 50000},
        {QStringLiteral("fit-200kb"), QStringLiteral("200 KB"), 200000},
        {QStringLiteral("fit-1mb"), QStringLiteral("1 MB"), 1000000},
    };
    return targets;
}

const QList<int>& NotchJobs::resizeSizes()
{
    static const QList<int> sizes = {2000, 1280, 640};
    return sizes;
}

QList<FileJob> NotchJobs::offer(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return {};
    for (const QUrl& file : files) {
        if (!FileJobPlace::conforms(file, QStringLiteral("public.image")))
            return {};
    }
    const QSet<QString> extensions = FileJobPlace::extensions(files);
    const bool one = files.size() == 1;

    QList<FileJob> jobs;
    jobs.append(job(QStringLiteral("shrink"), one ? QStringLiteral("Shrink it") : QStringLiteral("Shrink them"),
                    QStringLiteral("arrow.down.right.and.arrow.up.left")));
    if (!(extensions - QSet<QString>{QStringLiteral("jpg"), QStringLiteral("jpeg")}).isEmpty())
        jobs.append(job(QStringLiteral("jpg"), one ? QStringLiteral("Make it a JPG") : QStringLiteral("Make them JPGs"),
                        QStringLiteral("photo")));
    if (!(extensions - QSet<QString>{QStringLiteral("png")}).isEmpty())
        jobs.append(job(QStringLiteral("png"), one ? QStringLiteral("Make it a PNG") : QStringLiteral("Make them PNGs"),
                        QStringLiteral("photo.on.rectangle")));
    for (const SizeTarget& target : sizeTargets())
        jobs.append(job(target.id, QStringLiteral("Under ") + target.label,
                        QStringLiteral("gauge.with.dots.needle.33percent"), kSizeFamily, target.label,
                        target.id == u"fit-200kb"));
    for (int size : resizeSizes()) {
        const QString n = QString::number(size);
        jobs.append(job(QStringLiteral("resize-") + n, QStringLiteral("Resize to ") + n + QStringLiteral(" px"),
                        QStringLiteral("arrow.up.left.and.arrow.down.right"), kResizeFamily, n + QStringLiteral(" px"),
                        size == 1280));
    }
    jobs.append(job(QStringLiteral("cutout"), QStringLiteral("Remove the background"),
                    QStringLiteral("person.crop.rectangle")));
    jobs.append(job(QStringLiteral("strip"), QStringLiteral("Remove location details"), QStringLiteral("location.slash")));
    return jobs;
}

FileJobResult NotchJobs::run(const QString& id, const QList<QUrl>& files)
{
    if (files.isEmpty())
        throw FileJobError(kNothingToWorkOn);

    // None of the outputs here holds more than one frame.
    for (const QUrl& file : files) {
        const auto header = Platform::ImageLoad::header(file.toLocalFile());
        if (header && header->pages > 1)
            throw FileJobError(JobTexts::failure(file, files, JobTexts::animation()));
    }

    if (id == u"shrink")
        return shrink(files);

    if (id == u"jpg" || id == u"png") {
        const bool toJpeg = id == u"jpg";
        const QList<QUrl> work = toJpeg ? without(files, {QStringLiteral("jpg"), QStringLiteral("jpeg")})
                                        : without(files, {QStringLiteral("png")});
        // Every file is already of that kind: nothing would be made.
        if (work.isEmpty())
            throw FileJobError(kNothingToWorkOn);
        const QList<QUrl> made = toJpeg ? toJPG(work, QString()) : toPNG(work, QString());
        return JobTexts::toFormat(toJpeg ? QStringLiteral("JPG") : QStringLiteral("PNG"), files, made);
    }

    if (id.startsWith(u"fit-")) {
        for (const SizeTarget& target : sizeTargets()) {
            if (target.id != id)
                continue;
            bool missed = false;
            const QList<QUrl> made = fit(files, QStringLiteral(" under ") + target.label, target.bytes, missed);
            return JobTexts::fit(target.label, missed, files, made);
        }
        throw FileJobError(kCantDoThat);
    }

    if (id.startsWith(u"resize-")) {
        const auto pixels = pixelCount(id.mid(7));
        if (!pixels)
            throw FileJobError(kCantDoThat);
        const QString n = QString::number(*pixels);
        const QList<QUrl> made = resize(files, u' ' + n + QStringLiteral("px"), *pixels);
        return JobTexts::resize(*pixels, files, made);
    }

    if (id == u"strip")
        return JobTexts::strip(files, strip(files, QStringLiteral(" clean")));

    if (id == u"cutout") {
        QList<QUrl> made;
        try {
            for (const QUrl& file : files)
                made.append(cutOut(file));
        } catch (const FileJobError& failure) {
            removeMade(made);
            throw FileJobError(JobTexts::failure(files[made.size()], files, failure.message()));
        }
        return JobTexts::cutout(files, made);
    }

    throw FileJobError(kCantDoThat);
}

} // namespace Photrel
