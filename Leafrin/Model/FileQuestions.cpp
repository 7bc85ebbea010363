#include "Leafrin/Model/FileQuestions.h"

#include "Leafrin/LeafrinTool.h"

#include <QDir>
#include <QFileInfo>

namespace Leafrin {

namespace {

// The file's path with links followed and "." and ".." gone. A file that
// does not exist yet has no such path of its own: its folder's is used.
QString standardPath(const QUrl& url)
{
    const QFileInfo file(QDir::cleanPath(url.toLocalFile()));
    QString path = file.canonicalFilePath();
    if (path.isEmpty()) {
        const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
        path = (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
    }
    return QDir::cleanPath(path).normalized(QString::NormalizationForm_C);
}

} // namespace

bool FileQuestions::isOriginal(const QUrl& url, const QList<QUrl>& originals)
{
    if (originals.isEmpty() || !url.isLocalFile())
        return false;
    const QString path = standardPath(url);
    for (const QUrl& original : originals)
        if (original.isLocalFile() && standardPath(original) == path)
            return true;
    return false;
}

QString FileQuestions::replaceOriginalText(const QString& fileName)
{
    return LeafrinTool::info().name + QStringLiteral(" always saves a new file and leaves \u201C") + fileName +
           QStringLiteral("\u201D as it is. Choose a different name or folder.");
}

std::optional<QUrl> FileQuestions::askWhereToSave(const QString& name, const QList<QUrl>& originals)
{
    std::optional<QString> folder;
    if (!originals.isEmpty())
        folder = QFileInfo(originals.first().toLocalFile()).absolutePath();
    while (true) {
        const auto chosen = showSavePanel(name, folder);
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        if (!isOriginal(*chosen, originals))
            return chosen;
        if (!askToChooseAgain(QFileInfo(chosen->toLocalFile()).fileName()))
            return std::nullopt;
    }
}

} // namespace Leafrin
