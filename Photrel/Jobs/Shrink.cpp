#include "Photrel/Jobs/Shrink.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Jobs/JobSettings.h"
#include "Photrel/Jobs/JobTexts.h"
#include "Photrel/Jobs/ScratchJobs.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>

namespace Photrel {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

FileJobResult shrink(const QList<QUrl>& files)
{
    if (files.isEmpty())
        throw FileJobError(QStringLiteral("There's nothing to work on."));

    NameReserver reserver;
    qint64 before = 0;
    qint64 after = 0;
    QList<QUrl> made;
    for (const QUrl& file : files) {
        ConvertSettings settings = JobSettings::shrink(file);
        settings.outputFolder = FileJobPlace::folder(file);
        const auto converted = convert(file, settings, reserver);
        if (!converted) {
            removeMade(made);
            throw FileJobError(JobTexts::failure(file, files, converted.error().message()));
        }
        const qint64 original = FileJobPlace::size(file);
        if (double(converted->bytes) > 0.9 * double(original)) {
            QFile::remove(converted->outputURL.toLocalFile());
            before += original;
            after += original;
        } else {
            before += original;
            after += converted->bytes;
            made.append(converted->outputURL);
        }
    }

    if (made.isEmpty())
        return FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {});
    const QString detail = files.size() == 1 ? QStringLiteral("Looks the same, ready to send")
                                             : QString::number(made.size()) + QStringLiteral(" pictures, ready to send");
    return FileJobResult(FileJobPlace::size(before) + QStringLiteral(" \u2192 ") + FileJobPlace::size(after), detail,
                         made);
}

} // namespace Photrel
