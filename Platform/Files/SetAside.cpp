#include "Platform/Files/SetAside.h"

#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFileInfo>

namespace Platform {
namespace {

// Enough for any folder a person keeps; past it we stop rather than search on.
constexpr int kMostTries = 1000;

} // namespace

std::optional<QString> SetAside::move(const QString& path, const QString& wanted)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    QString stem = wanted;
    QString extension;
    const qsizetype dot = wanted.lastIndexOf(u'.');
    if (dot > 0) {
        stem = wanted.left(dot);
        extension = wanted.mid(dot);
    }
    for (int attempt = 1; attempt <= kMostTries; ++attempt) {
        const QString name = attempt == 1 ? wanted : QStringLiteral("%1 %2%3").arg(stem).arg(attempt).arg(extension);
        const QString target = folder.filePath(name);
        if (NoReplace::rename(path, target))
            return target;
        if (!QFileInfo(target).exists() && !QFileInfo(target).isSymLink())
            return std::nullopt;  // not a taken name: the file cannot move at all
    }
    return std::nullopt;
}

std::optional<QString> SetAside::damaged(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString base = name.endsWith(QStringLiteral(".json")) ? name.chopped(5) : name;
    return move(path, base + QStringLiteral(".damaged.json"));
}

} // namespace Platform
