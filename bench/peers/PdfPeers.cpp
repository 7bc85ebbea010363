// The PDF jobs against Ghostscript's /screen setting: "Shrink it" and
// "Under 2 MB".

#include "bench/peers/PeerFamily.h"
#include "bench/peers/PeerInputs.h"
#include "Leafrin/Jobs/FitJob.h"
#include "Leafrin/Jobs/ShrinkJob.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

namespace Peers {
namespace {

using vips::VImage;

bool isPdfRow(const QString& row) { return row == u"pdf-shrink" || row == u"pdf-fit"; }

// A document of 19 photos, one a page, and a page of text.
void writeDocument(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    const QRect page(0, 0, writer.width(), writer.height());
    for (int i = 0; i < 19; ++i) {
        VipsBlob* blob = photoPixels(1600, 1200, 4.0 * i).jpegsave_buffer(VImage::option()->set("Q", 90));
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        const QImage picture = QImage::fromData(QByteArray(static_cast<const char*>(data), qsizetype(length)));
        vips_area_unref(VIPS_AREA(blob));
        const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
        writer.newPage();
    }
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.drawText(page.adjusted(100, 100, -100, -100), Qt::TextWordWrap, sampleWords(400, 7).join(u' '));
}

QList<Row> pdfRows(const PeerSetup& setup)
{
    const QString document = setup.work.filePath(QStringLiteral("photos.pdf"));
    if ((setup.want(QStringLiteral("pdf-shrink")) || setup.want(QStringLiteral("pdf-fit"))) && !QFileInfo::exists(document))
        writeDocument(document);

    const auto tool = setup.tool;
    const auto pdfPeer = [=](const QString& out) {
        return [=] {
            return QStringList{tool(QStringLiteral("gs")), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                               QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                               QStringLiteral("-dPDFSETTINGS=/screen"), QStringLiteral("-sOutputFile=") + out, document};
        };
    };
    QList<Row> rows;
    for (const QString& id : {QStringLiteral("pdf-shrink"), QStringLiteral("pdf-fit")}) {
        Row row = makeRow(id, document);
        row.peerOutput = setup.peerFile(id + QStringLiteral(".pdf"));
        row.peer = pdfPeer(row.peerOutput);
        row.describe = fileSizeNote(row.peerOutput);
        rows.append(row);
    }
    return rows;
}

} // namespace

PeerFamily pdfPeers()
{
    PeerFamily family;
    family.owns = isPdfRow;
    family.run = [](const QString& row, const QString& input, const QString&) {
        const QList<QUrl> files = {QUrl::fromLocalFile(input)};
        if (row == u"pdf-shrink")
            return Leafrin::ShrinkJob::run(files).files;
        return Leafrin::FitJob::fit(files, 2'000'000, QStringLiteral("2 MB")).files;
    };
    family.rows = pdfRows;
    return family;
}

} // namespace Peers
