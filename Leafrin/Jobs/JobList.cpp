#include "Leafrin/Jobs/JobList.h"

#include "Leafrin/Jobs/FitTarget.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <algorithm>

namespace Leafrin {
namespace {

bool all(const QList<QUrl>& files, const QString& type)
{
    return std::all_of(files.cbegin(), files.cend(),
                       [&](const QUrl& file) { return ToolKit::FileJobPlace::conforms(file, type); });
}

} // namespace

QList<ToolKit::FileJob> JobList::fileJobs(const QList<QUrl>& files)
{
    using ToolKit::FileJob;
    QList<FileJob> jobs;
    if (files.isEmpty())
        return jobs;
    const bool one = files.size() == 1;
    if (all(files, QStringLiteral("public.image"))) {
        jobs.append(FileJob(QStringLiteral("images"), one ? QStringLiteral("Make it a PDF") : QStringLiteral("Make one PDF"),
                            QStringLiteral("doc.richtext"), false, std::nullopt, std::nullopt, false));
        return jobs;
    }
    if (!all(files, QStringLiteral("com.adobe.pdf")))
        return jobs;
    if (files.size() >= 2)
        jobs.append(FileJob(QStringLiteral("merge"), QStringLiteral("Join them"), QStringLiteral("doc.on.doc"), false,
                            std::nullopt, std::nullopt, false));
    jobs.append(FileJob(QStringLiteral("shrink"), one ? QStringLiteral("Shrink it") : QStringLiteral("Shrink them"),
                        QStringLiteral("arrow.down.right.and.arrow.up.left"), false, std::nullopt, std::nullopt, false));
    for (const FitTarget& target : FitTarget::all()) {
        jobs.append(FileJob(target.id, QStringLiteral("Under ") + target.label,
                            QStringLiteral("gauge.with.dots.needle.33percent"), false, QStringLiteral("Make it under"),
                            target.label, target.id == u"fit-2mb"));
    }
    jobs.append(FileJob(QStringLiteral("pictures"), QStringLiteral("Pages to pictures"), QStringLiteral("photo.stack"),
                        false, std::nullopt, std::nullopt, false));
    if (one)
        jobs.append(FileJob(QStringLiteral("words"), QStringLiteral("Copy the words"),
                            QStringLiteral("doc.on.clipboard"), false, std::nullopt, std::nullopt, false));
    jobs.append(FileJob(QStringLiteral("open"), QStringLiteral("Sign or split"), QStringLiteral("signature"), true,
                        std::nullopt, std::nullopt, false));
    return jobs;
}

} // namespace Leafrin
