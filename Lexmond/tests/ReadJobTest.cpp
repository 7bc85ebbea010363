#include "PictureFiles.h"
#include "TestSupport/LargeHeif.h"

#include "Lexmond/Engine/ReadJob.h"
#include "Lexmond/LexmondTool.h"

#include "ToolKit/Jobs/FileJobError.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "Platform/Text/BarcodeWriter.h"

#include "TextPictures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Lexmond::ReadJob;
using ToolKit::FileJobError;
using ToolKit::FileJobResult;

namespace {

class ReadJobTest : public ::testing::Test {
protected:
    QUrl save(const QImage& picture, const QString& name) const
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(picture.save(path)) << name.toStdString();
        return QUrl::fromLocalFile(path);
    }

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(m_folder.filePath(name)); }

    // The job's failure message, or a note that it did not fail.
    QString failure(const QList<QUrl>& files)
    {
        try {
            ReadJob::run(files, clipboard);
            return QStringLiteral("(the job succeeded)");
        } catch (const FileJobError& error) {
            return error.message();
        }
    }

    static QImage blank(int width = 300, int height = 200)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        return picture;
    }

    Platform::MemoryClipboard clipboard;

private:
    QTemporaryDir m_folder;
};

TEST_F(ReadJobTest, copiesTheLinesAndQuotesTheFirst)
{
    TextPicture canvas(460, 100);
    canvas.paragraph(16, 14, {QStringLiteral("Parking permit for level two"), QStringLiteral("Valid until the end of June")}, 18, 34);
    const FileJobResult result = ReadJob::run({save(canvas.image(), QStringLiteral("permit.png"))}, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("Parking permit for level two\nValid until the end of June"));
    EXPECT_EQ(result.summary, QStringLiteral("“Parking permit for level two”"));
    EXPECT_EQ(result.detail, QStringLiteral("Copied. Read on this computer"));
    EXPECT_TRUE(result.files.isEmpty());
    EXPECT_TRUE(result.moved.isEmpty());
}

// Another program keeps the clipboard: the words are read but not copied,
// and the job says so instead of "Copied".
TEST_F(ReadJobTest, wordsTheClipboardWillNotTakeFailTheJobInWords)
{
    TextPicture canvas(460, 60);
    canvas.text(16, 14, QStringLiteral("Parking permit for level two"), 18);
    TestSupport::RefusingClipboard kept(QStringLiteral("Copied elsewhere"));
    try {
        const FileJobResult result = ReadJob::run({save(canvas.image(), QStringLiteral("permit.png"))}, kept);
        ADD_FAILURE() << "the job said: " << result.detail.toStdString();
    } catch (const FileJobError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("I read the words, but couldn't put them on the clipboard."));
    }
    EXPECT_EQ(kept.text(), QStringLiteral("Copied elsewhere"));
}

// "Read the words" is offered for a BMP, and reads it as the PNG of the
// same picture; what is not a BMP under a BMP's name won't open.
TEST_F(ReadJobTest, readsABmpAsThePngOfTheSamePicture)
{
    TextPicture canvas(300, 70);
    canvas.text(16, 16, QStringLiteral("Harbour"), 26);
    for (const char* name : {"sign.png", "sign.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_NO_THROW(ReadJob::run({save(canvas.image(), QString::fromLatin1(name))}, clipboard));
        EXPECT_EQ(clipboard.text(), QStringLiteral("Harbour"));
    }
    QFile svg(url(QStringLiteral("drawing.bmp")).toLocalFile());
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="70"><text x="10" y="50" font-size="40">Harbour</text></svg>)");
    svg.close();
    EXPECT_EQ(failure({url(QStringLiteral("drawing.bmp"))}), QStringLiteral("That picture won't open."));
}

TEST_F(ReadJobTest, readsColumnsOneLinePerLineLeftColumnFirst)
{
    TextPicture canvas(640, 140);
    canvas.paragraph(16, 16, {QStringLiteral("Opening hours today"), QStringLiteral("are nine to five, and"),
                              QStringLiteral("late on Thursdays.")}, 16, 28);
    canvas.paragraph(350, 16, {QStringLiteral("Our new address is"), QStringLiteral("Market Street number"),
                               QStringLiteral("twelve, second floor.")}, 16, 28);
    ReadJob::run({save(canvas.image(), QStringLiteral("columns.png"))}, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("Opening hours today\nare nine to five, and\nlate on Thursdays.\n"
                                               "Our new address is\nMarket Street number\ntwelve, second floor."));
}

// A screenshot of a page with a sidebar of links beside its body text: the
// sidebar is read whole, then the body, each line as it stands.
TEST_F(ReadJobTest, readsASidebarApartFromTheBodyBesideIt)
{
    const QStringList sidebar{QStringLiteral("Home"), QStringLiteral("Inbox"), QStringLiteral("Drafts"),
                              QStringLiteral("Sent mail"), QStringLiteral("Archive"), QStringLiteral("Settings")};
    const QStringList body{QStringLiteral("Our garden club meets every second"),
                           QStringLiteral("Tuesday in the old library hall."),
                           QStringLiteral("Bring seeds to swap and a cup for"),
                           QStringLiteral("tea. New members are always very"),
                           QStringLiteral("welcome, and no experience is"),
                           QStringLiteral("needed at all to join the group."),
                           QStringLiteral("This month we plant spring bulbs"),
                           QStringLiteral("along the path by the river.")};
    TextPicture canvas(720, 240);
    canvas.paragraph(20, 16, sidebar, 16, 34);
    canvas.paragraph(220, 16, body, 16, 26);
    ReadJob::run({save(canvas.image(), QStringLiteral("sidebar.png"))}, clipboard);
    EXPECT_EQ(clipboard.text(), (sidebar + body).join(QLatin1Char('\n')));
}

TEST_F(ReadJobTest, readsAPhotoTakenSideways)
{
    // Text on a mottled background, as a phone stores a photo held on its
    // side: the pixels lie turned, and the tag says how to turn them back.
    QImage photo(520, 200, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient light(0, 0, 520, 200);
    light.setColorAt(0, QColor(235, 228, 210));
    light.setColorAt(1, QColor(205, 210, 220));
    painter.fillRect(photo.rect(), light);
    QRandomGenerator noise(7);
    for (int i = 0; i < 3000; ++i)
        photo.setPixelColor(noise.bounded(520), noise.bounded(200), QColor(180 + noise.bounded(40), 180 + noise.bounded(40), 180));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 50));
    painter.drawText(24, 70, QStringLiteral("Platform 4 closed"));
    painter.drawText(24, 130, QStringLiteral("Use the footbridge"));
    painter.end();
    const QString path = url(QStringLiteral("sideways.jpg")).toLocalFile();
    ASSERT_TRUE(PictureFiles::saveOriented(photo, 6, path));

    const FileJobResult result = ReadJob::run({QUrl::fromLocalFile(path)}, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("Platform 4 closed\nUse the footbridge"));
    EXPECT_EQ(result.summary, QStringLiteral("“Platform 4 closed”"));
}

TEST_F(ReadJobTest, pictureWithoutWordsCopiesNothing)
{
    QImage onlyCode = blank(260, 260);
    QPainter painter(&onlyCode);
    painter.drawImage(30, 30, Platform::BarcodeWriter::write(Platform::BarcodeKind::qr, QStringLiteral("https://example.org"), 200));
    painter.end();
    for (const QUrl& file : {save(blank(), QStringLiteral("blank.png")), save(onlyCode, QStringLiteral("code.png"))}) {
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_EQ(failure({file}), QStringLiteral("I couldn't find any words in that."));
    }
    EXPECT_EQ(clipboard.changeCount(), 0);
}

TEST_F(ReadJobTest, whatWillNotOpenSaysSo)
{
    QFile notes(url(QStringLiteral("notes.png")).toLocalFile());
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture at all");
    notes.close();
    EXPECT_EQ(failure({}), QStringLiteral("That picture won't open."));
    EXPECT_EQ(failure({url(QStringLiteral("notes.png"))}), QStringLiteral("That picture won't open."));
    EXPECT_EQ(failure({url(QStringLiteral("missing.png"))}), QStringLiteral("That picture won't open."));
    EXPECT_EQ(failure({QUrl(QStringLiteral("https://example.org/a.png"))}), QStringLiteral("That picture won't open."));
    EXPECT_EQ(clipboard.changeCount(), 0);
}

TEST_F(ReadJobTest, oversizedPictureIsRefusedWithAClearMessage)
{
    QFile huge(url(QStringLiteral("huge.png")).toLocalFile());
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(PictureFiles::claimedPng(15'000, 15'000));
    huge.close();
    EXPECT_EQ(failure({url(QStringLiteral("huge.png"))}),
              QStringLiteral("That picture is too big: Kesp opens pictures of up to 200 megapixels."));
    // A HEIC larger than a file whose pixels are read into memory may be.
    ASSERT_TRUE(TestSupport::writeHeifPastMemoryLimit(url(QStringLiteral("huge.heic")).toLocalFile()));
    EXPECT_EQ(failure({url(QStringLiteral("huge.heic"))}),
              QStringLiteral("That file is too large to open: Kesp opens pictures of this kind up to 1.07 GB."));
    EXPECT_EQ(clipboard.changeCount(), 0);
}

TEST_F(ReadJobTest, onlyTheFirstFileIsRead)
{
    TextPicture first(300, 60);
    first.text(10, 14, QStringLiteral("First picture"), 20);
    TextPicture second(300, 60);
    second.text(10, 14, QStringLiteral("Second picture"), 20);
    ReadJob::run({save(first.image(), QStringLiteral("1.png")), save(second.image(), QStringLiteral("2.png"))}, clipboard);
    EXPECT_EQ(clipboard.text(), QStringLiteral("First picture"));
}

TEST(ReadJobSummary, quotesTheFirstLineUpTo36Characters)
{
    const struct {
        QString text;
        QString summary;
    } cases[] = {
        {QStringLiteral("Short"), QStringLiteral("“Short”")},
        {QStringLiteral("first line\nsecond line"), QStringLiteral("“first line”")},
        {QStringLiteral("123456789012345678901234567890123456"), QStringLiteral("“123456789012345678901234567890123456”")},
        {QStringLiteral("1234567890123456789012345678901234567"), QStringLiteral("“123456789012345678901234567890123456…”")},
        // Characters as a reader counts them: e and a combining accent is one.
        {QString(35, QLatin1Char('a')) + QStringLiteral("e\u0301"), QString(QStringLiteral("“")) + QString(35, QLatin1Char('a')) + QStringLiteral("e\u0301”")},
        {QString(36, QLatin1Char('a')) + QStringLiteral("e\u0301"), QString(QStringLiteral("“")) + QString(36, QLatin1Char('a')) + QStringLiteral("…”")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ReadJob::summary(c.text), c.summary);
    }
}

TEST_F(ReadJobTest, theToolRunsTheJobOnTheProgramClipboard)
{
    // The test program's clipboard is the in-memory stand-in.
    ASSERT_EQ(qEnvironmentVariable("KESP_CLIPBOARD"), QStringLiteral("memory"));
    TextPicture canvas(360, 60);
    canvas.text(12, 14, QStringLiteral("Table for four at eight"), 20);
    const FileJobResult result = Lexmond::LexmondTool::runFileJob(QStringLiteral("read"), {save(canvas.image(), QStringLiteral("note.png"))});
    EXPECT_EQ(Platform::Clipboard::system().text(), QStringLiteral("Table for four at eight"));
    EXPECT_EQ(result, FileJobResult(QStringLiteral("“Table for four at eight”"), QStringLiteral("Copied. Read on this computer"), {}));
}

} // namespace
