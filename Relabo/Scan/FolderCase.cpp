#include "Relabo/Scan/FolderCase.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Relabo {
namespace {

enum class Lookup { found, missing, unknown };

Lookup lookUp(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return Lookup::found;
    return errno == ENOENT ? Lookup::missing : Lookup::unknown;
}

QString join(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString FolderCase::otherCapitals(const QString& name)
{
    QString other = name;
    bool changed = false;
    for (QChar& c : other) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z') {
            c = QChar(char16_t(u - u'a' + u'A'));
            changed = true;
        } else if (u >= u'A' && u <= u'Z') {
            c = QChar(char16_t(u - u'A' + u'a'));
            changed = true;
        }
    }
    return changed ? other : QString();
}

std::optional<bool> FolderCase::ignoresCase(const QString& folder)
{
    return ignoresCase(folder, FileSystemFacts::of(folder));
}

std::optional<bool> FolderCase::ignoresCase(const QString& folder, const FileSystemFacts& facts)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return std::nullopt;
    if (const std::optional<bool> told = facts.ignoresCase())
        return told;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const QSet<QString> listed(entries.cbegin(), entries.cend());
    for (const QString& name : entries) {
        const QString other = otherCapitals(name);
        if (other.isEmpty())
            continue;
        // Both spellings listed side by side: capitals count here.
        if (listed.contains(other))
            return false;
        switch (lookUp(join(folder, other))) {
        case Lookup::found:
            return true;
        case Lookup::missing:
            return false;
        case Lookup::unknown:
            break;
        }
    }
    // Nothing listed tells: a probe of our own, in lower case, looked up in capitals.
    const QString probe =
        QStringLiteral(".relabo-case-") + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    const QByteArray probePath = QFile::encodeName(join(folder, probe));
    const int file = ::open(probePath.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0)
        return false;  // a folder we cannot write to: the usual Linux rule
    const auto remove = qScopeGuard([&] { ::unlink(probePath.constData()); });
    ::close(file);
    return lookUp(join(folder, otherCapitals(probe))) == Lookup::found;
}

QHash<QString, bool> FolderCase::rules(const QSet<QString>& folders)
{
    QHash<QString, bool> result;
    for (const QString& folder : folders) {
        if (const auto rule = ignoresCase(folder))
            result.insert(folder, *rule);
    }
    return result;
}

} // namespace Relabo
