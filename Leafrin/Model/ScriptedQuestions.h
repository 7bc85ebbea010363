#pragma once

#include "Leafrin/Model/FileQuestions.h"

#include <QQueue>
#include <QStringList>

namespace Leafrin {

// Answers the workbench's file questions from queues filled beforehand and
// writes down every question asked, so tests and pictures never open a
// dialog. An empty queue answers as a cancel would.
class ScriptedQuestions : public FileQuestions {
public:
    struct SavePanel {
        QString name;
        std::optional<QString> folder;
    };
    struct FolderQuestion {
        std::optional<QUrl> start;
        QString message;
    };
    struct PasswordQuestion {
        QString fileName;
        bool retry = false;
    };

    QQueue<QList<QUrl>> files;
    QQueue<std::optional<QUrl>> saveAnswers;
    QQueue<bool> chooseAgainAnswers;
    QQueue<std::optional<QUrl>> folders;
    QQueue<std::optional<QUrl>> signaturePictures;
    QQueue<std::optional<QString>> passwords;

    QList<std::pair<bool, bool>> filesAsked;  // (multiple, images)
    QList<SavePanel> savePanels;
    QStringList refusedNames;                 // files named in "That would replace the original"
    QList<FolderQuestion> foldersAsked;
    int signaturePicturesAsked = 0;
    QList<PasswordQuestion> passwordsAsked;

    QList<QUrl> askForFiles(bool multiple, bool images) override;
    std::optional<QUrl> askForFolder(const std::optional<QUrl>& start, const QString& message) override;
    std::optional<QUrl> askForSignaturePicture() override;
    std::optional<QString> askForPassword(const QString& fileName, bool retry) override;

protected:
    std::optional<QUrl> showSavePanel(const QString& name, const std::optional<QString>& folder) override;
    bool askToChooseAgain(const QString& fileName) override;
};

} // namespace Leafrin
