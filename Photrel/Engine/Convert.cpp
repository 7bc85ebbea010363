#include "Photrel/Engine/Convert.h"

#include "Photrel/Engine/NameReserver.h"
#include "Photrel/Engine/Render.h"
#include "Photrel/Engine/SizeSearch.h"
#include "Photrel/Engine/StopFlag.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace Photrel {
namespace {

using Platform::ImageLoad;
using vips::VImage;

// Claims can collide with files that other programs create meanwhile; give
// up after this many fresh names.
constexpr int kPlacingTries = 64;

struct Encoded {
    QByteArray bytes;
    int width = 0;
    int height = 0;
    std::optional<qint64> missedLimit;
};

Outcome<Encoded> encodeOnce(const VImage& picture, const ConvertSettings& settings)
{
    if (const auto limit = settings.limitBytes()) {
        auto fitted = encodeWithin(picture, *limit, settings);
        if (!fitted)
            return fitted.error();
        return Encoded{fitted->bytes, fitted->picture.width(), fitted->picture.height(),
                       fitted->fits ? std::nullopt : std::optional<qint64>(*limit)};
    }
    auto bytes = encode(picture, settings);
    if (!bytes)
        return bytes.error();
    return Encoded{*bytes, picture.width(), picture.height(), std::nullopt};
}

Outcome<Encoded> encodePicture(const VImage& picture, const ConvertSettings& settings)
{
    auto first = encodeOnce(picture, settings);
    if (first || first.error().kind != ConvertError::Kind::encodeFailed)
        return first;
    // Some encoders refuse unusual colour spaces or depths; try once more in plain 8-bit sRGB.
    auto redrawn = redrawInSrgb(picture, settings);
    if (!redrawn)
        return redrawn.error();
    return encodeOnce(*redrawn, settings);
}

QString reason(int error) { return Platform::PlainReason::of(error); }

// A hidden temporary name in the folder.
QString temporaryPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".photrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                 + QStringLiteral(".tmp"));
}

// Writes the bytes at a temporary path where nothing is yet; gives the path.
Outcome<QString> writeTemporary(const QByteArray& bytes, const QString& path)
{
    if (const int error = Platform::NoReplace::writeFile(path, bytes))
        return ConvertError::cannotSave(reason(error));
    return path;
}

// Puts a finished temporary file in place under a claimed name: never over
// another file, except over `lastOutput`, which is meant to be replaced.
Outcome<QUrl> place(const QString& temporary, const QString& base, const QString& extension, const QUrl& folder,
                    NameReserver& reserver, const std::optional<QUrl>& lastOutput, const std::optional<QUrl>& source)
{
    const QString last = lastOutput ? QDir::cleanPath(lastOutput->toLocalFile()) : QString();
    for (int attempt = 0; attempt < kPlacingTries; ++attempt) {
        const QUrl claimed = reserver.claim(base, extension, folder, lastOutput, source);
        const QString target = claimed.toLocalFile();
        if (!last.isEmpty() && QDir::cleanPath(target) == last && QFileInfo::exists(target)) {
            const QByteArray from = QFile::encodeName(temporary);
            const QByteArray to = QFile::encodeName(target);
            if (std::rename(from.constData(), to.constData()) == 0)
                return claimed;
            return ConvertError::cannotSave(reason(errno));
        }
        if (Platform::NoReplace::rename(temporary, target))
            return claimed;
        const int error = errno;
        if (error != EEXIST)
            return ConvertError::cannotSave(reason(error));
    }
    return ConvertError::cannotSave(reason(EEXIST));
}

Outcome<QUrl> writeInto(const QByteArray& bytes, const QUrl& folder, const QString& base, const QString& extension,
                        NameReserver& reserver, const std::optional<QUrl>& lastOutput, const QUrl& source)
{
    const QString folderPath = folder.toLocalFile();
    std::error_code made;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folderPath).toStdString()), made);
    if (made)
        return ConvertError::cannotSave(reason(made.value()));
    // Noted as a partial while it lies beside the user's files, so a kill
    // in the middle cannot leave it there for good.
    const Platform::PartialFile partial(temporaryPath(folderPath));
    auto temporary = writeTemporary(bytes, partial.path());
    if (!temporary)
        return temporary.error();
    auto placed = place(*temporary, base, extension, folder, reserver, lastOutput, source);
    if (!placed)
        QFile::remove(*temporary);
    return placed;
}

Outcome<QUrl> replaceOriginal(const QByteArray& bytes, const QUrl& source, const QString& base,
                              const QString& extension, NameReserver& reserver, const TrashAction& trash)
{
    const QString sourcePath = QDir::cleanPath(source.toLocalFile());
    const QString folderPath = QFileInfo(sourcePath).absolutePath();
    const QUrl folder = ToolKit::FileJobPlace::folderUrl(folderPath);
    const Platform::PartialFile partial(temporaryPath(folderPath));
    auto temporary = writeTemporary(bytes, partial.path());
    if (!temporary)
        return temporary.error();

    const QString sameName = QDir(folderPath).filePath(extension.isEmpty() ? base : base + u'.' + extension);
    if (QDir::cleanPath(sameName) != sourcePath) {
        // A new name: put the new file in place first, then send the
        // original away, so a failure leaves the original where it was.
        auto placed = place(*temporary, base, extension, folder, reserver, std::nullopt, std::nullopt);
        if (!placed) {
            QFile::remove(*temporary);
            return placed.error();
        }
        if (!trash(source)) {
            QFile::remove(placed->toLocalFile());
            return ConvertError::cannotTrash();
        }
        return placed;
    }

    // The new file takes the original's own name: the original makes room
    // first and comes back from the bin if the new file cannot be put there.
    const auto trashed = trash(source);
    if (!trashed) {
        QFile::remove(*temporary);
        return ConvertError::cannotTrash();
    }
    auto placed = place(*temporary, base, extension, folder, reserver, std::nullopt, std::nullopt);
    if (placed)
        return placed;
    if (Platform::Trash::restore(*trashed, sourcePath)) {
        QFile::remove(*temporary);
        return placed.error();
    }
    return ConvertError::savedAfterTrashFailed(placed.error().detail);
}

} // namespace

std::optional<QString> moveToTrash(const QUrl& file) { return Platform::Trash::move(file.toLocalFile()); }

Outcome<ConversionResult> convert(const QUrl& source, const ConvertSettings& settings, NameReserver& reserver,
                                  const std::optional<QUrl>& lastOutput, const TrashAction& trash,
                                  const StopFlag* stop)
{
    // A stop counts only before a conversion begins: once begun, it runs to
    // its end and writes its file, so a stopped batch leaves whole results.
    if (stop && stop->stopped())
        return ConvertError::stopped();
    // A picture encoded once streams from the file into the encoder; the
    // size search encodes it many times and needs it whole.
    const bool once = !settings.limitBytes();
    auto rendered = render(source, settings, once ? ImageLoad::Access::streamed : ImageLoad::Access::whole);
    if (!rendered)
        return rendered.error();
    auto encoded = encodePicture(*rendered, settings);
    if (!encoded && once) {
        // A streamed picture reads only once: a failed encode starts again
        // from a whole read, which answers as it always has.
        rendered = render(source, settings, ImageLoad::Access::whole);
        if (!rendered)
            return rendered.error();
        encoded = encodePicture(*rendered, settings);
    }
    if (!encoded)
        return encoded.error();

    const QString base = ToolKit::FileJobPlace::splitName(QFileInfo(source.toLocalFile()).fileName()).first;
    const QString extension = OutputFormats::fileExtension(settings.format);

    Outcome<QUrl> written = ConvertError::unreadable();
    switch (settings.destination) {
    case Destination::replace:
        written = replaceOriginal(encoded->bytes, source, base, extension, reserver, trash ? trash : TrashAction(moveToTrash));
        break;
    case Destination::folder:
        if (!settings.outputFolder)
            return ConvertError::noOutputFolder();
        written = writeInto(encoded->bytes, *settings.outputFolder, base, extension, reserver, lastOutput, source);
        break;
    case Destination::subfolder: {
        const QString parent = QFileInfo(QDir::cleanPath(source.toLocalFile())).absolutePath();
        const QUrl folder = ToolKit::FileJobPlace::folderUrl(QDir(parent).filePath(QStringLiteral("Converted")));
        written = writeInto(encoded->bytes, folder, base, extension, reserver, lastOutput, source);
        break;
    }
    }
    if (!written)
        return written.error();

    ConversionResult result;
    result.outputURL = *written;
    result.bytes = encoded->bytes.size();
    result.pixelWidth = encoded->width;
    result.pixelHeight = encoded->height;
    result.missedLimit = encoded->missedLimit;
    return result;
}

} // namespace Photrel
