#include "Photrel/Jobs/CutOut.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Cutout/SubjectCutout.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImagePixels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace Photrel {
namespace {

using ToolKit::FileJobError;
using ToolKit::FileJobPlace;

const QString kWontOpen = QStringLiteral("That picture won't open.");
const QString kCouldNotLook = QStringLiteral("This computer couldn't look at that picture.");
const QString kNothingFound = QStringLiteral("I couldn't find anything to keep in that picture.");
const QString kNotMade = QStringLiteral("The cut-out couldn't be made.");
const QString kNotSaved = QStringLiteral("The cut-out couldn't be saved.");

// The words for a save that failed, with the reason the failing call gave.
FileJobError notSaved(int error)
{
    return FileJobError(error ? kNotSaved + u' ' + Platform::PlainReason::of(error) : kNotSaved);
}

QUrl save(const QByteArray& png, const QString& name, const QUrl& folder)
{
    // Noted in the journal of partial files before it is made, so a kill
    // before it gets its name leaves nothing beside the picture for good.
    const Platform::PartialFile partial(
        QDir(folder.toLocalFile())
            .filePath(QStringLiteral(".photrel-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                      + QStringLiteral(".tmp")));
    if (const int error = Platform::NoReplace::writeFile(partial.path(), png))
        throw notSaved(error);
    if (partial.withdrawn())
        throw FileJobError(kNotSaved);
    // Whatever was not published is removed with the partial.
    int error = 0;
    const auto placed = FileJobPlace::publish(partial.path(), name, folder, &error);
    if (!placed)
        throw notSaved(error);
    return *placed;
}

} // namespace

QUrl cutOut(const QUrl& file)
{
    const QString path = file.toLocalFile();
    // Too large to open, by its pixels or its file's size, or unreadable.
    const auto notLoaded = [&] {
        return FileJobError(Platform::ImageLoad::tooLarge(path) ? Platform::ImageLoad::tooLargeMessage(path) : kWontOpen);
    };
    const auto header = Platform::ImageLoad::header(path);
    if (!header)
        throw notLoaded();
    const auto upright = Platform::ImageLoad::upright(path, std::max(header->width, header->height));
    if (!upright)
        throw notLoaded();

    const auto srgb = Platform::ImagePixels::srgb8(*upright);
    const auto picture = srgb ? Platform::ImageBridge::toQImage(*srgb) : std::nullopt;
    if (!picture)
        throw FileJobError(kCouldNotLook);
    const Platform::SubjectMask found = Platform::SubjectCutout::mask(*picture);
    if (found.status == Platform::SubjectMask::Status::failed && !found.problem.isEmpty())
        throw FileJobError(kCouldNotLook.chopped(1) + QStringLiteral(": ") + found.problem);
    if (found.status == Platform::SubjectMask::Status::failed)
        throw FileJobError(kCouldNotLook);
    if (found.status == Platform::SubjectMask::Status::nothingFound)
        throw FileJobError(kNothingFound);

    const QImage cut = Platform::SubjectCutout::apply(*picture, found.mask);
    const auto cutPicture = cut.isNull() ? std::nullopt : Platform::ImageBridge::fromQImage(cut);
    if (!cutPicture)
        throw FileJobError(kNotMade);
    const auto png = Platform::ImageEncoder::encode(*cutPicture, Platform::ImageKind::png, 1.0);
    if (!png)
        throw FileJobError(kNotMade);

    const QString base = FileJobPlace::splitName(QFileInfo(path).fileName()).first;
    return save(*png, base + QStringLiteral(" cut out.png"), FileJobPlace::folder(file));
}

} // namespace Photrel
