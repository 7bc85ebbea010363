#pragma once

#include "Leafrin/Compress/CandidateFile.h"
#include "Platform/Pdf/PdfReader.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace Platform {
class PartialFile;
}

namespace Leafrin {

// File steps the notch jobs share. Everything that fails throws
// ToolKit::FileJobError with the words the user sees.
struct JobFiles {
    // The file's full name ("Report.pdf").
    static QString name(const QUrl& file);
    // The name without its extension ("Report").
    static QString base(const QUrl& file);
    // The whole file; fails with the system's reason.
    static QByteArray read(const QUrl& file);
    // The file's local path once it is known to open for reading, for work
    // that reads it as it goes; fails as read() does.
    static QString openable(const QUrl& file);
    // The PDF opened for drawing and reading: fails with "<name> won't
    // open." or "<name> is locked with a password."; no password is asked.
    // Where PDFs cannot be drawn at all (the PDF module is missing), fails
    // with "<name> won't open: " and the reason.
    static Platform::PdfReader openForJob(const QUrl& file);
    // A new hidden folder in the given folder for output that is published
    // once it is complete, noted as a partial first: a kill before it is
    // published leaves it to the next start's sweep, and letting it go
    // removes it unless it was published. Fails with the system's reason.
    static std::unique_ptr<Platform::PartialFile> temporaryFolder(const QString& inFolder);
    // A compression's new document, written hidden in the folder, put onto
    // the disk and given the first free name there; fails with "“<name>”
    // could not be written." and the system's reason.
    static QUrl place(const CandidateFile& file, const QUrl& folder, const QString& name);
    // The failure of a document that could not be written under that name.
    static ToolKit::FileJobError cannotWrite(const QString& name, int error);
    // The failure of a job whose file another program changed while it read
    // it: what it made of it may be damaged, so none of it is kept.
    static ToolKit::FileJobError changedMeanwhile(const QUrl& file);
};

// What one job run has written so far. Unless the run finishes and keeps
// them, everything listed is removed again, so a job that fails part-way
// leaves nothing behind.
class WrittenOutputs {
public:
    WrittenOutputs() = default;
    WrittenOutputs(const WrittenOutputs&) = delete;
    WrittenOutputs& operator=(const WrittenOutputs&) = delete;
    ~WrittenOutputs();

    // A file or folder (temporary or published) that belongs to this run.
    void add(const QString& path);
    // A listed path has been renamed.
    void moved(const QString& from, const QString& to);
    // The run succeeded: nothing is removed.
    void keep() { m_kept = true; }

private:
    QList<QString> m_paths;
    bool m_kept = false;
};

} // namespace Leafrin
