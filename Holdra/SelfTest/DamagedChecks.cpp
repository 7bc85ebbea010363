/*
 * Writes damaged item lists over a working shelf's list and reopens the store to see what it makes
 * of them. Two outcomes are told apart: a list that is unreadable as a whole gives an empty shelf
 * with foundUnreadable() set, while a readable list with some bad entries keeps the good ones and
 * leaves the flag clear. Each round goes through writeList() and then reopen(), because the list
 * is read when a store opens.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/FileBookmark.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace Holdra::SelfTest {
namespace {

// Replaces the whole list: truncating leaves no tail of a longer earlier one. The file is closed
// on return, so a store reopened next reads all the bytes.
void writeList(const QString& shelf, const QByteArray& bytes)
{
    QDir().mkpath(shelf);
    QFile file(shelf + QStringLiteral("/items.json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray entry(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// Failure detail for the filled-in entry: it shows the fields that check looks at, with the
// bookmark given by its size.
QString describedItem(const std::optional<ShelfItem>& item)
{
    if (!item)
        return QStringLiteral("nil");
    return QStringLiteral("Optional(") + item->name + QStringLiteral(", missing ") +
           (item->missing ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", kept ") +
           (item->kept ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", bookmark ") +
           QString::number(item->bookmark.size()) + QStringLiteral(" bytes)");
}

} // namespace

// A list that cannot be read opens an empty shelf that says so; the damaged
// file is set aside, nothing of the shelf's own is tidied on its strength and
// the shelf works again; a list with bad entries keeps the good ones.
void damaged(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("corrupt"));
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("r"));
    rig.store->addFiles({report});
    rig.store->addText(QStringLiteral("A snippet"));
    // Both are taken while the list is still good: the kept files as the measure for the tidying
    // check, the saved bytes to be cut in half later.
    const QStringList kept = rig.keptFiles();
    const QByteArray saved = readBytes(rig.shelf + QStringLiteral("/items.json")).value_or(QByteArray());

    const QByteArray notJson("{{ this is not json");
    writeList(rig.shelf, notJson);
    rig.store = rig.reopen();
    // Emptiness alone would look like a new shelf, so the flag has to be set as well.
    checks.check(QStringLiteral("corrupt list: the shelf opens, empty, and says so"),
                 rig.store->items().isEmpty() && rig.store->foundUnreadable());
    checks.expectBytes(QStringLiteral("corrupt list: the unreadable file is put aside, not written over"),
                       readBytes(rig.shelf + QStringLiteral("/items-unreadable.json")), notJson);
    // A starting shelf tidies away files of its own that no item refers to. After an unreadable
    // list no item refers to the snippet's file, yet it must survive.
    checks.expect(QStringLiteral("corrupt list: the shelf's own files are not tidied away on the strength of it"),
                  rig.keptFiles(), kept);
    checks.expect(QStringLiteral("corrupt list: the user's file is untouched"), readText(report.toLocalFile()),
                  std::optional<QString>(QStringLiteral("r")));
    // Adding an item and reopening shows that a good list has replaced the bad one: the report
    // alone is back, and the flag is clear again.
    rig.store->addFiles({report});
    rig.store = rig.reopen();
    checks.check(QStringLiteral("corrupt list: the shelf works again afterwards"),
                 rig.names() == QStringList{QStringLiteral("Report.pdf")} && !rig.store->foundUnreadable());

    // Some of these aren't JSON at all; others are valid JSON of the wrong form, a number where
    // the items belong or an array at the top. The noise is given its length of 5 because it holds
    // a zero byte, at which the constructor would otherwise stop after one byte.
    const std::pair<QString, QByteArray> damages[] = {
        {QStringLiteral("an empty file"), QByteArray()},
        {QStringLiteral("half a file"), saved.left(saved.size() / 2)},
        {QStringLiteral("the wrong shape"), QByteArray(R"({"version": 1, "items": 5})")},
        {QStringLiteral("a bare list"), QByteArray("[]")},
        {QStringLiteral("binary noise"), QByteArray("\xff\x00\xfe\x12\x80", 5)},
    };
    for (const auto& [label, bytes] : damages) {
        writeList(rig.shelf, bytes);
        rig.store = rig.reopen();
        checks.check(QStringLiteral("corrupt list (") + label + QStringLiteral("): opens empty without crashing"),
                     rig.store->items().isEmpty() && rig.store->foundUnreadable());
    }

    const QUrl other = rig.file(QStringLiteral("Other.txt"), QStringLiteral("contents"));
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // A bookmark is raw bytes, which JSON can't hold, hence the Base64 text. It is made from the
    // real report so that the first entry is complete.
    const QString bookmark =
        QString::fromLatin1(FileBookmark::make(report.toLocalFile()).value_or(QByteArray()).toBase64());
    const auto idOf = [](const QUuid& id) { return ShelfItem::idText(id); };
    // Of ten entries two should survive, the first and the one with id b. The others have an id
    // that can't be parsed, an unknown kind, no usable path, no object at all or, in the last one,
    // an id already taken.
    const QByteArrayList entries{
        entry({{"id", idOf(a)}, {"kind", "file"}, {"name", "Report.pdf"}, {"detail", "PDF document"},
               {"bookmark", bookmark}, {"path", report.toLocalFile()}, {"kept", false}, {"fingerprint", ""}}),
        entry({{"id", "not-an-id"}, {"kind", "file"}, {"path", "/tmp/x"}}),
        entry({{"id", idOf(QUuid::createUuid())}, {"kind", "hologram"}, {"path", "/tmp/x"}}),
        entry({{"id", idOf(QUuid::createUuid())}, {"kind", "file"}}),
        entry({{"id", idOf(QUuid::createUuid())}, {"kind", "file"}, {"path", ""}}),
        "7",
        "\"text\"",
        "null",
        entry({{"id", idOf(b)}, {"kind", "file"}, {"path", other.toLocalFile()}}),
        entry({{"id", idOf(a)}, {"kind", "file"}, {"path", other.toLocalFile()}}),
    };
    // The list is joined as text, since the bare 7, string and null among the entries are not
    // objects.
    writeList(rig.shelf, QByteArray(R"({"version": 1, "items": [)") + entries.join(", ") + "]}");
    rig.store = rig.reopen();
    checks.expect(QStringLiteral("a list with bad entries keeps the good ones, in order"), idsOf(rig.store->items()),
                  QStringList{idOf(a), idOf(b)});
    checks.check(QStringLiteral("…and doesn't count as unreadable"), !rig.store->foundUnreadable());
    // This entry gave no name, bookmark or kept flag: the name must come out as Other.txt, and a
    // bookmark must have been made.
    const std::optional<ShelfItem> filled = rig.store->item(b);
    checks.check(QStringLiteral("an entry with only an id, a kind and a path is filled in from the file"),
                 filled && filled->name == u"Other.txt" && !filled->missing && !filled->kept &&
                     !filled->bookmark.isEmpty(),
                 [&] { return describedItem(filled); });
    // Two entries claim id a, one for the report and a later one for Other.txt. That a still leads
    // to the report shows that the first wins.
    checks.check(QStringLiteral("…and both still point at the right files"),
                 same(rig.store->url(a), report) && same(rig.store->url(b), other));
}

} // namespace Holdra::SelfTest
