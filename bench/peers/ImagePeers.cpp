// The picture jobs against libvips and ImageMagick: shrink, jpg, fit (under
// 200 KB) and png, on one drawn 12 MP photo.

#include "bench/peers/PeerFamily.h"
#include "bench/peers/PeerInputs.h"
#include "Photrel/Jobs/NotchJobs.h"
#include "Platform/Image/VipsRuntime.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace Peers {
namespace {

using vips::VImage;

bool isImageRow(const QString& row) { return row == u"shrink" || row == u"jpg" || row == u"png" || row == u"fit"; }

// Opening the file is enough for width and height. A budget of 0 leaves the share out; 190000
// bytes against 200000 reads as 95.0 %.
QString imageFacts(const QString& path, qint64 budget = 0)
{
    Platform::VipsRuntime::ensureStarted();
    try {
        const VImage image = VImage::new_from_file(QFile::encodeName(path).constData());
        QString facts = QStringLiteral("%1 x %2, %3").arg(image.width()).arg(image.height()).arg(mib(QFileInfo(path).size()));
        if (budget > 0)
            facts += QStringLiteral(", %1 % of the budget").arg(100.0 * QFileInfo(path).size() / budget, 0, 'f', 1);
        return facts;
    } catch (const vips::VError&) {
        // libvips gathers its error text in one buffer, so text left here would turn up in the
        // message of a later failure.
        vips_error_clear();
        return QStringLiteral("unreadable");
    }
}

QList<Row> imageRows(const PeerSetup& setup)
{
    const QString photo = setup.work.filePath(QStringLiteral("photo.jpg"));
    const QString photoPng = setup.work.filePath(QStringLiteral("photo.png"));
    if (!QFileInfo::exists(photo))
        photoPixels(4000, 3000, 0).jpegsave(QFile::encodeName(photo).constData(), VImage::option()->set("Q", 92));
    // Only the jpg row reads the PNG. It is saved from the JPEG, so it holds the same decoded
    // picture, compression marks included.
    if ((setup.want(QStringLiteral("jpg"))) && !QFileInfo::exists(photoPng))
        VImage::new_from_file(QFile::encodeName(photo).constData())
            .pngsave(QFile::encodeName(photoPng).constData(), VImage::option()->set("compression", 6));

    const auto tool = setup.tool;
    // The peer's path is fixed beforehand, while Kesp's is known only from what its run printed,
    // so the two sides find their file differently.
    const auto imageNote = [](const QString& peerOut) {
        return [peerOut](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            return made.isEmpty() ? QStringLiteral("nothing made") : imageFacts(made.first());
        };
    };

    QList<Row> rows;
    {
        Row row = makeRow(QStringLiteral("shrink"), photo);
        row.peerOutput = setup.peerFile(QStringLiteral("shrink.jpg"));
        // The brackets after the file name carry libvips' save options. 2560 bounds both sides, so
        // 4000 x 3000 becomes 2560 x 1920.
        row.peer = [=, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("vips")), QStringLiteral("thumbnail"), photo,
                               out + QStringLiteral("[Q=75,strip,optimize-coding]"), QStringLiteral("2560")};
        };
        row.describe = imageNote(row.peerOutput);
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("jpg"), photoPng);
        row.peerOutput = setup.peerFile(QStringLiteral("jpg.jpg"));
        row.peer = [=, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("vips")), QStringLiteral("copy"), photoPng,
                               out + QStringLiteral("[Q=88,optimize-coding]")};
        };
        row.describe = imageNote(row.peerOutput);
        rows.append(row);
    }
    // Written by the fit row's describe and read by its peer command. Both closures hold the same
    // string through the pointer, which also keeps it alive after this function returns; a plain
    // captured string would give each its own copy.
    auto fitSize = std::make_shared<QString>();
    {
        Row row = makeRow(QStringLiteral("fit"), photo);
        row.peerOutput = setup.peerFile(QStringLiteral("fit.jpg"));
        row.peer = [=, out = row.peerOutput] {
            QStringList command{tool(QStringLiteral("convert")), photo};
            // Empty until Kesp's result has been described, so that has to come before the peer
            // command is built; otherwise convert keeps the full 4000 x 3000. The "!" forces the
            // exact size, where convert would otherwise keep the proportions and might land a
            // pixel off.
            if (!fitSize->isEmpty())
                command << QStringLiteral("-resize") << *fitSize + u'!';
            // The extent is in bytes and has convert search for a JPEG quality that fits it. It
            // matches the budget given to imageFacts below, so both sides are held to one limit.
            return command << QStringLiteral("-define") << QStringLiteral("jpeg:extent=200000") << out;
        };
        row.describe = [fitSize, peerOut = row.peerOutput](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            // Checked before the open below, which would throw on a missing file outside the try
            // in imageFacts.
            if (made.isEmpty() || !QFileInfo::exists(made.first()))
                return QStringLiteral("nothing made");
            // The peer is asked for the same pixel size as Kesp's picture.
            if (kesp) {
                const VImage picture = VImage::new_from_file(QFile::encodeName(made.first()).constData());
                *fitSize = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
            }
            return imageFacts(made.first(), 200000);
        };
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("png"), photo);
        row.peerOutput = setup.peerFile(QStringLiteral("png.png"));
        row.peer = [=, out = row.peerOutput] { return QStringList{tool(QStringLiteral("convert")), photo, out}; };
        row.describe = [peerOut = row.peerOutput](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            return made.isEmpty() ? QStringLiteral("nothing made") : imageFacts(made.first());
        };
        rows.append(row);
    }
    return rows;
}

} // namespace

PeerFamily imagePeers()
{
    PeerFamily family;
    family.owns = isImageRow;
    // The target goes unused: the job's own list says where its files went. With no undo set on
    // this family, runKesp removes those files between repeated runs.
    family.run = [](const QString& row, const QString& input, const QString&) {
        // Only fit has a job id that differs from its row name; the others are passed on as they
        // are.
        const QString id = row == u"fit" ? QStringLiteral("fit-200kb") : row;
        return Photrel::NotchJobs::run(id, {QUrl::fromLocalFile(input)}).files;
    };
    family.rows = imageRows;
    return family;
}

} // namespace Peers
