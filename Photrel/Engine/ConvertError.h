#pragma once

#include <QString>

namespace Photrel {

// Why a conversion failed, with the text the user is shown.
struct ConvertError {
    enum class Kind {
        encodeFailed,           // detail: the format's name
        cannotSave,             // detail: the file system's description
        savedAfterTrashFailed,  // detail: the file system's description
        unreadable,
        noOutputFolder,
        cannotTrash,
        stopped,                // the run was stopped before this picture was written
        tooLarge,               // the planned output has more pixels than a conversion may make
        pictureTooLarge,        // the picture is larger than any tool opens; detail: the message, when given
    };

    Kind kind = Kind::unreadable;
    QString detail;

    static ConvertError encodeFailed(const QString& formatName) { return {Kind::encodeFailed, formatName}; }
    static ConvertError cannotSave(const QString& description) { return {Kind::cannotSave, description}; }
    static ConvertError savedAfterTrashFailed(const QString& description)
    {
        return {Kind::savedAfterTrashFailed, description};
    }
    static ConvertError unreadable() { return {Kind::unreadable, {}}; }
    static ConvertError noOutputFolder() { return {Kind::noOutputFolder, {}}; }
    static ConvertError cannotTrash() { return {Kind::cannotTrash, {}}; }
    static ConvertError stopped() { return {Kind::stopped, {}}; }
    static ConvertError tooLarge() { return {Kind::tooLarge, {}}; }
    // Too many pixels, or with the message what else makes it too large.
    static ConvertError pictureTooLarge(const QString& message = {}) { return {Kind::pictureTooLarge, message}; }
    // A picture that would not load: too big when its header or its file's
    // size says so, otherwise unreadable.
    static ConvertError notLoaded(const QString& path);

    QString message() const;

    friend bool operator==(const ConvertError&, const ConvertError&) = default;
};

} // namespace Photrel
