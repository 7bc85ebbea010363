#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

namespace Catch {

// What stood on disk just before a job ran, so that undo can tell the files
// the job made from files it only named: a job's own input files, and files
// that were already there, are never moved to the bin.
class JobFootprint {
public:
    // Notes the inputs, the moment, and the names already present in every
    // folder where a job's output can land: beside each input, and the
    // user's Downloads (where output goes when it cannot go beside), Desktop
    // and Documents (where the shelf moves and copies items). Reads folders:
    // call it on the job's worker thread. The moment is now, by the clock
    // the system stamps files' times from.
    static JobFootprint take(const QList<QUrl>& inputs);
    // The same, with the moment given.
    static JobFootprint take(const QList<QUrl>& inputs, const QDateTime& started);

    // Whether the file is one the job made: not an input, not present in a
    // noted folder before the job, and (for a folder that was not noted) not
    // born before the job began.
    bool made(const QUrl& file) const;

    bool isEmpty() const { return m_started.isNull(); }

private:
    // Paths and names as the system's bytes, whatever their encoding.
    QSet<QByteArray> m_inputs;
    QHash<QByteArray, QSet<QByteArray>> m_before;  // folder -> names in it
    QDateTime m_started;
};

} // namespace Catch
