#include "Holdra/Window/PreviewWindow.h"
#include "Holdra/Window/Previewer.h"

#include "TestFiles.h"
#include "TestPictures.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Holdra::PreviewWindow;
using Holdra::Previewer;

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines << QString::number(n);
    return lines.join(u'\n');
}

} // namespace

TEST(PreviewWindow, ShowsAPictureTheFirstLinesOfATextOrAnIconWithNameAndSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TestFiles::write(dir.filePath("Photo.png"), TestPictures::png(64, 48)));
    ASSERT_TRUE(TestFiles::write(dir.filePath("Long.txt"), numberedLines(60).toUtf8()));
    ASSERT_TRUE(TestFiles::write(dir.filePath("Data.bin"), QByteArray("\x00\x01\xff\xfe binary", 12)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Inside"));

    const PreviewWindow::Content photo = PreviewWindow::contentOf(dir.filePath("Photo.png"), 1440);
    EXPECT_EQ(photo.picture.size(), QSize(64, 48)) << "a small picture at its own size";
    EXPECT_TRUE(photo.text.isEmpty());
    EXPECT_EQ(photo.name, "Photo.png");
    EXPECT_EQ(PreviewWindow::contentOf(dir.filePath("Photo.png"), 32).picture.size(), QSize(32, 24))
        << "never larger than the screen allows";

    const PreviewWindow::Content text = PreviewWindow::contentOf(dir.filePath("Long.txt"), 1440);
    EXPECT_EQ(text.text, numberedLines(40)) << "the first forty lines";
    EXPECT_TRUE(text.picture.isNull());

    const PreviewWindow::Content other = PreviewWindow::contentOf(dir.filePath("Data.bin"), 1440);
    EXPECT_EQ(other.picture.size(), QSize(PreviewWindow::iconSide, PreviewWindow::iconSide))
        << "an icon, drawn even without an icon theme";
    EXPECT_EQ(other.name, "Data.bin");
    EXPECT_FALSE(other.size.isEmpty());
    EXPECT_EQ(PreviewWindow::contentOf(dir.filePath("Inside"), 1440).size, "Folder");
}

TEST(PreviewWindow, ShowsABmpAsAPng)
{
    QTemporaryDir dir;
    QImage drawn(64, 48, QImage::Format_RGB32);
    drawn.fill(QColor(30, 120, 200));
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("Scan.") + QString::fromLatin1(format).toLower());
        ASSERT_TRUE(drawn.save(path, format));
        const PreviewWindow::Content shown = PreviewWindow::contentOf(path, 1440);
        ASSERT_EQ(shown.picture.size(), QSize(64, 48));
        EXPECT_EQ(shown.picture.pixelColor(10, 10).rgb(), QColor(30, 120, 200).rgb());
    }
}

TEST(PreviewWindow, FitsAPictureOnTheScreen)
{
    const QSize screen(1440, 900);
    const int chromeWidth = 2 * PreviewWindow::margin;
    const int chromeHeight = 2 * PreviewWindow::margin + PreviewWindow::captionHeight;
    PreviewWindow::Content content;
    content.picture = QImage(1000, 600, QImage::Format_ARGB32);
    EXPECT_EQ(PreviewWindow::fittedSize(content, screen), QSize(1000 + chromeWidth, 600 + chromeHeight));
    content.picture = QImage(4000, 1000, QImage::Format_ARGB32);
    const QSize wide = PreviewWindow::fittedSize(content, screen);
    EXPECT_EQ(wide.width(), 1296) << "nine tenths of the screen";
    EXPECT_LE(wide.height(), 810);
    content.picture = QImage(16, 16, QImage::Format_ARGB32);
    EXPECT_EQ(PreviewWindow::fittedSize(content, screen), QSize(480, 360)) << "never smaller than a readable window";
    content.picture = QImage();
    content.text = QStringLiteral("words");
    EXPECT_EQ(PreviewWindow::fittedSize(content, screen), QSize(720, 540));
}

TEST(Previewer, TogglesFollowsThePicksAndClosesOnEscape)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TestFiles::write(dir.filePath("a.txt"), "a"));
    ASSERT_TRUE(TestFiles::write(dir.filePath("b.txt"), "b"));
    const QUrl a = QUrl::fromLocalFile(dir.filePath("a.txt"));
    const QUrl b = QUrl::fromLocalFile(dir.filePath("b.txt"));

    Previewer previewer;
    previewer.toggle({}, nullptr);
    EXPECT_FALSE(previewer.isOpen()) << "nothing to show opens nothing";
    previewer.update({a});
    EXPECT_FALSE(previewer.isOpen()) << "a new pick does not open it";

    previewer.toggle({a, b}, nullptr);
    ASSERT_TRUE(previewer.isOpen());
    EXPECT_EQ(previewer.window()->windowTitle(), "a.txt");
    QTest::keyClick(previewer.window(), Qt::Key_Right);
    EXPECT_EQ(previewer.window()->windowTitle(), "b.txt");
    QTest::keyClick(previewer.window(), Qt::Key_Right);
    EXPECT_EQ(previewer.window()->current(), 1) << "the last stays the last";

    previewer.update({b});
    EXPECT_EQ(previewer.urls(), QList<QUrl>{b}) << "it follows the picks";
    EXPECT_EQ(previewer.window()->windowTitle(), "b.txt");
    QTest::keyClick(previewer.window(), Qt::Key_Escape);
    EXPECT_FALSE(previewer.isOpen());

    previewer.toggle({a}, nullptr);
    ASSERT_TRUE(previewer.isOpen());
    previewer.toggle({a}, nullptr);
    EXPECT_FALSE(previewer.isOpen()) << "Space again closes it";
}
