#pragma once

#include "ToolKit/Jobs/FileJob.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace Photrel {

// What the image converter offers when pictures are dropped at the notch,
// and the running of those jobs.
struct NotchJobs {
    // One entry of the size jobs' table.
    struct SizeTarget {
        QString id;
        QString label;
        qint64 bytes;
    };

    static const QList<SizeTarget>& sizeTargets();
    static const QList<int>& resizeSizes();

    // The jobs for the files, or none unless every file is a picture by its
    // name. Reads names only, never the pictures.
    static QList<ToolKit::FileJob> offer(const QList<QUrl>& files);

    // Runs one job on the files; blocking, for a worker thread. Throws
    // ToolKit::FileJobError with the text the user is shown. A job that fails
    // part-way leaves nothing behind; originals are never touched.
    static ToolKit::FileJobResult run(const QString& id, const QList<QUrl>& files);
};

} // namespace Photrel
