#pragma once

#include "ToolKit/Jobs/MadeOutputs.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

namespace ToolKit {

// What a finished job made. Undo reverses it: with `moved` empty it moves
// `files` to the bin; otherwise it moves every file in `moved` back.
struct FileJobResult {
    QString summary;
    QString detail;
    QList<QUrl> files;           // in the order made
    QHash<QUrl, QUrl> moved;     // new place -> old place
    // What the job itself wrote of the items it made, as its writing steps
    // told it while it ran: the runner gathers it (MadeOutputs::Watch), and
    // undo takes back only an item that is still that.
    MadeOutputs written;

    FileJobResult() = default;
    FileJobResult(QString summary, QString detail, QList<QUrl> files, QHash<QUrl, QUrl> moved = {})
        : summary(std::move(summary)), detail(std::move(detail)), files(std::move(files)), moved(std::move(moved))
    {
    }

    // The moved map compares by its pairs, whatever order they went in.
    friend bool operator==(const FileJobResult&, const FileJobResult&) = default;
};

} // namespace ToolKit
