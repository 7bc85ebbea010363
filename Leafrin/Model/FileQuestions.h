#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace Leafrin {

// Every question the workbench asks about files: which files to open, where a
// new file goes, which folder takes a batch, which picture holds a signature
// and what a locked PDF's password is. Each call blocks until answered; a
// cancelled question answers nothing (or no files). The program asks with
// dialogs; tests answer from a script.
class FileQuestions {
public:
    virtual ~FileQuestions() = default;

    // PDFs, or PDFs and pictures; one file or several. No files when cancelled.
    virtual QList<QUrl> askForFiles(bool multiple, bool images) = 0;
    // One folder, offered in the folder of the start file when there is one;
    // the message says what it is for.
    virtual std::optional<QUrl> askForFolder(const std::optional<QUrl>& start, const QString& message) = 0;
    // One picture of the user's signature.
    virtual std::optional<QUrl> askForSignaturePicture() = 0;
    // The password of a locked file; an empty answer is an answer. The retry
    // form says the last password did not work.
    virtual std::optional<QString> askForPassword(const QString& fileName, bool retry) = 0;

    // Where a new PDF goes, never onto one of the originals: choosing one
    // explains why not and offers to choose again, as often as the user
    // likes. Other existing files are the save panel's own question.
    std::optional<QUrl> askWhereToSave(const QString& name, const QList<QUrl>& originals);

    // Whether the file is one of the originals once links are followed and
    // "." and ".." are gone; accented letters compare in one form. Paths that
    // differ only in letter case are different files.
    static bool isOriginal(const QUrl& url, const QList<QUrl>& originals);

    // The alert's informative text for a refused destination.
    static QString replaceOriginalText(const QString& fileName);

protected:
    // One save panel for a PDF: the suggested name in the start folder (none:
    // the panel's own). The chosen file, or none when cancelled.
    virtual std::optional<QUrl> showSavePanel(const QString& name, const std::optional<QString>& folder) = 0;
    // "That would replace the original": true for "Choose Again", false for
    // "Cancel".
    virtual bool askToChooseAgain(const QString& fileName) = 0;
};

} // namespace Leafrin
