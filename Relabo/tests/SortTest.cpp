#include "Relabo/Engine/RenameEngine.h"
#include "Fixtures.h"

using namespace Relabo;
using RelaboTest::item;

namespace {

QStringList names(const QList<FileItem>& items)
{
    QStringList result;
    for (const FileItem& entry : items)
        result.append(entry.name);
    return result;
}

FileItem sized(const QString& name, qint64 size)
{
    FileItem entry = item("/d", name);
    entry.size = size;
    return entry;
}

FileItem madeAt(const QString& name, std::optional<QDateTime> created, std::optional<QDateTime> modified = {})
{
    FileItem entry = item("/d", name);
    entry.created = created;
    entry.modified = modified;
    return entry;
}

QDateTime day(int d) { return QDateTime(QDate(2024, 1, d), QTime(12, 0), QTimeZone::utc()); }

} // namespace

TEST(Sort, ByNameInTheFileViewersOrder)
{
    const QList<FileItem> items{item("/d", "file10.txt"), item("/d", "File2.txt"), item("/d", "file9.txt"),
                                item("/d", "alpha.txt")};
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::name, true)),
              (QStringList{"alpha.txt", "File2.txt", "file9.txt", "file10.txt"}));
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::name, false)),
              (QStringList{"file10.txt", "file9.txt", "File2.txt", "alpha.txt"}));
}

TEST(Sort, EqualNamesFallBackToTheirPaths)
{
    const QList<FileItem> items{item("/b", "same.txt"), item("/a", "same.txt"), item("/c", "Same.txt")};
    const auto up = RenameEngine::sorted(items, SortKey::name, true);
    EXPECT_EQ(up[0].directory, QStringLiteral("/a"));
    EXPECT_EQ(up[1].directory, QStringLiteral("/b"));
    EXPECT_EQ(up[2].directory, QStringLiteral("/c"));
    const auto down = RenameEngine::sorted(items, SortKey::name, false);
    EXPECT_EQ(down[0].directory, QStringLiteral("/c"));
    EXPECT_EQ(down[2].directory, QStringLiteral("/a"));
}

TEST(Sort, BySizeWithTiesInAscendingNameOrder)
{
    const QList<FileItem> items{sized("b.txt", 10), sized("a.txt", 10), sized("c.txt", 99), sized("d.txt", 1)};
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::size, true)),
              (QStringList{"d.txt", "a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::size, false)),
              (QStringList{"c.txt", "a.txt", "b.txt", "d.txt"}));
}

TEST(Sort, ByDatesWithMissingDatesFirst)
{
    const QList<FileItem> items{madeAt("late.txt", day(9), day(1)), madeAt("none.txt", std::nullopt),
                                madeAt("early.txt", day(2), day(5)), madeAt("tie.txt", day(2), day(7))};
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::created, true)),
              (QStringList{"none.txt", "early.txt", "tie.txt", "late.txt"}));
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::created, false)),
              (QStringList{"late.txt", "early.txt", "tie.txt", "none.txt"}));
    EXPECT_EQ(names(RenameEngine::sorted(items, SortKey::modified, true)),
              (QStringList{"none.txt", "late.txt", "early.txt", "tie.txt"}));
}

TEST(Sort, ManualKeepsTheOrder)
{
    const QList<FileItem> items{item("/d", "z"), item("/d", "a")};
    EXPECT_EQ(RenameEngine::sorted(items, SortKey::manual, true), items);
}

TEST(Sort, PredicatesAgreeWithTheSort)
{
    const FileItem nine = sized("file9", 5);
    const FileItem ten = sized("file10", 5);
    EXPECT_TRUE(RenameEngine::byName(nine, ten, true));
    EXPECT_FALSE(RenameEngine::byName(nine, ten, false));
    EXPECT_TRUE(RenameEngine::bySize(nine, ten, false)) << "equal sizes go by ascending name";
    EXPECT_TRUE(RenameEngine::byNameThenPath(nine, ten));
    EXPECT_FALSE(RenameEngine::byNameThenPath(ten, nine));
    EXPECT_TRUE(RenameEngine::byCreated(madeAt("x", std::nullopt), madeAt("y", day(1)), true));
    EXPECT_TRUE(RenameEngine::byModified(madeAt("x", {}, day(3)), madeAt("y", {}, day(1)), false));
}

TEST(Sort, KeysHaveTheirStoredNames)
{
    EXPECT_EQ(SortKeys::all().size(), 5);
    for (const SortKey key : SortKeys::all())
        EXPECT_EQ(SortKeys::from(SortKeys::raw(key)), key);
    EXPECT_EQ(SortKeys::raw(SortKey::modified), QStringLiteral("modified"));
    EXPECT_EQ(SortKeys::from(QStringLiteral("Name")), std::nullopt);
}
