#include "Leafrin/Jobs/JobDispatch.h"

#include "Leafrin/Jobs/FitJob.h"
#include "Leafrin/Jobs/FitTarget.h"
#include "Leafrin/Jobs/ImagesJob.h"
#include "Leafrin/Jobs/JoinJob.h"
#include "Leafrin/Jobs/PicturesJob.h"
#include "Leafrin/Jobs/ShrinkJob.h"
#include "Leafrin/Jobs/WordsJob.h"
#include "ToolKit/Jobs/FileJobError.h"

namespace Leafrin {

using ToolKit::FileJobError;

ToolKit::FileJobResult JobDispatch::runJob(const QString& id, const QList<QUrl>& files, Platform::Clipboard& clipboard)
{
    if (files.isEmpty())
        throw FileJobError(QStringLiteral("There's nothing to work on."));
    if (id == u"merge")
        return JoinJob::run(files);
    if (id == u"shrink")
        return ShrinkJob::run(files);
    if (id == u"images")
        return ImagesJob::makePdf(files);
    if (id == u"pictures")
        return PicturesJob::pagesToPictures(files);
    if (id == u"words")
        return WordsJob::copyWords(files.first(), clipboard);
    if (id.startsWith(QStringLiteral("fit-"))) {
        for (const FitTarget& target : FitTarget::all()) {
            if (target.id == id)
                return FitJob::fit(files, target.bytes, target.label);
        }
    }
    // "open" is run by the host, which opens the tool with the files.
    throw FileJobError(QStringLiteral("Leafrin can't do that."));
}

} // namespace Leafrin
