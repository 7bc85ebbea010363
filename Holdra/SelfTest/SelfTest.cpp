#include "Holdra/SelfTest/SelfTest.h"

#include "Holdra/Shelf/ShelfStore.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace Holdra {
namespace {

void printLine(const QString& line)
{
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool SelfTest::run() { return run(printLine); }

bool SelfTest::run(const Print& print)
{
    int failures = 0;
    const auto check = [&](const QString& name, bool passed, const QString& detail = {}) {
        if (!passed)
            ++failures;
        QString text = (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) + QStringLiteral("  shelf: ") + name;
        if (!detail.isEmpty())
            text += QStringLiteral("  [") + detail + u']';
        print(text);
    };

    const QString root = QDir(Platform::Paths::temporary())
                             .filePath(QStringLiteral("Holdra-selftest-")
                                       + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString shelfFolder = QDir(root).filePath(QStringLiteral("Shelf"));
    const QString desk = QDir(root).filePath(QStringLiteral("Desk"));
    const QString report = QDir(desk).filePath(QStringLiteral("Report 2024.txt"));

    {
        ShelfStore fresh(shelfFolder, true);
        check(QStringLiteral("a new shelf is empty and writes nothing"),
              fresh.items().isEmpty() && !QFileInfo::exists(shelfFolder));
    }

    const bool wrote = writeFile(report, "Quarterly numbers");
    QUuid reportId;
    {
        ShelfStore store(shelfFolder, true);
        const QList<ShelfItem> added = store.addFiles({QUrl::fromLocalFile(report)});
        if (!added.isEmpty())
            reportId = added.first().id;
    }
    {
        ShelfStore again(shelfFolder, true);
        again.setUsualFolders({desk});
        const std::optional<ShelfItem> kept = again.item(reportId);
        check(QStringLiteral("a file put on the shelf is there after a restart"),
              wrote && kept && kept->path == report && kept->kind == ItemKind::file && !kept->missing);

        const QString renamed = QDir(desk).filePath(QStringLiteral("Report final.txt"));
        QFile::rename(report, renamed);
        again.refresh();
        const std::optional<ShelfItem> afterRename = again.item(reportId);
        check(QStringLiteral("a renamed file is found again"),
              afterRename && afterRename->path == renamed && afterRename->name == u"Report final.txt"
                  && !afterRename->missing);

        const QString elsewhere = QDir(desk).filePath(QStringLiteral("Archive/Old/Report final.txt"));
        QDir().mkpath(QFileInfo(elsewhere).path());
        QFile::rename(renamed, elsewhere);
        again.refresh();
        const std::optional<ShelfItem> afterMove = again.item(reportId);
        check(QStringLiteral("a file moved to another folder is found again"),
              afterMove && afterMove->path == elsewhere && !afterMove->missing,
              afterMove ? afterMove->path : QString());

        QFile::remove(elsewhere);
        again.refresh();
        const std::optional<ShelfItem> afterDelete = again.item(reportId);
        check(QStringLiteral("a deleted file shows as missing and stays on the shelf"),
              afterDelete && afterDelete->missing && afterDelete->subtitle() == u"Missing · was in Old");

        const std::optional<ShelfItem> first = again.addText(QStringLiteral("Ship the beta on Friday\nand tell everyone"));
        const std::optional<ShelfItem> second =
            again.addText(QStringLiteral("Ship the beta on Friday\nand tell everyone"));
        check(QStringLiteral("the same text dropped twice is one item"),
              first && second && first->id == second->id
                  && readFile(first->path) == "Ship the beta on Friday\nand tell everyone"
                  && first->name == u"Ship the beta on Friday.txt");

        if (first) {
            again.remove({first->id}, false);
            check(QStringLiteral("removing a kept snippet deletes its file and folder"),
                  !QFileInfo::exists(first->path) && !QFileInfo::exists(QFileInfo(first->path).path()));
        } else {
            check(QStringLiteral("removing a kept snippet deletes its file and folder"), false);
        }
    }

    const QByteArray damaged = "{\"items\": [ this is not JSON";
    writeFile(QDir(shelfFolder).filePath(QStringLiteral("items.json")), damaged);
    {
        ShelfStore damagedStore(shelfFolder, true);
        check(QStringLiteral("a damaged list is set aside and the shelf starts empty"),
              damagedStore.foundUnreadable() && damagedStore.items().isEmpty()
                  && readFile(QDir(shelfFolder).filePath(QStringLiteral("items-unreadable.json"))) == damaged);
    }

    print(failures == 0 ? QStringLiteral("All shelf checks passed.")
                        : QString::number(failures) + QStringLiteral(" shelf check(s) FAILED."));
    QDir(root).removeRecursively();
    return failures == 0;
}

} // namespace Holdra
