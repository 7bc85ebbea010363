#include "Leafrin/Model/ScriptedQuestions.h"

namespace Leafrin {

namespace {

template <typename T> T next(QQueue<T>& queue, T cancelled)
{
    return queue.isEmpty() ? cancelled : queue.dequeue();
}

} // namespace

QList<QUrl> ScriptedQuestions::askForFiles(bool multiple, bool images)
{
    filesAsked.append({multiple, images});
    QList<QUrl> chosen = next(files, QList<QUrl>());
    if (!multiple && chosen.size() > 1)
        chosen = {chosen.first()};
    return chosen;
}

std::optional<QUrl> ScriptedQuestions::askForFolder(const std::optional<QUrl>& start, const QString& message)
{
    foldersAsked.append({start, message});
    return next(folders, std::optional<QUrl>());
}

std::optional<QUrl> ScriptedQuestions::askForSignaturePicture()
{
    ++signaturePicturesAsked;
    return next(signaturePictures, std::optional<QUrl>());
}

std::optional<QString> ScriptedQuestions::askForPassword(const QString& fileName, bool retry)
{
    passwordsAsked.append({fileName, retry});
    return next(passwords, std::optional<QString>());
}

std::optional<QUrl> ScriptedQuestions::showSavePanel(const QString& name, const std::optional<QString>& folder)
{
    savePanels.append({name, folder});
    return next(saveAnswers, std::optional<QUrl>());
}

bool ScriptedQuestions::askToChooseAgain(const QString& fileName)
{
    refusedNames.append(fileName);
    return next(chooseAgainAnswers, false);
}

} // namespace Leafrin
