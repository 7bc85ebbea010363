#pragma once

#include "Relabo/Scan/FileSystemFacts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

namespace Relabo {

// Whether a folder's file system takes names that differ only in capitals
// for one name (FAT, exFAT, NTFS, casefolded ext4 or f2fs folders) or tells
// them apart (the usual Linux rule). Read from the file system's type and
// the folder's case-folding attribute; where they do not tell, found out by
// looking up a listed name spelled with other capitals, and only where
// nothing listed can tell, by a hidden probe file of its own that is removed
// at once. Safe from any thread.
struct FolderCase {
    // None when the folder cannot be listed.
    static std::optional<bool> ignoresCase(const QString& folder);
    // The same, with the file system's facts as given.
    static std::optional<bool> ignoresCase(const QString& folder, const FileSystemFacts& facts);
    // The answer for each folder that can be listed.
    static QHash<QString, bool> rules(const QSet<QString>& folders);
    // The name with its ASCII letters in the other case; empty without any.
    // (Every caseless file system folds at least these the same way.)
    static QString otherCapitals(const QString& name);
};

} // namespace Relabo
