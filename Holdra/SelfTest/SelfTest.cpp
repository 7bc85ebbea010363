/*
 * Runs the groups of checks one after another in a throw-away folder, and holds helpers for
 * comparing files, pictures and folders. The user's own shelf folder is listed before the first
 * group and again after the last, and the two lists must match line for line. The throw-away
 * folder is deleted in between, and its absence is a check too. The summary comes last so that it
 * counts both of these closing checks.
 */
#include "Holdra/SelfTest/SelfTest.h"

#include "Holdra/SelfTest/Checks.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Platform/Files/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>

#include <cstdio>
#include <sys/stat.h>

namespace Holdra::SelfTest {
namespace {

// Flushing after every line keeps what was already printed if a later check crashes the process,
// since piped output is otherwise held in a buffer.
void printLine(const QString& line)
{
    // The length is taken after the conversion: "×" or "…" is one character but several bytes in
    // UTF-8.
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// Size and modification time as one text. The nanoseconds are padded to nine digits, so 5 ns after
// second 100 reads "100.000000005" and not "100.5".
QString stamp(const QString& path)
{
    struct stat st {};
    // lstat describes a link itself and not its target, so a dangling link still gets a real
    // stamp. A path that can't be examined gets "? ?" and the listing goes on.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("? ?");
    return QString::number(qint64(st.st_size)) + u' ' + QString::number(qint64(st.st_mtim.tv_sec)) + u'.' +
           QStringLiteral("%1").arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

} // namespace

bool same(const std::optional<QUrl>& a, const std::optional<QUrl>& b)
{
    if (!a || !b || !a->isLocalFile() || !b->isLocalFile())
        return false;
    const QString first = QFileInfo(a->toLocalFile()).canonicalFilePath();
    const QString second = QFileInfo(b->toLocalFile()).canonicalFilePath();
    // canonicalFilePath is empty for a file that doesn't exist; without the first test two missing
    // files would count as the same one.
    return !first.isEmpty() && first == second;
}

QString pixelSize(const std::optional<QByteArray>& data)
{
    if (!data)
        return QStringLiteral("unreadable");
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid())
        return QStringLiteral("unreadable");
    return QString::number(size.width()) + QStringLiteral(" × ") + QString::number(size.height());
}

QString firstThree(const QStringList& texts) { return texts.mid(0, 3).join(QStringLiteral("; ")); }

QStringList listing(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return {QStringLiteral("(no folder)")};
    if (!info.isDir() || !info.isReadable())
        return {QStringLiteral("(unreadable folder)")};
    QStringList lines;
    // Hidden and system entries are included so that dot files and broken links show up as well.
    // Links to folders are not followed, so a link pointing back up can't make the walk endless.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        lines << QDir(folder).relativeFilePath(path) + u' ' + stamp(path);
    }
    // The iterator promises no order, and two listings are compared line by line, so they are
    // sorted first.
    lines.sort();
    return lines;
}

QStringList previewFolders(const QString& folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("Holdra-preview-*")},
                                               QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool run() { return run(printLine); }

bool run(const std::function<void(const QString& line)>& print)
{
    Checks checks(print);
    // A new id for each run keeps two runs at the same time out of each other's files.
    const QString folder = Platform::Paths::temporary() + QStringLiteral("/Holdra-selftest-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(folder);
    const QString users = ShelfStore::standardFolder();
    // Taken before any group runs; later, a change made by a group would be in both listings and
    // go unnoticed. Another program writing there during the run makes the comparison fail too.
    const QStringList before = listing(users);

    basics(checks, folder);
    duplicates(checks, folder);
    texts(checks, folder);
    images(checks, folder);
    links(checks, folder);
    mixed(checks, folder);
    bookmarks(checks, folder);
    removal(checks, folder);
    clear(checks, folder);
    dragOut(checks, folder);
    reopen(checks, folder);
    damaged(checks, folder);
    tidy(checks, folder);
    pictures(checks, folder);
    drops(checks);
    carried(checks, folder);
    screens(checks);
    watch(checks);
    select(checks);
    keys(checks);
    settings(checks);
    tool(checks);
    embed(checks);

    QDir(folder).removeRecursively();
    checks.check(QStringLiteral("nothing is left behind in the temporary folder"), !QFileInfo::exists(folder));
    const QStringList after = listing(users);
    checks.expect(QStringLiteral("the user's own shelf is exactly as it was before the test"), after, before);
    print(checks.summary());
    return checks.failures() == 0;
}

} // namespace Holdra::SelfTest
