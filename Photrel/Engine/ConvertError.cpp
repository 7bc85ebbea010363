#include "Photrel/Engine/ConvertError.h"

#include "Platform/Image/ImageLoad.h"

namespace Photrel {

QString ConvertError::message() const
{
    switch (kind) {
    case Kind::encodeFailed: return QStringLiteral("Couldn't write it as ") + detail + u'.';
    case Kind::cannotSave: return QStringLiteral("Couldn't save: ") + detail;
    case Kind::savedAfterTrashFailed:
        return QStringLiteral("The original is in the Trash, but the new file couldn't be saved: ") + detail;
    case Kind::unreadable: return QStringLiteral("Couldn't read this file as an image.");
    case Kind::noOutputFolder: return QStringLiteral("No output folder is chosen.");
    case Kind::cannotTrash: return QStringLiteral("Couldn't move the original to the Trash, so it was left as it is.");
    case Kind::stopped: return QStringLiteral("Stopped before it was converted.");
    case Kind::tooLarge: return QStringLiteral("That size is too large to make.");
    case Kind::pictureTooLarge: return detail.isEmpty() ? Platform::ImageLoad::tooLargeMessage() : detail;
    }
    return {};
}

ConvertError ConvertError::notLoaded(const QString& path)
{
    return Platform::ImageLoad::tooLarge(path) ? pictureTooLarge(Platform::ImageLoad::tooLargeMessage(path))
                                               : unreadable();
}

} // namespace Photrel
