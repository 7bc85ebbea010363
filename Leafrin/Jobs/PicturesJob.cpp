#include "Leafrin/Jobs/PicturesJob.h"

#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Document/PageRender.h"
#include "Leafrin/Jobs/JobFiles.h"
#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace Leafrin {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

ToolKit::FileJobResult PicturesJob::pagesToPictures(const QList<QUrl>& files)
{
    WrittenOutputs outputs;
    QList<QUrl> folders;
    int pictures = 0;
    for (const QUrl& file : files) {
        const auto reader = JobFiles::openForJob(file);
        const QUrl folder = FileJobPlace::folder(file);
        const QString base = JobFiles::base(file);
        // The pictures gather in a hidden folder that takes its real name
        // only when it is complete.
        const auto staging = JobFiles::temporaryFolder(folder.toLocalFile());
        // Each picture is noted as it is written, so undo takes back the
        // folder only while it holds these and nothing else.
        const Platform::OpenFolder stagingFolder = Platform::OpenFolder::path(QFile::encodeName(staging->path()));
        Platform::WrittenTree pages;
        const int count = std::min(reader.pageCount(), maxPages);
        const int width = static_cast<int>(QString::number(count).size());
        int written = 0;
        for (int number = 1; number <= count; ++number) {
            if (staging->withdrawn())  // the program is quitting
                throw FileJobError(QStringLiteral("Stopped before every page was drawn."));
            // One page at a time; each picture is gone before the next is drawn.
            const auto image = render(reader, number - 1, longestSide);
            if (!image)
                continue;
            const QString name = base + QStringLiteral(" page ")
                                 + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'))
                                 + QStringLiteral(".jpg");
            int error = 0;
            if (VipsBridge::saveJpeg(*image, QDir(staging->path()).filePath(name), jpegQuality, &error)) {
                ++written;
                struct stat saved {};
                if (::fstatat(stagingFolder.fd(), QFile::encodeName(name).constData(), &saved, AT_SYMLINK_NOFOLLOW) == 0)
                    pages.note(QFile::encodeName(name), saved);
            } else if (error != 0)  // the disk refused it: no folder of some of the pages
                throw FileJobError(QStringLiteral("\u201C%1\u201D could not be written. %2")
                                       .arg(name, Platform::PlainReason::of(error)));
        }
        if (written == 0)
            continue;  // the hidden folder goes with `staging`
        int error = 0;
        const auto published = FileJobPlace::publish(QFile::encodeName(staging->path()),
                                                     QFile::encodeName(base + QStringLiteral(" pages")), folder, pages,
                                                     &error);
        if (!published)
            throw FileJobError(BenchError::cannotWrite(base + QStringLiteral(" pages"), error).description());
        outputs.add(published->toLocalFile());
        folders.append(FileJobPlace::folderUrl(published->toLocalFile()));
        pictures += written;
    }
    if (pictures == 0)
        throw FileJobError(QStringLiteral("Those pages wouldn't draw."));
    outputs.keep();
    return ToolKit::FileJobResult(pictures == 1 ? QStringLiteral("1 page \u2192 1 picture")
                                                : QStringLiteral("%1 pages \u2192 %1 pictures").arg(pictures),
                                  QStringLiteral("JPGs in a folder beside the PDF"), folders);
}

} // namespace Leafrin
