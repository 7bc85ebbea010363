// The PDF jobs against Ghostscript's /screen setting: "Shrink it" and
// "Under 2 MB", on four kinds of document:
//
//   pdf-shrink, pdf-fit                 19 photos of 2 MP and a page of text
//   pdf-scan-shrink, pdf-scan-fit       a page of text and 19 photos of
//                                       2400 × 1800 as phones and scanners
//                                       make them (drawn by ImageMagick)
//   pdf-camera-shrink, pdf-camera-fit   20 pages, each a 12 MP camera JPEG
//   pdf-text5-shrink, pdf-text50-shrink, pdf-text200-shrink, pdf-text200-fit
//                                       5, 50 or 200 pages of text, each
//                                       with a picture of its own

#include "bench/peers/PdfInputs.h"
#include "bench/peers/PeerFamily.h"
#include "Leafrin/Jobs/FitJob.h"
#include "Leafrin/Jobs/ShrinkJob.h"

#include <QFileInfo>

#include <functional>

namespace Peers {
namespace {

struct PdfDocumentKind {
    QString prefix;  // of its rows' ids
    QString file;
    // Gives why the document could not be written, or nothing.
    std::function<QString(const QString& path)> write;
    QStringList jobs;  // "shrink", "fit"
};

QList<PdfDocumentKind> documentKinds(const PeerSetup& setup)
{
    // The documents drawn here always come out.
    const auto drawn = [](std::function<void(const QString&)> write) {
        return [write](const QString& path) {
            write(path);
            return QString();
        };
    };
    return {
        {QStringLiteral("pdf-"), QStringLiteral("photos.pdf"), drawn(PdfInputs::writePhotoPages),
         {QStringLiteral("shrink"), QStringLiteral("fit")}},
        {QStringLiteral("pdf-scan-"), QStringLiteral("scan.pdf"),
         [tool = setup.tool](const QString& path) { return PdfInputs::writeScanLikePhotos(path, tool); },
         {QStringLiteral("shrink"), QStringLiteral("fit")}},
        {QStringLiteral("pdf-camera-"), QStringLiteral("camera.pdf"),
         drawn([](const QString& path) { PdfInputs::writeCameraPhotos(path, 20); }),
         {QStringLiteral("shrink"), QStringLiteral("fit")}},
        {QStringLiteral("pdf-text5-"), QStringLiteral("text5.pdf"),
         drawn([](const QString& path) { PdfInputs::writeTextAndPictures(path, 5); }), {QStringLiteral("shrink")}},
        {QStringLiteral("pdf-text50-"), QStringLiteral("text50.pdf"),
         drawn([](const QString& path) { PdfInputs::writeTextAndPictures(path, 50); }), {QStringLiteral("shrink")}},
        {QStringLiteral("pdf-text200-"), QStringLiteral("text200.pdf"),
         drawn([](const QString& path) { PdfInputs::writeTextAndPictures(path, 200); }),
         {QStringLiteral("shrink"), QStringLiteral("fit")}},
    };
}

bool isPdfRow(const QString& row)
{
    return row.startsWith(u"pdf-") && (row.endsWith(u"-shrink") || row.endsWith(u"-fit"));
}

QList<Row> pdfRows(const PeerSetup& setup)
{
    const auto tool = setup.tool;
    QList<Row> rows;
    for (const PdfDocumentKind& kind : documentKinds(setup)) {
        const QString document = setup.work.filePath(kind.file);
        bool wanted = false;
        for (const QString& job : kind.jobs)
            wanted = wanted || setup.want(kind.prefix + job);
        QString unwritten;
        if (wanted && !QFileInfo::exists(document))
            unwritten = kind.write(document);
        for (const QString& job : kind.jobs) {
            const QString id = kind.prefix + job;
            Row row = makeRow(id, document);
            if (!unwritten.isEmpty())
                row.unavailable = QStringLiteral("the document was not made: ") + unwritten;
            row.peerOutput = setup.peerFile(id + QStringLiteral(".pdf"));
            row.peer = [=, out = row.peerOutput] {
                return QStringList{tool(QStringLiteral("gs")), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                   QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                                   QStringLiteral("-dPDFSETTINGS=/screen"), QStringLiteral("-sOutputFile=") + out, document};
            };
            row.describe = fileSizeNote(row.peerOutput);
            rows.append(row);
        }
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
        if (row.endsWith(u"-shrink"))
            return Leafrin::ShrinkJob::run(files).files;
        return Leafrin::FitJob::fit(files, 2'000'000, QStringLiteral("2 MB")).files;
    };
    family.rows = pdfRows;
    return family;
}

} // namespace Peers
