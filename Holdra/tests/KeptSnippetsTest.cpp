#include "Holdra/Shelf/ShelfStore.h"

#include "Holdra/Shelf/Incoming.h"
#include "Platform/Digest/Sha256.h"
#include "TestFiles.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace Holdra;

namespace {

QByteArray encoded(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG whose header is made to claim a far larger picture.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = encoded(4, 4, "PNG");
    // Bytes 16..23 are the header's width and height; its CRC follows the header data.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = static_cast<char>((height >> (24 - 8 * i)) & 0xFF);
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

class KeptSnippetsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }
    void restart()
    {
        store.reset();
        store = std::make_unique<ShelfStore>(root.filePath("Shelf"), true);
        store->setUsualFolders({root.filePath("Desk")});
    }
    QString kept() const { return root.filePath("Shelf/Kept"); }
    QStringList keptFiles() const
    {
        QStringList files;
        for (const QString& folder : TestFiles::entriesOf(kept()))
            for (const QString& name : TestFiles::entriesOf(kept() + "/" + folder))
                files << name;
        files.sort();
        return files;
    }

    QTemporaryDir root;
    std::unique_ptr<ShelfStore> store;
};

TEST_F(KeptSnippetsTest, TextIsKeptExactlyUnderItsFirstLine)
{
    const QString text = QStringLiteral("Ship the beta on Friday\nand tell the team ☕");
    const std::optional<ShelfItem> item = store->addText(text);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::text);
    EXPECT_TRUE(item->kept);
    EXPECT_EQ(item->name, "Ship the beta on Friday.txt");
    EXPECT_EQ(item->title(), "Ship the beta on Friday");
    EXPECT_EQ(item->detail, QStringLiteral("Text · 43 characters"));
    EXPECT_EQ(QFileInfo(QFileInfo(item->path).path()).fileName(), item->id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(TestFiles::read(item->path), text.toUtf8());
    EXPECT_EQ(item->fingerprint, "text:" + Platform::Sha256::hex(Platform::Sha256::of(text.toUtf8())));
    EXPECT_EQ(store->addText("x")->detail, QStringLiteral("Text · 1 character"));
}

TEST_F(KeptSnippetsTest, BlankTextIsRefusedAndWritesNothing)
{
    EXPECT_FALSE(store->addText(" \n\t  \r\n"));
    EXPECT_FALSE(store->addText(""));
    EXPECT_FALSE(QFileInfo::exists(kept()));
}

TEST_F(KeptSnippetsTest, NamesAreMadeSafeAndNeverClash)
{
    EXPECT_EQ(store->addText("\n\n  Notes: 10/11 and then a rather long first line that goes on\nsecond")->name,
              "Notes- 10-11 and then a rather long.txt");
    EXPECT_EQ(store->addText("Same first line\none")->name, "Same first line.txt");
    EXPECT_EQ(store->addText("same FIRST line\ntwo")->name, "same FIRST line 2.txt");
    EXPECT_EQ(store->addText(".profile")->name, "profile.txt");
}

TEST_F(KeptSnippetsTest, TheSameTextTwiceIsOneItemAndReplacesAMissingOne)
{
    const ShelfItem first = *store->addText("Remember the milk");
    const ShelfItem second = *store->addText("Remember the milk");
    EXPECT_EQ(first.id, second.id);
    EXPECT_EQ(store->items().size(), 1);

    ASSERT_TRUE(QFile::remove(first.path));
    const ShelfItem third = *store->addText("Remember the milk");
    EXPECT_NE(third.id, first.id);
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first.path).path()));
    EXPECT_EQ(TestFiles::read(third.path), "Remember the milk");
}

TEST_F(KeptSnippetsTest, PicturesAreKeptAsTheyCameOrAsPng)
{
    const QByteArray png = encoded(6, 4, "PNG");
    const ShelfItem picture = *store->addImage(png);
    EXPECT_EQ(picture.kind, ItemKind::image);
    EXPECT_EQ(picture.name, "Image.png");
    EXPECT_EQ(picture.detail, QStringLiteral("Image · 6 × 4"));
    EXPECT_EQ(TestFiles::read(picture.path), png);
    EXPECT_EQ(store->addImage(png)->id, picture.id);

    const QByteArray tiff = TestPictures::tiff(9, 7);
    ASSERT_FALSE(tiff.isEmpty());
    const ShelfItem fromTiff = *store->addImage(tiff);
    EXPECT_EQ(fromTiff.name, "Image 2.png");
    EXPECT_EQ(fromTiff.detail, QStringLiteral("Image · 9 × 7"));
    EXPECT_EQ(QImage(fromTiff.path).size(), QSize(9, 7));
    EXPECT_EQ(fromTiff.fingerprint, "image:" + Platform::Sha256::hex(Platform::Sha256::of(tiff)));
    EXPECT_EQ(store->addImage(tiff)->id, fromTiff.id);

    const QByteArray jpeg = encoded(5, 5, "JPEG");
    const ShelfItem fromJpeg = *store->addImage(jpeg);
    EXPECT_EQ(fromJpeg.name, "Image.jpeg");  // the names differ by extension
    EXPECT_EQ(TestFiles::read(fromJpeg.path), jpeg);
}

TEST_F(KeptSnippetsTest, WhatIsNoPictureOrTooBigIsRefused)
{
    EXPECT_FALSE(store->addImage("definitely not a picture"));
    EXPECT_FALSE(store->addImage(QByteArray()));
    EXPECT_FALSE(store->addImage(pngClaiming(20000, 20000)));
    EXPECT_FALSE(QFileInfo::exists(kept()));
    // The forged header is otherwise sound: a modest claim reads.
    EXPECT_TRUE(store->addImage(pngClaiming(4, 4)));
}

TEST_F(KeptSnippetsTest, LinksAreNamedAfterTheirSite)
{
    const ShelfItem page = *store->addLink(QUrl("https://www.example.com/docs/guide?lang=en#intro"));
    EXPECT_EQ(page.kind, ItemKind::link);
    EXPECT_EQ(page.name, "example.com.webloc");
    EXPECT_EQ(page.title(), "example.com");
    EXPECT_EQ(page.detail, QStringLiteral("Link · /docs/guide"));
    EXPECT_EQ(Incoming::weblocAddress(QUrl::fromLocalFile(page.path)),
              QUrl("https://www.example.com/docs/guide?lang=en#intro"));
    EXPECT_EQ(page.fingerprint, "link:https://www.example.com/docs/guide?lang=en#intro");

    const ShelfItem home = *store->addLink(QUrl("https://www.example.com/"));
    EXPECT_EQ(home.name, "example.com 2.webloc");
    EXPECT_EQ(home.detail, "Link");
    EXPECT_EQ(store->addLink(QUrl("https://www.example.com/"))->id, home.id);

    EXPECT_EQ(store->addLink(QUrl("mailto:someone@example.com"))->name, "someone@example.com.webloc");
    EXPECT_FALSE(store->addLink(QUrl::fromLocalFile("/etc/hosts")));
    EXPECT_FALSE(store->addLink(QUrl("https:///nothing")));
    EXPECT_FALSE(store->addLink(QUrl("no-scheme")));
    EXPECT_EQ(store->items().size(), 3);
}

TEST_F(KeptSnippetsTest, AWholeDropAddsEachThingOnceInShelfOrder)
{
    QDir().mkpath(root.filePath("Desk"));
    ASSERT_TRUE(TestFiles::write(root.filePath("Desk/report.txt"), "report"));
    const QList<Incoming> drop{
        Incoming::file(QUrl::fromLocalFile(root.filePath("Desk/report.txt"))),
        Incoming::words("A few words"),
        Incoming::picture(encoded(3, 3, "PNG")),
        Incoming::link(QUrl("https://example.com/a")),
    };
    const QList<ShelfItem> added = store->add(drop);
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added[0].kind, ItemKind::link);
    EXPECT_EQ(added[1].kind, ItemKind::image);
    EXPECT_EQ(added[2].kind, ItemKind::text);
    EXPECT_EQ(added[3].kind, ItemKind::file);
    EXPECT_FALSE(added[3].kept);
    EXPECT_EQ(keptFiles(), (QStringList{"A few words.txt", "Image.png", "example.com.webloc"}));
    EXPECT_TRUE(store->add(drop).isEmpty());
    EXPECT_EQ(store->items().size(), 4);
}

TEST_F(KeptSnippetsTest, APromisedFileBecomesTheShelfsOwn)
{
    const std::optional<QUrl> folder = store->newKeptFolder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(TestFiles::entriesOf(folder->toLocalFile()).isEmpty());
    const QString photo = folder->toLocalFile() + "holiday photo.jpg";
    ASSERT_TRUE(TestFiles::write(photo, encoded(8, 8, "JPEG")));
    const std::optional<ShelfItem> item = store->adoptPromised(QUrl::fromLocalFile(photo));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->kind, ItemKind::image);
    EXPECT_TRUE(item->kept);
    EXPECT_TRUE(item->fingerprint.isEmpty());
    EXPECT_NE(QFileInfo(QFileInfo(photo).path()).fileName(), item->id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(store->dragOperations({item->id}).raw, 1u);

    ASSERT_TRUE(TestFiles::write(root.filePath("outside.txt"), "x"));
    EXPECT_FALSE(store->adoptPromised(QUrl::fromLocalFile(root.filePath("outside.txt"))));
    EXPECT_FALSE(store->adoptPromised(QUrl::fromLocalFile(folder->toLocalFile() + "not there.txt")));

    store->remove({item->id}, false);
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_FALSE(QFileInfo::exists(folder->toLocalFile()));
}

TEST_F(KeptSnippetsTest, SnippetsSurviveARestart)
{
    const ShelfItem text = *store->addText("Still here tomorrow");
    const ShelfItem link = *store->addLink(QUrl("https://example.com/"));
    restart();
    EXPECT_EQ(store->item(text.id), text);
    EXPECT_EQ(store->item(link.id), link);
    EXPECT_EQ(TestFiles::read(text.path), "Still here tomorrow");
}

} // namespace
