#pragma once

#include <QString>

namespace Inkwen {

// Why a save did not happen, with the words the editor shows for it.
struct SaveError {
    enum class Kind { couldNotWrite, wouldReplaceOriginal, couldNotEncode };

    Kind kind = Kind::couldNotEncode;
    QString description;  // why, as a plain sentence, for couldNotWrite

    static SaveError couldNotWrite(const QString& description) { return {Kind::couldNotWrite, description}; }
    static SaveError wouldReplaceOriginal() { return {Kind::wouldReplaceOriginal, {}}; }
    static SaveError couldNotEncode() { return {Kind::couldNotEncode, {}}; }

    bool operator==(const SaveError&) const = default;
    QString message() const;
};

} // namespace Inkwen
