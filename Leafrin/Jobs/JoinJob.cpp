#include "Leafrin/Jobs/JoinJob.h"

#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Platform/Files/RegularFile.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>

namespace Leafrin {

using ToolKit::FileJobError;

ToolKit::FileJobResult JoinJob::run(const QList<QUrl>& files)
{
    const QUrl folder = ToolKit::FileJobPlace::folder(files.first());
    QList<Platform::PdfDocument> documents;
    for (const QUrl& file : files) {
        const QByteArray bytes = Platform::RegularFile::read(file.toLocalFile()).value_or(QByteArray());
        auto document = Platform::PdfDocument::open(bytes);
        if (!document.isOpen())
            throw FileJobError(QStringLiteral("One of those PDFs is locked or won't open."));
        documents.append(document);
    }
    const auto joined = merge(documents);
    const auto written = writeFree(joined, folder, JobFiles::base(files.first()) + QStringLiteral(" joined.pdf"));
    if (const auto* error = std::get_if<BenchError>(&written))
        throw FileJobError(error->description());
    return ToolKit::FileJobResult(QStringLiteral("%1 PDFs \u2192 1 PDF").arg(files.size()),
                                  QStringLiteral("%1 pages, in the order you dropped them").arg(joined.pageCount()),
                                  {std::get<QUrl>(written)});
}

} // namespace Leafrin
