#pragma once

#include "Platform/Files/WrittenTree.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <optional>

namespace ToolKit {

// Where a job's output goes and under which name, and the small file
// questions the catcher and the tools ask about dropped files.
//
// The promise to the user: the original is never changed, and what a job
// makes goes right next to it under a name that is not taken; only when that
// is impossible (the original is a stand-in in the holding folder, or its
// folder cannot be written) does it go to Downloads.
struct FileJobPlace {
    // The holding folder for promised files ("ChipHolding"), inside a folder
    // private to this user. Worked out once; nothing creates it here.
    static QUrl holding();

    // The folder where output for this original goes, as a folder URL.
    static QUrl folder(const QUrl& beside);

    // The first name in the folder at which nothing exists: the name, then
    // "base 2.ext", "base 3.ext", ... Free at the moment of the test only:
    // writers that must not race another writer use claim() or publish().
    static QUrl unused(const QString& name, const QUrl& folder);
    // The same for a name as the system's bytes (one that is not UTF-8
    // keeps them, and so does the URL given).
    static QUrl unused(const QByteArray& name, const QUrl& folder);

    // Takes the first free name by creating an empty file there exclusively.
    // The caller writes into it (and removes it if the write fails). On
    // failure, error (when given) holds the system's error number, or 0 when
    // no free name was left.
    static std::optional<QUrl> claim(const QString& name, const QUrl& folder, int* error = nullptr);

    // Moves a finished file or folder (usually written under a temporary name
    // in the target folder) to the first free name, never replacing anything.
    // error as for claim(); errno holds the same when it fails. What was
    // published is told, as it stands once named, to the watch open on this
    // thread (MadeOutputs), so that undo takes back that and nothing else;
    // a folder published so is known by itself alone.
    static std::optional<QUrl> publish(const QString& finishedPath, const QString& name, const QUrl& folder,
                                       int* error = nullptr);
    static std::optional<QUrl> publish(const QByteArray& finishedPath, const QByteArray& name, const QUrl& folder,
                                       int* error = nullptr);
    // The same for a folder whose writer noted each entry it made in it
    // (`inside`, its paths below the folder): told with all of them.
    static std::optional<QUrl> publish(const QByteArray& finishedPath, const QByteArray& name, const QUrl& folder,
                                       const Platform::WrittenTree& inside, int* error = nullptr);

    // The file's extension in lower case; "" when it has none.
    static QString extension(const QUrl& file);
    // Lower-case extensions of the files; a file without one adds "".
    static QSet<QString> extensions(const QList<QUrl>& files);

    // A byte count for a person ("2.4 MB").
    static QString size(qint64 bytes);

    // Whether the file's extension names a type that conforms to the given
    // type ("public.image"). A folder URL (ending in "/") never conforms.
    static bool conforms(const QUrl& file, const QString& type);

    // True only for a real folder (a link to one is not).
    static bool isFolder(const QUrl& file);

    // The item's own size in bytes (a link's is its target's); 0 when it
    // cannot be read. Folders are not summed.
    static qint64 size(const QUrl& of);

    // Splits a file name into its base and extension by the path rules used
    // throughout: "archive.tar.gz" gives "archive.tar" and "gz"; a name whose
    // only point is its first character has no extension.
    static std::pair<QString, QString> splitName(const QString& name);

    // A folder URL (with its trailing slash) for a local path.
    static QUrl folderUrl(const QString& path);
};

} // namespace ToolKit
