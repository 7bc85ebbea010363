#include "Leafrin/Jobs/ImagesJob.h"

#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Document/PicturePage.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "Platform/Image/ImageLoad.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

namespace Leafrin {

using ToolKit::FileJobError;

ToolKit::FileJobResult ImagesJob::makePdf(const QList<QUrl>& files)
{
    QList<Platform::PdfDocument> pages;
    for (const QUrl& file : files) {
        auto page = loadImage(file);
        if ((!page || page->pageCount() < 1) && Platform::ImageLoad::tooLarge(file.toLocalFile()))
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" is too big: ")
                               + Platform::ImageLoad::limitText(file.toLocalFile()));
        if (!page || page->pageCount() < 1)
            throw FileJobError(JobFiles::name(file) + QStringLiteral(" won't open as a picture."));
        pages.append(*page);
    }
    const auto document = merge(pages);
    const int count = static_cast<int>(files.size());
    const QString name = JobFiles::base(files.first())
                         + (count == 1 ? QStringLiteral(".pdf") : QStringLiteral(" and more.pdf"));
    const auto written = writeFree(document, ToolKit::FileJobPlace::folder(files.first()), name);
    if (const auto* error = std::get_if<BenchError>(&written))
        throw FileJobError(error->description());
    if (count == 1)
        return ToolKit::FileJobResult(QStringLiteral("Picture \u2192 PDF"), QStringLiteral("One page, ready to send"),
                                      {std::get<QUrl>(written)});
    return ToolKit::FileJobResult(QStringLiteral("%1 pictures \u2192 1 PDF").arg(count),
                                  QStringLiteral("%1 pages, in the order you dropped them").arg(count),
                                  {std::get<QUrl>(written)});
}

} // namespace Leafrin
