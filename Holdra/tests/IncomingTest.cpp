#include "Holdra/Shelf/Incoming.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include "TestFiles.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Holdra::Incoming;
using Holdra::ItemKind;
using Holdra::ShelfItem;

namespace {

QByteArray pictureBytes(const char* format)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray utf16(const QString& text) { return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); }

// One drop, built as a desktop would carry it, and what the shelf reads.
// Picture bytes are made when a test runs, not when the table is built: the
// markers "png" and "tiff" stand for them in the table.
struct DropCase {
    const char* name;
    QList<QUrl> urls;
    std::optional<QString> text;
    QByteArray png;
    QByteArray tiff;
    QList<Incoming> expected;
    bool fileDrag = false;
};

const QByteArray& pngBytes()
{
    static const QByteArray bytes = pictureBytes("PNG");
    return bytes;
}

const QByteArray& tiffBytes()
{
    static const QByteArray bytes = TestPictures::tiff(6, 4);
    return bytes;
}

QByteArray realBytes(const QByteArray& marker)
{
    if (marker == "png")
        return pngBytes();
    if (marker == "tiff")
        return tiffBytes();
    return marker;
}

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class IncomingDropTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(IncomingDropTest, ReadsWhatTheDropMeans)
{
    const DropCase& c = GetParam();
    QMimeData drop;
    if (!c.urls.isEmpty())
        drop.setUrls(c.urls);
    if (c.text)
        drop.setText(*c.text);
    if (!c.png.isEmpty())
        drop.setData("image/png", realBytes(c.png));
    if (!c.tiff.isEmpty())
        drop.setData("image/tiff", realBytes(c.tiff));
    QList<Incoming> expected = c.expected;
    for (Incoming& incoming : expected)
        incoming.image = realBytes(incoming.image);
    ASSERT_FALSE(tiffBytes().isEmpty());
    EXPECT_EQ(Incoming::read(drop), expected);
    EXPECT_EQ(Incoming::isFileDrag(drop), c.fileDrag);
}

const QString kSite = QStringLiteral("https://example.com/page/one?x=1&y=two");
const QByteArray kPng = "png";
const QByteArray kTiff = "tiff";

INSTANTIATE_TEST_SUITE_P(
    Table, IncomingDropTest,
    ::testing::Values(
        DropCase{"FileAndFolder",
                 {QUrl::fromLocalFile("/home/me/a.txt"), QUrl::fromLocalFile("/home/me/Folder/")},
                 QStringLiteral("a.txt"), {}, {},
                 {Incoming::file(QUrl::fromLocalFile("/home/me/a.txt")),
                  Incoming::file(QUrl::fromLocalFile("/home/me/Folder/"))},
                 true},
        DropCase{"Words", {}, QStringLiteral("Some words to keep"), {}, {},
                 {Incoming::words("Some words to keep")}},
        DropCase{"AddressAsText", {}, kSite, {}, {}, {Incoming::link(QUrl(kSite))}},
        DropCase{"AddressWithBlanksAround", {}, "  " + kSite + "\n", {}, {}, {Incoming::link(QUrl(kSite))}},
        DropCase{"SentenceWithAnAddress", {}, "Look at " + kSite + " please", {}, {},
                 {Incoming::words("Look at " + kSite + " please")}},
        DropCase{"UrlObject", {QUrl("https://example.com/docs")}, std::nullopt, {}, {},
                 {Incoming::link(QUrl("https://example.com/docs"))}},
        DropCase{"PlainHttp", {}, QStringLiteral("http://example.org"), {}, {},
                 {Incoming::link(QUrl("http://example.org"))}},
        DropCase{"SpaceInPath", {}, QStringLiteral("https://example.com/a b"), {}, {},
                 {Incoming::words("https://example.com/a b")}},
        DropCase{"Ftp", {}, QStringLiteral("ftp://example.com/file"), {}, {},
                 {Incoming::words("ftp://example.com/file")}},
        DropCase{"BareSite", {}, QStringLiteral("example.com"), {}, {}, {Incoming::words("example.com")}},
        DropCase{"NoSite", {}, QStringLiteral("https://"), {}, {}, {Incoming::words("https://")}},
        DropCase{"PngAlone", {}, std::nullopt, kPng, {}, {Incoming::picture(kPng)}},
        DropCase{"TiffAlone", {}, std::nullopt, {}, kTiff, {Incoming::picture(kTiff)}},
        DropCase{"PictureWithItsAddress", {QUrl("https://example.com/cat.png")}, std::nullopt, kPng, {},
                 {Incoming::picture(kPng)}},
        DropCase{"WordsWithAPictureOfThem", {}, QStringLiteral("Words from a document"), kPng, {},
                 {Incoming::words("Words from a document")}},
        DropCase{"BlankWordsWithAPicture", {}, QStringLiteral("  \n "), kPng, {}, {Incoming::picture(kPng)}},
        DropCase{"BlankWords", {}, QStringLiteral("   \n\t "), {}, {}, {}},
        DropCase{"Nothing", {}, std::nullopt, {}, {}, {}},
        DropCase{"MailAddress", {QUrl("mailto:someone@example.com")}, std::nullopt, {}, {},
                 {Incoming::link(QUrl("mailto:someone@example.com"))}},
        DropCase{"MailAddressAsText", {}, QStringLiteral("mailto:someone@example.com"), {}, {},
                 {Incoming::words("mailto:someone@example.com")}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(IncomingTest, AColourAloneIsNothingForTheShelf)
{
    QMimeData drop;
    drop.setColorData(QColor(Qt::red));
    EXPECT_TRUE(Incoming::read(drop).isEmpty());
}

TEST(IncomingTest, ABrowserLinkComesThroughItsOwnType)
{
    QMimeData drop;
    drop.setData("text/x-moz-url", utf16("https://example.com/shop\nThe shop"));
    EXPECT_EQ(Incoming::read(drop), QList<Incoming>{Incoming::link(QUrl("https://example.com/shop"))});
    EXPECT_FALSE(Incoming::isFileDrag(drop));
}

TEST(IncomingTest, APromisedFileMakesADragOfFiles)
{
    QMimeData drop;
    drop.setData("XdndDirectSave0", "photo.jpg");
    EXPECT_TRUE(Incoming::isFileDrag(drop));
    for (const QString& type : Incoming::promiseTypes())
        EXPECT_TRUE(Incoming::droppableTypes().contains(type));
    EXPECT_TRUE(Incoming::droppableTypes().contains("text/plain"));
    EXPECT_TRUE(Incoming::droppableTypes().contains("image/png"));
    EXPECT_TRUE(Incoming::droppableTypes().contains("image/tiff"));
}

TEST(IncomingTest, LinkFilesRoundTrip)
{
    QTemporaryDir dir;
    const QUrl address("https://www.example.com/a path?q=1#top");
    const QString path = dir.filePath("example.com.webloc");
    ASSERT_TRUE(TestFiles::write(path, Incoming::weblocContents(address)));
    EXPECT_EQ(Incoming::weblocAddress(QUrl::fromLocalFile(path)), address);
    const QByteArray contents = TestFiles::read(path);
    EXPECT_TRUE(contents.contains("<key>URL</key>"));
    EXPECT_TRUE(contents.contains("<!DOCTYPE plist"));

    struct Broken {
        const char* name;
        QByteArray bytes;
    };
    const QList<Broken> broken{
        {"not xml", "just words"},
        {"no dictionary", "<plist version=\"1.0\"><array/></plist>"},
        {"no URL", "<plist version=\"1.0\"><dict><key>Other</key><string>x</string></dict></plist>"},
        {"URL not a string", "<plist version=\"1.0\"><dict><key>URL</key><integer>4</integer></dict></plist>"},
    };
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(TestFiles::write(path, b.bytes));
        EXPECT_FALSE(Incoming::weblocAddress(QUrl::fromLocalFile(path)));
    }
    EXPECT_FALSE(Incoming::weblocAddress(QUrl::fromLocalFile(dir.filePath("none.webloc"))));
}

TEST(IncomingTest, DraggingOutCarriesTheFileFirstAndKeptWordsOrAddresses)
{
    QTemporaryDir dir;
    const QString textPath = dir.filePath("Note.txt");
    const QString linkPath = dir.filePath("example.com.webloc");
    const QString picturePath = dir.filePath("Image.png");
    ASSERT_TRUE(TestFiles::write(textPath, QStringLiteral("Exact  words\n").toUtf8()));
    ASSERT_TRUE(TestFiles::write(linkPath, Incoming::weblocContents(QUrl("https://example.com/x"))));
    ASSERT_TRUE(TestFiles::write(picturePath, pngBytes()));

    ShelfItem users;
    users.kind = ItemKind::file;
    const auto own = Incoming::dragData(users, QUrl::fromLocalFile(textPath));
    EXPECT_EQ(own->formats(), QStringList{"text/uri-list"});
    EXPECT_EQ(own->urls(), QList<QUrl>{QUrl::fromLocalFile(textPath)});

    ShelfItem text;
    text.kind = ItemKind::text;
    text.kept = true;
    const auto words = Incoming::dragData(text, QUrl::fromLocalFile(textPath));
    EXPECT_EQ(words->formats().first(), "text/uri-list");
    EXPECT_EQ(words->text(), QStringLiteral("Exact  words\n"));

    ShelfItem link;
    link.kind = ItemKind::link;
    link.kept = true;
    link.name = "example.com.webloc";
    const auto address = Incoming::dragData(link, QUrl::fromLocalFile(linkPath));
    EXPECT_EQ(address->formats().first(), "text/uri-list");
    EXPECT_EQ(address->text(), "https://example.com/x");
    EXPECT_TRUE(address->hasFormat("text/x-moz-url"));

    ShelfItem picture;
    picture.kind = ItemKind::image;
    picture.kept = true;
    EXPECT_EQ(Incoming::dragData(picture, QUrl::fromLocalFile(picturePath))->formats(), QStringList{"text/uri-list"});

    // The same as pasteboard items, in the order a reader meets the types.
    using Platform::PasteboardType;
    const QUrl textFile = QUrl::fromLocalFile(textPath);
    const QUrl linkFile = QUrl::fromLocalFile(linkPath);
    EXPECT_EQ(users.pasteboardItem(textFile).types(), QStringList{PasteboardType::fileURL()});
    EXPECT_EQ(users.pasteboardItem(textFile).string(PasteboardType::fileURL()), textFile.toString());
    EXPECT_EQ(text.pasteboardItem(textFile).types(), (QStringList{PasteboardType::fileURL(), PasteboardType::string()}));
    EXPECT_EQ(text.pasteboardItem(textFile).string(PasteboardType::string()), QStringLiteral("Exact  words\n"));
    EXPECT_EQ(link.pasteboardItem(linkFile).types(),
              (QStringList{PasteboardType::fileURL(), PasteboardType::url(), PasteboardType::string()}));
    EXPECT_EQ(link.pasteboardItem(linkFile).string(PasteboardType::url()), QStringLiteral("https://example.com/x"));
    EXPECT_EQ(picture.pasteboardItem(QUrl::fromLocalFile(picturePath)).types(), QStringList{PasteboardType::fileURL()});

    // Words that are not UTF-8 are left out, not mangled.
    ASSERT_TRUE(TestFiles::write(textPath, QByteArray("\xff\xfe\xfd", 3)));
    EXPECT_FALSE(Incoming::dragData(text, QUrl::fromLocalFile(textPath))->hasFormat("text/plain"));
    EXPECT_EQ(text.pasteboardItem(textFile).types(), QStringList{PasteboardType::fileURL()});
}

} // namespace
