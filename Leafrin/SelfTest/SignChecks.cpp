#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PageCopies.h"
#include "Leafrin/Document/PageRender.h"
#include "Leafrin/Document/Signing.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/SelfTest/SampleDocs.h"
#include "Leafrin/SelfTest/SignPixels.h"
#include "Leafrin/Signatures/SignatureStore.h"
#include "Leafrin/Views/SignPage.h"
#include "Platform/Pdf/PdfReader.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace Leafrin::SelfTest {
namespace {

constexpr double a4Ratio = 595.0 / 842.0;
const QRectF stampRect(0.08, 0.9, 0.3, 0.06);
const QRectF controlRect(0.6, 0.9, 0.3, 0.06);

// A signature three times as wide as high.
const QSize threeToOne(300, 100);

QString sizeText(const QImage& image) { return QStringLiteral("%1\u00D7%2").arg(image.width()).arg(image.height()); }

bool staysOnPage(const QRectF& rect) { return rect.right() <= 1.000000001 && rect.bottom() <= 1.000000001; }

double shapeInPoints(const QRectF& rect) { return rect.width() * 595 / (rect.height() * 842); }

std::optional<QImage> rendered(const Platform::PdfReader& reader, int index)
{
    return index < reader.pageCount() ? render(reader, index, 1600) : std::nullopt;
}

int inkIn(const std::optional<QImage>& picture, const QRectF& rect)
{
    return picture ? SignPixels::inkPixels(*picture, rect) : -1;
}

QString describe(const QRectF& rect)
{
    using ToolKit::ValueText;
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(ValueText::decimal(rect.x()), ValueText::decimal(rect.y()), ValueText::decimal(rect.width()),
             ValueText::decimal(rect.height()));
}

} // namespace

void signChecks(Checks& checks, const LoadedPdf& report, const QString& folder)
{
    const auto strokes = SignatureStore::signatureFromStrokes(SampleDocs::signatureStrokes(), InkColor::blue, 3);
    if (!strokes) {
        checks.check(QStringLiteral("sign: strokes render to an image"), false);
        return;
    }
    const auto [opaque, clear] = SignPixels::alphaCounts(*strokes);
    const auto strokePixels = SignPixels::rgba(*strokes);
    checks.check(QStringLiteral("sign: strokes render to an image with a clear background"),
                 opaque > 200 && opaque < clear && strokePixels && strokePixels->bytes.size() > 3
                     && strokePixels->bytes[3] == 0,
                 sizeText(*strokes) + QStringLiteral(" px"));

    const QImage photo = SignPixels::paperPhoto();
    const auto lifted = photo.isNull() ? std::nullopt : SignatureStore::signatureFromPhoto(photo, 1600);
    if (lifted) {
        const auto pixels = SignPixels::rgba(*lifted);
        checks.check(QStringLiteral("sign: a signature on paper loses the paper"),
                     pixels && pixels->bytes.size() > 3 && pixels->bytes[3] == 0
                         && SignPixels::alphaCounts(*lifted).first >= 101 && lifted->width() < photo.width(),
                     sizeText(photo) + QStringLiteral(" \u2192 ") + sizeText(*lifted) + QStringLiteral(" px"));
    } else {
        checks.check(QStringLiteral("sign: a signature on paper loses the paper"), false);
    }

    const SignatureStore store(QDir(folder).filePath(QStringLiteral("Signatures")));
    checks.check(QStringLiteral("sign: an empty store is fine"), store.load().isEmpty());
    const auto saved = store.save(*strokes);
    const SavedSignature* made = std::get_if<SavedSignature>(&saved);
    const auto listed = store.load();
    checks.check(QStringLiteral("sign: a saved signature comes back"),
                 listed.size() == 1 && made && listed.first().id == made->id
                     && listed.first().image.width() == strokes->width());
    if (made)
        store.remove(*made);
    checks.check(QStringLiteral("sign: a deleted signature is gone"), store.load().isEmpty());

    const QRectF fresh =
        SignPage::moved(AppModel::placementRect(QPointF(0.5, 0.5), QSizeF(595, 842), threeToOne), QPointF());
    checks.check(QStringLiteral("sign: a new signature is 30% wide, centred, in proportion"),
                 std::abs(fresh.width() - 0.3) < 1e-9 && std::abs(fresh.center().x() - 0.5) < 1e-9
                     && std::abs(shapeInPoints(fresh) - 3) < 1e-6);
    const QRectF corner = SignPage::moved(QRectF(0.84, 0.954667458432304, fresh.width(), fresh.height()), QPointF());
    checks.check(QStringLiteral("sign: placing near the edge keeps it on the page"), staysOnPage(corner));
    const QRectF widest = SignPage::resized(fresh, 5, a4Ratio, threeToOne);
    const QRectF narrowest = SignPage::resized(fresh, 0.01, a4Ratio, threeToOne);
    checks.check(QStringLiteral("sign: resizing stops at the page edge and keeps the shape"),
                 staysOnPage(widest) && widest.x() == fresh.x() && std::abs(shapeInPoints(widest) - 3) < 1e-6
                     && narrowest.width() == 0.05);
    const QRectF points = pdfRect(QRectF(0.1, 0.2, 0.3, 0.1), QSizeF(600, 800));
    checks.check(QStringLiteral("sign: page position converts to PDF points (origin bottom-left)"),
                 points == QRectF(60, 560, 180, 80), describe(points));

    const Platform::PdfDocument source = organise(
        report.document, {PageSlot{QUuid::createUuid(), 0, 0}, PageSlot{QUuid::createUuid(), 1, 0},
                          PageSlot{QUuid::createUuid(), 2, 90}});
    const QUrl signedUrl = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("Report - signed.pdf")));
    if (const auto signedCopy = sign(source, {Stamp{1, *strokes, stampRect}, Stamp{2, *strokes, stampRect}}))
        write(*signedCopy, signedUrl);
    QFile signedFile(signedUrl.toLocalFile());
    const QByteArray signedBytes = signedFile.open(QIODevice::ReadOnly) ? signedFile.readAll() : QByteArray();
    const auto signedReader = Platform::PdfReader::open(signedBytes);
    if (!signedReader.isOpen()) {
        checks.check(QStringLiteral("sign: signed copy opens"), false);
        return;
    }
    checks.check(QStringLiteral("sign: signed copy opens with all 3 pages"), signedReader.pageCount() == 3);

    const auto sourceReader = Platform::PdfReader::open(source.bytes());
    const auto sourcePage = rendered(sourceReader, 1);
    const auto signedPage = rendered(signedReader, 1);
    checks.check(QStringLiteral("sign: the signed page still renders"), signedPage.has_value());
    if (sourcePage && signedPage) {
        const int ink = inkIn(signedPage, stampRect);
        checks.check(QStringLiteral("sign: ink appears where the signature was placed, and only there"),
                     inkIn(sourcePage, stampRect) == 0 && ink >= 151 && inkIn(signedPage, controlRect) == 0,
                     QString::number(ink) + QStringLiteral(" ink pixels"));
    }
    checks.check(QStringLiteral("sign: text on the signed page is still text"),
                 signedReader.text(1).contains(QStringLiteral("Report \u2014 Page 2")));
    const auto signedDocument = Platform::PdfDocument::open(signedBytes);
    bool noAnnotations = false;
    try {
        auto pages = signedDocument.pages();
        noAnnotations = pages.size() > 1 && pages[1].getAnnotations().empty();
    } catch (const std::exception&) {
        noAnnotations = false;
    }
    checks.check(QStringLiteral("sign: the signature is part of the page, not an annotation"), noAnnotations);
    checks.check(QStringLiteral("sign: an unsigned page is passed through"),
                 signedReader.text(0).contains(QStringLiteral("Report \u2014 Page 1")));

    const QSizeF sourceTurned = source.pageCount() > 2 ? source.displayedSize(2) : QSizeF(0, 0);
    const QSizeF signedTurned = signedReader.pageCount() > 2 ? signedReader.displayedSize(2) : QSizeF(0, 0);
    checks.check(QStringLiteral("sign: a rotated page keeps its shape and gets the signature where it was put"),
                 std::abs(sourceTurned.width() - signedTurned.width()) < 0.5
                     && std::abs(sourceTurned.height() - signedTurned.height()) < 0.5
                     && signedTurned.width() > signedTurned.height() && inkIn(rendered(signedReader, 2), stampRect) > 150);
    checks.check(QStringLiteral("sign: the source document has no ink"), inkIn(sourcePage, stampRect) == 0);
}

} // namespace Leafrin::SelfTest
