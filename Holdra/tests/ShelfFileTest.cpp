#include "Holdra/Shelf/ShelfFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using Holdra::ItemKind;
using Holdra::ShelfFile;
using Holdra::ShelfItem;

namespace {

const char* const kFirstId = "0B8C4E1A-5F3D-4C2B-9A7E-1D2C3B4A5F60";
const char* const kSecondId = "7E6D5C4B-3A29-4817-8F6E-5D4C3B2A1908";

QJsonObject goodEntry(const char* id, const char* path)
{
    return QJsonObject{
        {"id", id}, {"kind", "file"}, {"path", path}, {"name", "Report.pdf"}, {"detail", "PDF document"},
        {"bookmark", "AAEC"}, {"kept", false}, {"fingerprint", ""},
    };
}

QByteArray listOf(const QJsonArray& items, const QJsonValue& version = 1)
{
    QJsonObject top{{"items", items}};
    if (!version.isUndefined())
        top.insert("version", version);
    return QJsonDocument(top).toJson();
}

ShelfItem sample(ItemKind kind, const QString& path, bool kept)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.name = path.section(u'/', -1);
    item.detail = QStringLiteral("Text · 12 characters");
    item.bookmark = QByteArray("\x00\x01\xfe\xff binary", 12);
    item.path = path;
    item.kept = kept;
    item.fingerprint = kept ? QStringLiteral("text:ab12") : QString();
    return item;
}

TEST(ShelfFileTest, MixedEntriesReadAsTheGoodOnesInOrder)
{
    QJsonObject noPath = goodEntry("11111111-2222-3333-4444-555555555555", "/x");
    noPath.remove("path");
    QJsonObject emptyPath = goodEntry("21111111-2222-3333-4444-555555555555", "");
    const QJsonArray items{
        goodEntry(kFirstId, "/home/me/Report.pdf"),
        QJsonObject{{"id", "not-an-id"}, {"kind", "file"}, {"path", "/a"}},
        QJsonObject{{"id", "31111111-2222-3333-4444-555555555555"}, {"kind", "hologram"}, {"path", "/b"}},
        noPath,
        emptyPath,
        7,
        "text",
        QJsonValue::Null,
        goodEntry(kSecondId, "/home/me/Other.pdf"),
    };
    const std::optional<ShelfFile> file = ShelfFile::decoded(listOf(items));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->items.size(), 2);
    EXPECT_EQ(file->items[0].id, QUuid::fromString(QString::fromLatin1(kFirstId)));
    EXPECT_EQ(file->items[1].path, "/home/me/Other.pdf");
    EXPECT_EQ(file->items[0].bookmark, QByteArray("\x00\x01\x02", 3));
}

TEST(ShelfFileTest, AnEntryWithOnlyItsRequiredKeysTakesTheFallbacks)
{
    const QJsonArray items{QJsonObject{{"id", kFirstId}, {"kind", "folder"}, {"path", "/home/me/Archive 2024"}}};
    const std::optional<ShelfFile> file = ShelfFile::decoded(listOf(items, QJsonValue::Undefined));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->items.size(), 1);
    const ShelfItem& item = file->items.first();
    EXPECT_EQ(item.kind, ItemKind::folder);
    EXPECT_EQ(item.name, "Archive 2024");
    EXPECT_TRUE(item.detail.isEmpty());
    EXPECT_TRUE(item.bookmark.isEmpty());
    EXPECT_FALSE(item.kept);
    EXPECT_TRUE(item.fingerprint.isEmpty());
    EXPECT_FALSE(item.missing);
}

TEST(ShelfFileTest, WrongTypesFallBackKeyByKey)
{
    QJsonObject entry{{"id", kFirstId}, {"kind", "text"}, {"path", "/p/note.txt"}, {"name", ""},
                      {"detail", 5},    {"bookmark", "%%% not base64"}, {"kept", "yes"}, {"fingerprint", QJsonValue::Null}};
    const std::optional<ShelfFile> file = ShelfFile::decoded(listOf({entry}));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->items.size(), 1);
    EXPECT_EQ(file->items[0].name, "");  // present and empty stays empty
    EXPECT_TRUE(file->items[0].detail.isEmpty());
    EXPECT_TRUE(file->items[0].bookmark.isEmpty());
    EXPECT_FALSE(file->items[0].kept);
    entry.insert("name", 12);
    EXPECT_EQ(ShelfFile::decoded(listOf({entry}))->items[0].name, "note.txt");
}

TEST(ShelfFileTest, NewerVersionsAndUnknownKeysStillLoad)
{
    QJsonObject entry = goodEntry(kFirstId, "/x/y.txt");
    entry.insert("colour", "teal");
    QJsonObject top{{"items", QJsonArray{entry}}, {"version", 99}, {"shelfName", "Mine"}};
    const std::optional<ShelfFile> file = ShelfFile::decoded(QJsonDocument(top).toJson());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->items.size(), 1);
}

TEST(ShelfFileTest, UnreadableFilesAreUnreadableAsAWhole)
{
    const QList<QByteArray> cases{
        QByteArray("{\"items\": 5, \"version\": 1}"),
        QByteArray("[]"),
        QByteArray(),
        listOf({goodEntry(kFirstId, "/x")}).left(40),
        QByteArray("\x89PNG\r\n\x1a\n\x00\x00garbage", 18),
        QByteArray("{\"version\": 1}"),
        QByteArray("{\"items\": null}"),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_FALSE(ShelfFile::decoded(bytes));
    }
}

TEST(ShelfFileTest, TheFirstOfTwoEntriesWithOneIdWins)
{
    const QJsonArray items{goodEntry(kFirstId, "/first"), goodEntry(kFirstId, "/second")};
    const std::optional<ShelfFile> file = ShelfFile::decoded(listOf(items));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->items.size(), 1);
    EXPECT_EQ(file->items[0].path, "/first");
}

TEST(ShelfFileTest, WritingAndReadingBackKeepsEveryFieldButMissing)
{
    ShelfFile file;
    file.items = {sample(ItemKind::text, "/shelf/Kept/A/Ship it.txt", true),
                  sample(ItemKind::folder, QStringLiteral("/home/me/Überordner"), false)};
    file.items[1].missing = true;
    const QByteArray bytes = file.encoded();
    EXPECT_FALSE(bytes.contains("missing"));

    const std::optional<ShelfFile> back = ShelfFile::decoded(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 2);
    ShelfItem expected = file.items[1];
    expected.missing = false;
    EXPECT_EQ(back->items[0], file.items[0]);
    EXPECT_EQ(back->items[1], expected);

    // Every item has exactly the eight keys, written as the format says.
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(top.value("version").toInt(), 1);
    const QJsonObject first = top.value("items").toArray().first().toObject();
    EXPECT_EQ(first.keys(),
              (QStringList{"bookmark", "detail", "fingerprint", "id", "kept", "kind", "name", "path"}));
    EXPECT_EQ(first.value("id").toString(), file.items[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first.value("bookmark").toString(), QString::fromLatin1(file.items[0].bookmark.toBase64()));
    EXPECT_EQ(first.value("kind").toString(), "text");
    // Keys come sorted in the text itself, and the text is pretty-printed.
    EXPECT_LT(bytes.indexOf("\"bookmark\""), bytes.indexOf("\"path\""));
    EXPECT_LT(bytes.indexOf("\"items\""), bytes.indexOf("\"version\""));
    EXPECT_TRUE(bytes.contains('\n'));
}

TEST(ShelfFileTest, EmptyValuesAreStillWritten)
{
    ShelfFile file;
    ShelfItem item = sample(ItemKind::file, "/a/b", false);
    item.bookmark.clear();
    item.detail.clear();
    file.items = {item};
    const QJsonObject written = QJsonDocument::fromJson(file.encoded()).object().value("items").toArray()[0].toObject();
    EXPECT_EQ(written.value("bookmark"), QJsonValue(""));
    EXPECT_EQ(written.value("detail"), QJsonValue(""));
    EXPECT_EQ(written.value("fingerprint"), QJsonValue(""));
}

TEST(ShelfFileTest, EntriesOfAKindThisVersionDoesNotKnowAreCarriedThrough)
{
    const QJsonObject future{{"id", "31111111-2222-3333-4444-555555555555"}, {"kind", "hologram"},
                             {"path", "/shelf/Kept/X/thing.holo"}, {"kept", true}};
    const std::optional<ShelfFile> file = ShelfFile::decoded(listOf({goodEntry(kFirstId, "/x"), future, 7}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->items.size(), 1);
    ASSERT_EQ(file->carried.size(), 1);
    const QJsonArray written = QJsonDocument::fromJson(file->encoded()).object().value("items").toArray();
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[1].toObject(), future);
}

struct TitleCase {
    QString name;
    bool kept;
    QString title;
};

TEST(ShelfItemTest, TitlesDropTheExtensionOfKeptItemsOnly)
{
    const QList<TitleCase> cases{
        {"Report.pdf", false, "Report.pdf"},
        {"Ship the beta on Friday.txt", true, "Ship the beta on Friday"},
        {"example.com.webloc", true, "example.com"},
        {"Image.png", true, "Image"},
        {".txt", true, ".txt"},
        {"README", true, "README"},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ShelfItem item;
        item.name = c.name;
        item.kept = c.kept;
        EXPECT_EQ(item.title(), c.title);
    }
}

TEST(ShelfItemTest, SubtitlesSayWhatIsMissingAndWhere)
{
    ShelfItem item;
    item.detail = "PDF document";
    item.path = "/home/me/Archive 2024/Report.pdf";
    EXPECT_EQ(item.subtitle(), "PDF document");
    item.missing = true;
    EXPECT_EQ(item.subtitle(), QStringLiteral("Missing · was in Archive 2024"));
    item.path = "/Report.pdf";
    EXPECT_EQ(item.subtitle(), "Missing");
    item.kept = true;
    item.path = "/shelf/Kept/ABC/Note.txt";
    EXPECT_EQ(item.subtitle(), "Missing");
}

} // namespace
