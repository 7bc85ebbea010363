#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/MemoryPromiseReceiver.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Pasteboard/PromisedName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

PasteboardItem itemWith(const QString& type, const QByteArray& data)
{
    PasteboardItem item;
    item.setData(type, data);
    return item;
}

} // namespace

TEST(PasteboardTest, FileUrlsComeInPasteboardOrderAndOnlyForLocalFiles)
{
    MemoryPasteboard board;
    board.clearContents();
    board.writeItems({
        itemWith(PasteboardType::fileURL(), QUrl::fromLocalFile("/home/u/b file.png").toEncoded()),
        itemWith(PasteboardType::url(), "https://example.org/page"),
        itemWith(PasteboardType::fileURL(), "https://example.org/not-a-file"),
        itemWith(PasteboardType::string(), "just words"),
        itemWith(PasteboardType::fileURL(), QUrl::fromLocalFile("/home/u/a.pdf").toEncoded()),
        itemWith(PasteboardType::fileURL(), QUrl::fromLocalFile("/home/u/Photos/").toEncoded()),
    });
    const QList<QUrl> expected{QUrl::fromLocalFile("/home/u/b file.png"), QUrl::fromLocalFile("/home/u/a.pdf"),
                               QUrl::fromLocalFile("/home/u/Photos/")};
    EXPECT_EQ(Pasteboard::fileURLs(board), expected);
    EXPECT_TRUE(Pasteboard::fileURLs(board).last().toLocalFile().endsWith(u'/'));
}

TEST(PasteboardTest, TextOrPromisesAloneGiveNoFiles)
{
    MemoryPasteboard text;
    text.setText("/home/u/looks-like-a-path.txt");
    EXPECT_TRUE(Pasteboard::fileURLs(text).isEmpty());

    MemoryPasteboard promises;
    promises.clearContents();
    PasteboardItem item;
    item.setString(PasteboardType::promisedContentType(), "public.jpeg");
    item.setString(PasteboardType::directSave(), "photo.jpg");
    promises.writeItems({item});
    promises.addPromiseReceiver(std::make_shared<MemoryPromiseReceiver>(QStringList{"public.jpeg"}));
    EXPECT_TRUE(Pasteboard::fileURLs(promises).isEmpty());

    MemoryPasteboard empty;
    EXPECT_TRUE(Pasteboard::fileURLs(empty).isEmpty());
}

TEST(PasteboardTest, EveryNewContentCountsOneChangeAndWritingAloneCountsNone)
{
    MemoryPasteboard board;
    EXPECT_EQ(board.changeCount(), 0);
    board.setFileURLs({QUrl::fromLocalFile("/a.png")});
    EXPECT_EQ(board.changeCount(), 1);
    board.writeItems({itemWith(PasteboardType::string(), "x")});
    EXPECT_EQ(board.changeCount(), 1);
    EXPECT_EQ(board.clearContents(), 2);
    EXPECT_TRUE(board.items().isEmpty());
    EXPECT_TRUE(board.types().isEmpty());
}

TEST(PasteboardTest, TypesGatherEveryItemsTypesOnceInOrder)
{
    MemoryPasteboard board;
    board.clearContents();
    PasteboardItem both;
    both.setData(PasteboardType::fileURL(), "file:///a");
    both.setData(PasteboardType::string(), "a");
    board.writeItems({both, itemWith(PasteboardType::fileURL(), "file:///b")});
    board.setPropertyList(PasteboardType::filesPromise(), QStringList{"jpg"});
    EXPECT_EQ(board.types(),
              (QStringList{PasteboardType::fileURL(), PasteboardType::string(), PasteboardType::filesPromise()}));
    EXPECT_EQ(board.propertyList(PasteboardType::filesPromise()).toStringList(), QStringList{"jpg"});
    EXPECT_FALSE(board.propertyList(PasteboardType::string()).isValid());
}

TEST(PasteboardTest, AnItemReadsItsTypesAsBytesOrText)
{
    PasteboardItem item;
    item.setString("a", "first");
    item.setString("b", "zwölf");
    item.setString("a", "replaced");
    EXPECT_EQ(item.types(), (QStringList{"a", "b"}));
    EXPECT_EQ(item.string("a"), QString("replaced"));
    EXPECT_EQ(item.string("b"), QString::fromUtf8("zwölf"));
    EXPECT_FALSE(item.string("c").has_value());
    EXPECT_FALSE(item.hasType("c"));
}

TEST(PromisedNameTest, NamesFromTheSenderNeverLeadOutOfTheFolder)
{
    struct Case {
        QString suggested;
        QString expected;
    };
    const QList<Case> cases{
        {"photo.jpg", "photo.jpg"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"..", "fallback"},
        {".", "fallback"},
        {"", "fallback"},
        {"sub/dir/", "fallback"},
        {"C:\\Users\\me\\report.pdf", "report.pdf"},
        {"  spaced.txt  ", "spaced.txt"},
        {QString("bell\x07.txt"), "bell.txt"},
        {QString("line\nbreak.png"), "linebreak.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suggested.toStdString());
        const QString safe = PromisedName::safe(c.suggested, "fallback");
        EXPECT_EQ(safe, c.expected);
        EXPECT_FALSE(safe.contains(u'/'));
    }
}

TEST(PromisedNameTest, AnOverlongNameIsCutButKeepsItsExtension)
{
    const QString safe = PromisedName::safe(QString(400, u'é') + ".jpeg", "fallback");
    EXPECT_LE(safe.toUtf8().size(), 255);
    EXPECT_TRUE(safe.endsWith(".jpeg"));
}

TEST(MemoryPromiseReceiverTest, WritesUnderTheSafeNameInsideTheFolderItWasGiven)
{
    QTemporaryDir folder;
    MemoryPromiseReceiver receiver({"public.plain-text"});
    EXPECT_FALSE(receiver.fulfil("early.txt", "x"));
    QList<QUrl> got;
    receiver.receive(QUrl::fromLocalFile(folder.path() + "/"), [&](const QUrl& file, const QString& error) {
        EXPECT_TRUE(error.isEmpty());
        got.append(file);
    });
    EXPECT_TRUE(receiver.asked());
    ASSERT_TRUE(receiver.fulfil("../outside.txt", "hello"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.first(), QUrl::fromLocalFile(QDir(folder.path()).filePath("outside.txt")));
    QFile written(got.first().toLocalFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("hello"));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("../outside.txt")));
}
