#include "Platform/Text/TextPage.h"
#include "TestSupport/FreshProcess.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Black words centred in `box`, in a font every test machine has.
void drawWords(QImage& picture, const QRect& box, int pixelSize, const QString& words)
{
    QPainter painter(&picture);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, words);
}

// In a fresh process: Tesseract (and leptonica, which it brings) is not mapped
// until the first page is read, through the kesp-text module; then the page
// reads.
[[noreturn]] void opensTesseractAtTheFirstPage()
{
    if (TestSupport::mappedLibrary(QStringLiteral("libtesseract")) || TestSupport::mappedLibrary(QStringLiteral("liblept")))
        TestSupport::endFreshProcess(QStringLiteral("Tesseract was mapped before any page"));

    QImage picture(640, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    drawWords(picture, picture.rect(), 48, QStringLiteral("QUIET HARBOUR"));
    Platform::TextPage page(picture, {});
    QString error;
    const auto lines = page.readLines(&error);
    if (!lines || lines->isEmpty())
        TestSupport::endFreshProcess(QStringLiteral("The page was not read: ") + error);
    if (!lines->first().text.contains(QStringLiteral("HARBOUR")))
        TestSupport::endFreshProcess(QStringLiteral("The page read as “%1”").arg(lines->first().text));
    if (!TestSupport::mappedLibrary(QStringLiteral("libtesseract")) || !TestSupport::mappedLibrary(QStringLiteral("kesp-text")))
        TestSupport::endFreshProcess(QStringLiteral("The page was read without Tesseract's module mapped"));
    TestSupport::endFreshProcess({});
}

// In a fresh process whose modules are looked for in an empty folder: a page
// fails with the reason in words, and Tesseract is never mapped.
[[noreturn]] void withoutTheModuleAPageSaysWhy()
{
    QTemporaryDir empty;
    qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    Platform::TextPage page(picture, {});
    QString error;
    if (page.findLines(&error) || page.readLines())
        TestSupport::endFreshProcess(QStringLiteral("A page was read without the module"));
    const QString expected = QStringLiteral("Text recognition isn't set up on this computer: Kesp's module kesp-text.so was not found in ");
    if (!error.startsWith(expected) || !error.contains(empty.path()))
        TestSupport::endFreshProcess(QStringLiteral("The page said \"%1\"").arg(error));
    if (Platform::TextPage::unavailableReason(QStringLiteral("eng")) != error)
        TestSupport::endFreshProcess(QStringLiteral("The unavailable reason was not the page's"));
    if (TestSupport::mappedLibrary(QStringLiteral("libtesseract")))
        TestSupport::endFreshProcess(QStringLiteral("Tesseract was mapped without its module"));
    TestSupport::endFreshProcess({});
}

// The threads of this process, as the kernel lists them.
qsizetype threadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// In a fresh process: laying out and reading a page of several lines starts
// no thread of its own. Tesseract would run parts of its work in OpenMP
// teams, one thread for each core, which stay in the process once started.
[[noreturn]] void readsOnTheCallingThreadAlone()
{
    QImage picture(900, 420, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QStringList rows = {QStringLiteral("QUIET HARBOUR LIGHTS"), QStringLiteral("LANTERN WHARF STEPS"),
                              QStringLiteral("NORTH QUAY MARKET"), QStringLiteral("SALT ROAD BRIDGE")};
    for (qsizetype i = 0; i < rows.size(); ++i)
        drawWords(picture, QRect(0, int(i) * 100, 900, 100), 44, rows[i]);
    // The page takes its engine first, so whatever the module or the shelf
    // start is counted before the read.
    Platform::TextPage page(picture, {});
    QString error;
    const qsizetype before = threadsOfThisProcess();
    const auto boxes = page.findLines(&error);
    const auto lines = page.readLines(&error);
    const qsizetype after = threadsOfThisProcess();
    if (!boxes || !lines || lines->size() != rows.size())
        TestSupport::endFreshProcess(QStringLiteral("The page was not read: ") + error);
    if (after != before)
        TestSupport::endFreshProcess(QStringLiteral("The read started %1 threads").arg(after - before));
    TestSupport::endFreshProcess({});
}

class TextPageModule : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(TextPageModule, TesseractOpensAtTheFirstPage)
{
    EXPECT_EXIT(opensTesseractAtTheFirstPage(), ::testing::ExitedWithCode(0), "");
}

TEST_F(TextPageModule, APageIsReadOnTheCallingThreadAlone)
{
    // With one core an OpenMP team is one thread anyway.
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one core: no team to keep from starting";
    EXPECT_EXIT(readsOnTheCallingThreadAlone(), ::testing::ExitedWithCode(0), "");
}

TEST_F(TextPageModule, WithoutItsModuleAPageSaysWhy)
{
    EXPECT_EXIT(withoutTheModuleAPageSaysWhy(), ::testing::ExitedWithCode(0), "");
}

// The page's lines are found, then read from the engine's own copy of the
// picture; the page is spent after that, and a second read says so.
TEST(TextPage, APageIsLaidOutThenReadOnce)
{
    QImage picture(640, 200, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    drawWords(picture, QRect(0, 0, 640, 100), 40, QStringLiteral("QUIET HARBOUR"));
    drawWords(picture, QRect(0, 100, 640, 100), 40, QStringLiteral("LANTERN WHARF"));
    Platform::TextPage page(picture, {});
    QString error;
    const auto boxes = page.findLines(&error);
    ASSERT_TRUE(boxes) << error.toStdString();
    EXPECT_EQ(boxes->size(), 2);
    const auto lines = page.readLines(&error);
    ASSERT_TRUE(lines) << error.toStdString();
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(0).text, QStringLiteral("QUIET HARBOUR"));
    EXPECT_EQ(lines->at(1).text, QStringLiteral("LANTERN WHARF"));

    error.clear();
    EXPECT_FALSE(page.readLines(&error));
    EXPECT_EQ(error, QStringLiteral("The text in that picture couldn't be read."));
}

// A language without its data says so, in words, and reads nothing.
TEST(TextPage, ALanguageWithoutItsDataSaysWhatIsMissing)
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::white);
    Platform::TextRecognitionOptions options;
    options.languages = QStringLiteral("zzq");
    Platform::TextPage page(picture, options);
    QString error;
    EXPECT_FALSE(page.readLines(&error));
    EXPECT_EQ(error, QStringLiteral("Text recognition isn't set up on this computer: the Tesseract data for \"zzq\" is missing."));
    EXPECT_EQ(Platform::TextPage::unavailableReason(QStringLiteral("zzq")), error);
}

} // namespace
