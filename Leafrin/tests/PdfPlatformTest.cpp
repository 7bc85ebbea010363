#include "PdfTestSupport.h"

#include "Platform/Files/PartialFile.h"
#include "Platform/Pdf/PdfFile.h"
#include "Platform/Pdf/PdfLimits.h"

#include "TestSupport/BoundedRun.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using Platform::PdfDocument;
using Platform::PdfOpenState;
using Platform::PdfReader;

namespace {

QByteArray damaged() { return QByteArrayLiteral("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pa"); }

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

TEST(PdfOpening, TextPagesOpenInBothLibrariesWithTheirPageCount)
{
    const QByteArray pdf = Leafrin::SampleDocuments::textPdf({{"one"}, {"two"}, {"three"}});
    const auto document = PdfDocument::open(pdf);
    const auto reader = PdfReader::open(pdf);
    EXPECT_EQ(document.state(), PdfOpenState::opened);
    EXPECT_EQ(reader.state(), PdfOpenState::opened);
    EXPECT_EQ(document.pageCount(), 3);
    EXPECT_EQ(reader.pageCount(), 3);
}

TEST(PdfOpening, AFileOpensAsItsBytesDoAndWhatIsNoRegularFileIsUnreadable)
{
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    const QByteArray pdf = Leafrin::SampleDocuments::textPdf({{"one"}, {"two"}, {"three"}});
    const QString file = written(dir, QStringLiteral("three.pdf"), pdf);
    const QString broken = written(dir, QStringLiteral("broken.pdf"), damaged());
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_FALSE(file.isEmpty() || broken.isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const auto document = PdfDocument::openFile(file);
    ASSERT_EQ(document.state(), PdfOpenState::opened);
    EXPECT_EQ(document.pageCount(), 3);
    // Written out, it is the document its bytes give.
    const auto fromBytes = PdfDocument::open(pdf);
    EXPECT_EQ(pageCountOf(document.bytes()), 3);
    EXPECT_EQ(document.bytes().size(), fromBytes.bytes().size());
    EXPECT_EQ(document.displayedSize(2), fromBytes.displayedSize(2));

    // A pipe never holds the open up waiting for a writer.
    for (const QString& path : {broken, pipe, dir.path(), dir.filePath(QStringLiteral("missing.pdf"))}) {
        SCOPED_TRACE(path.toStdString());
        auto state = std::make_shared<PdfOpenState>(PdfOpenState::opened);
        ASSERT_TRUE(TestSupport::endsWithin(20s, [state, path] { *state = PdfDocument::openFile(path).state(); }));
        EXPECT_EQ(*state, PdfOpenState::unreadable);
    }
}

TEST(PdfOpening, DamagedAndEmptyBytesAreUnreadable)
{
    for (const QByteArray& bytes : {damaged(), QByteArray(), QByteArrayLiteral("just some words")}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        EXPECT_EQ(PdfDocument::open(bytes).state(), PdfOpenState::unreadable);
        EXPECT_EQ(PdfReader::open(bytes).state(), PdfOpenState::unreadable);
        EXPECT_EQ(PdfReader::open(bytes).pageCount(), 0);
    }
}

struct PasswordCase {
    const char* name;
    std::optional<QString> password;
    PdfOpenState expected;
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

class PdfPasswords : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PdfPasswords, OpenOnlyWithTheRightPassword)
{
    const QByteArray pdf = Leafrin::SampleDocuments::locked(Leafrin::SampleDocuments::textPdf({{"secret words"}}),
                                                            QStringLiteral("pässword"), QStringLiteral("owner"));
    ASSERT_FALSE(pdf.isEmpty());
    const auto& c = GetParam();
    const auto document = PdfDocument::open(pdf, c.password);
    const auto reader = PdfReader::open(pdf, c.password);
    EXPECT_EQ(document.state(), c.expected);
    QTemporaryDir dir;
    const QString file = written(dir, QStringLiteral("locked.pdf"), pdf);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(PdfDocument::openFile(file, c.password).state(), c.expected);
    // poppler's own unlock answers "still locked"; the reader must not be
    // fooled into calling a locked document open.
    EXPECT_EQ(reader.state(), c.expected);
    if (c.expected == PdfOpenState::opened) {
        EXPECT_TRUE(document.isEncrypted());
        EXPECT_EQ(reader.text(0), QStringLiteral("secret words"));
    } else {
        EXPECT_EQ(reader.pageCount(), 0);
        EXPECT_FALSE(reader.render(0, QSize(10, 10)).has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PdfPasswords,
    ::testing::Values(PasswordCase{"none", std::nullopt, PdfOpenState::locked},
                      PasswordCase{"wrong", QStringLiteral("guess"), PdfOpenState::locked},
                      PasswordCase{"empty", QString(), PdfOpenState::locked},
                      PasswordCase{"user", QStringLiteral("pässword"), PdfOpenState::opened},
                      PasswordCase{"owner", QStringLiteral("owner"), PdfOpenState::opened}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfOpening, OwnerPasswordAloneOpensWithoutAsking)
{
    const QByteArray pdf = Leafrin::SampleDocuments::locked(Leafrin::SampleDocuments::textPdf({{"open words"}}),
                                                            QString(), QStringLiteral("owner"));
    EXPECT_TRUE(PdfDocument::open(pdf).isOpen());
    EXPECT_TRUE(PdfDocument::open(pdf).isEncrypted());
    EXPECT_TRUE(PdfReader::open(pdf).isOpen());
}

TEST(PdfReading, TextComesLineByLineInReadingOrder)
{
    const QByteArray pdf = Leafrin::SampleDocuments::textPdf(
        {{"The quick brown fox", "jumps over the lazy dog", "and runs away"}, {"Second page here"}});
    const auto reader = PdfReader::open(pdf);
    EXPECT_EQ(reader.text(0), QStringLiteral("The quick brown fox\njumps over the lazy dog\nand runs away"));
    EXPECT_EQ(reader.text(1), QStringLiteral("Second page here"));
    EXPECT_EQ(reader.text(2), QString());
    EXPECT_EQ(reader.text(-1), QString());
}

TEST(PdfReading, RenderGivesExactlyTheAskedPixelsOnWhite)
{
    const QByteArray pdf = Leafrin::SampleDocuments::textPdf({{"x"}});
    const auto reader = PdfReader::open(pdf);
    const auto image = reader.render(0, QSize(210, 297));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(210, 297));
    EXPECT_EQ(image->pixelColor(200, 290), QColor(Qt::white));
}

TEST(PdfReading, RenderRefusesSizesBeyondTheBounds)
{
    const auto reader = PdfReader::open(Leafrin::SampleDocuments::textPdf({{"x"}}));
    const int side = Platform::PdfLimits::maxSide;
    for (const QSize size : {QSize(0, 10), QSize(10, -1), QSize(side + 1, 10), QSize(side, side), QSize(10, 10)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const bool allowed = size.width() >= 1 && size.height() >= 1 && size.width() <= side && size.height() <= side
                             && qint64(size.width()) * size.height() <= Platform::PdfLimits::maxPixels;
        EXPECT_EQ(reader.render(0, size).has_value(), allowed);
    }
    EXPECT_FALSE(reader.render(1, QSize(10, 10)).has_value());
}

TEST(PdfGeometry, DisplayedSizeExchangesSidesForQuarterTurns)
{
    // A4 written by Qt: 595 × 842 points.
    for (const int rotation : {0, 90, 180, 270, -90, 450}) {
        SCOPED_TRACE(rotation);
        auto document = PdfDocument::open(Leafrin::SampleDocuments::textPdf({{"turned"}}));
        document.pages().front().getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
        const QByteArray bytes = document.bytes();
        const auto again = PdfDocument::open(bytes);
        const auto reader = PdfReader::open(bytes);
        const int normal = ((rotation % 360) + 360) % 360;
        EXPECT_EQ(again.rotation(0), normal);
        const bool quarter = normal % 180 != 0;
        const QSizeF expected = quarter ? QSizeF(842, 595) : QSizeF(595, 842);
        EXPECT_NEAR(again.displayedSize(0).width(), expected.width(), 0.5);
        EXPECT_NEAR(again.displayedSize(0).height(), expected.height(), 0.5);
        EXPECT_NEAR(reader.displayedSize(0).width(), expected.width(), 0.5);
        EXPECT_NEAR(reader.displayedSize(0).height(), expected.height(), 0.5);
    }
}

TEST(PdfGeometry, CropBoxWinsOverMediaBox)
{
    auto document = PdfDocument::open(Leafrin::SampleDocuments::textPdf({{"cropped"}}));
    document.pages().front().getObjectHandle().replaceKey(
        "/CropBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(100, 200, 400, 300)));
    const QByteArray bytes = document.bytes();
    EXPECT_EQ(PdfDocument::open(bytes).cropBox(0), QRectF(100, 200, 300, 100));
    EXPECT_EQ(PdfDocument::open(bytes).displayedSize(0), QSizeF(300, 100));
    EXPECT_EQ(PdfReader::open(bytes).displayedSize(0), QSizeF(300, 100));
    EXPECT_FALSE(PdfDocument::open(bytes).cropBox(1).has_value());
}

TEST(PdfWriting, EmptyDocumentHasNoPagesAndStillWrites)
{
    PdfDocument document;
    EXPECT_TRUE(document.isOpen());
    EXPECT_EQ(document.pageCount(), 0);
    EXPECT_FALSE(document.bytes().isEmpty());
}

TEST(PdfWriting, EncryptedDocumentStaysEncryptedWhenWrittenAgain)
{
    const QByteArray pdf = Leafrin::SampleDocuments::locked(Leafrin::SampleDocuments::textPdf({{"kept"}}),
                                                            QStringLiteral("user"), QStringLiteral("owner"));
    const auto document = PdfDocument::open(pdf, QStringLiteral("user"));
    const QByteArray again = document.bytes();
    EXPECT_EQ(PdfDocument::open(again).state(), PdfOpenState::locked);
    EXPECT_TRUE(PdfDocument::open(again, QStringLiteral("user")).isOpen());
}

class PdfFileTest : public PdfTest {};

TEST_F(PdfFileTest, WriteNewPutsTheBytesInPlaceAndLeavesNoTemporaryFile)
{
    const QString path = dir().filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(Platform::PdfFile::writeNew(QByteArrayLiteral("bytes"), path));
    EXPECT_EQ(read(QUrl::fromLocalFile(path)), QByteArrayLiteral("bytes"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(PdfFileTest, WriteNewNeverReplacesWhatIsThere)
{
    const QUrl existing = save(QStringLiteral("taken.pdf"), QByteArrayLiteral("original"));
    EXPECT_FALSE(Platform::PdfFile::writeNew(QByteArrayLiteral("new"), existing.toLocalFile()));
    EXPECT_EQ(read(existing), QByteArrayLiteral("original"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("taken.pdf")});
}

TEST_F(PdfFileTest, WritingIntoAFileInsteadOfAFolderFailsCleanly)
{
    const QUrl file = save(QStringLiteral("plain"), QByteArrayLiteral("x"));
    bool placeAsked = false;
    EXPECT_FALSE(Platform::PdfFile::writeThenPlace(QByteArrayLiteral("y"), file.toLocalFile(), [&](const QString&) {
        placeAsked = true;
        return true;
    }));
    EXPECT_FALSE(placeAsked);
    EXPECT_FALSE(Platform::PdfFile::writeNew(QByteArrayLiteral("y"), file.toLocalFile() + QStringLiteral("/a.pdf")));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("plain")});
}

TEST_F(PdfFileTest, TheHiddenFileIsInTheJournalUntilItIsPlacedAndGoneWhenPlacingFails)
{
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", dir().filePath(QStringLiteral(".state")).toUtf8());
    const auto journal = [] {
        QStringList paths;
        const QDir folder(Platform::PartialFile::journalFolder());
        for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files))
            paths << QString::fromUtf8(read(QUrl::fromLocalFile(folder.filePath(name))));
        return paths;
    };

    QString seen;
    QStringList notedWhilePlacing;
    EXPECT_FALSE(Platform::PdfFile::writeThenPlace(QByteArrayLiteral("pdf"), dir().path(), [&](const QString& temporary) {
        seen = temporary;
        notedWhilePlacing = journal();
        return false;  // the name was refused
    }));
    ASSERT_FALSE(seen.isEmpty());
    ASSERT_EQ(notedWhilePlacing.size(), 1);
    EXPECT_TRUE(notedWhilePlacing.first().contains(QFileInfo(seen).fileName()));
    EXPECT_FALSE(QFileInfo::exists(seen));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(entries(), QStringList{QStringLiteral(".state")});
    qputenv("XDG_STATE_HOME", savedState);
}

namespace {

// A one-page document whose page tree claims far more pages than it has,
// with the given media box on its one page.
QByteArray crafted(const std::string& mediaBox, long long claimedPages)
{
    const std::string body =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
        "2 0 obj<</Type/Pages/Kids[3 0 R]/Count " + std::to_string(claimedPages) + ">>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox" + mediaBox + ">>endobj\n"
        "trailer<</Root 1 0 R>>\n%%EOF\n";
    return QByteArray::fromStdString(body);
}

} // namespace

TEST(PdfBounds, APageTreeClaimingBillionsOfPagesIsCountedWithinTheBound)
{
    const QByteArray pdf = crafted("[0 0 200 200]", 2000000000LL);
    // poppler does not trust such a count; qpdf walks the tree and finds the
    // one page. Neither sets out to visit two billion pages.
    const auto reader = PdfReader::open(pdf);
    EXPECT_LE(reader.pageCount(), 1);
    const auto document = PdfDocument::open(pdf);
    ASSERT_TRUE(document.isOpen());
    EXPECT_EQ(document.pageCount(), 1);
    // A modest lie is believed by poppler, and nothing past the real page draws.
    const auto fibbing = PdfReader::open(crafted("[0 0 200 200]", 5));
    ASSERT_TRUE(fibbing.isOpen());
    EXPECT_LE(fibbing.pageCount(), 5);
    EXPECT_TRUE(fibbing.render(0, QSize(100, 100)).has_value());
    EXPECT_FALSE(fibbing.render(3, QSize(100, 100)).has_value());
}

TEST(PdfBounds, ATinyPageIsNotBlownUpWithoutEnd)
{
    const auto reader = PdfReader::open(crafted("[0 0 0.5 0.5]", 1));
    ASSERT_TRUE(reader.isOpen());
    const QSizeF size = reader.displayedSize(0);
    ASSERT_GT(size.width(), 0);
    // 2200 pixels for half a point would be 4400 pixels per point.
    EXPECT_FALSE(reader.render(0, QSize(2200, 2200)).has_value());
    EXPECT_TRUE(reader.render(0, QSize(100, 100)).has_value());
}
