// The archive jobs against bsdtar: a folder zipped, and its zip unpacked.

#include "bench/peers/PeerFamily.h"
#include "bench/peers/PeerInputs.h"
#include "Platform/Archive/Archive.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace Peers {
namespace {

// The run function below takes each name other than "zip" for an unzip, so a name added here needs
// its own branch there as well as a row in archiveRows.
bool isArchiveRow(const QString& row) { return row == u"zip" || row == u"unzip"; }

// About a thousand files of text of different lengths and one large file
// that does not compress (a clip's worth of random bytes).
void writeFolder(const QString& path)
{
    // The fixed seed gives the same lengths, words and clip bytes each time the folder is written.
    // The draws share one sequence, so an added or moved draw changes the data after it.
    QRandomGenerator random(11);
    for (int group = 0; group < 10; ++group) {
        const QString sub = QDir(path).filePath(QStringLiteral("part %1").arg(group));
        QDir().mkpath(sub);
        for (int i = 0; i < 100; ++i) {
            QByteArray text;
            // 5000 to 124999 bytes; the last word and its separator may carry the text a little
            // past that.
            const int target = 5000 + int(random.bounded(120000));
            while (text.size() < target) {
                text += wordPool()[int(random.bounded(quint32(wordPool().size())))].toLatin1();
                text += random.bounded(12) == 0 ? '\n' : ' ';
            }
            QFile file(QDir(sub).filePath(QStringLiteral("note %1.txt").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
        }
    }
    QFile clip(QDir(path).filePath(QStringLiteral("clip.mp4")));
    if (clip.open(QIODevice::WriteOnly)) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 64; ++i) {
            // Refilled for each of the 64 blocks of 1 MiB: one block written 64 times would give a
            // compressor repeats to find. The count is in 32-bit words, hence the division by 4.
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            clip.write(block);
        }
    }
}

// Sums file sizes down the tree, hidden entries included, which a plain listing would leave out. A
// path that doesn't exist counts as 0.
qint64 treeBytes(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.size();
    qint64 total = 0;
    for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        total += treeBytes(entry.filePath());
    return total;
}

QList<Row> archiveRows(const PeerSetup& setup)
{
    const QString folder = setup.work.filePath(QStringLiteral("folder"));
    const QString zipped = setup.work.filePath(QStringLiteral("folder.zip"));
    // The unzip row needs the folder too, since its zip is packed from it.
    if ((setup.want(QStringLiteral("zip")) || setup.want(QStringLiteral("unzip"))) && !QFileInfo::exists(folder))
        writeFolder(folder);
    if (setup.want(QStringLiteral("unzip")) && !QFileInfo::exists(zipped)) {
        QString error;
        Platform::Archive::zip({{folder, QStringLiteral("folder")}}, zipped, &error);
    }

    const auto tool = setup.tool;
    const QString workPath = setup.work.path();
    QList<Row> rows;
    {
        Row row = makeRow(QStringLiteral("zip"), folder, setup.work.filePath(QStringLiteral("kesp/folder.zip")));
        row.peerOutput = setup.peerFile(QStringLiteral("folder.zip"));
        // With -a bsdtar picks the format from the output's ending, here zip. -C makes the entries
        // start at "folder", as they do in Kesp's zip, instead of carrying the whole work path.
        row.peer = [=, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("bsdtar")), QStringLiteral("-a"), QStringLiteral("-cf"), out,
                               QStringLiteral("-C"), workPath, QStringLiteral("folder")};
        };
        row.describe = fileSizeNote(row.peerOutput);
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("unzip"), zipped, setup.work.filePath(QStringLiteral("kesp/unzipped")));
        row.peerOutput = setup.peerFile(QStringLiteral("unzipped"));
        row.outputFolders = true;
        row.peer = [=, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("bsdtar")), QStringLiteral("-xf"), zipped, QStringLiteral("-C"), out};
        };
        // Measured on disk, not from the run's list of files, because an unzip job returns an
        // empty one.
        row.describe = [target = row.target, peerOut = row.peerOutput](const Run&, bool kesp) {
            return mib(treeBytes(kesp ? target : peerOut)) + QStringLiteral(" unpacked");
        };
        rows.append(row);
    }
    return rows;
}

} // namespace

PeerFamily archivePeers()
{
    PeerFamily family;
    family.owns = isArchiveRow;
    // A failure leaves as a FileJobError, which runKesp catches to print its message and end with
    // 1.
    family.run = [](const QString& row, const QString& input, const QString& target) -> QList<QUrl> {
        QString error;
        if (row == u"zip") {
            if (!Platform::Archive::zip({{input, QFileInfo(input).fileName()}}, target, &error))
                throw ToolKit::FileJobError(error);
            return {QUrl::fromLocalFile(target)};
        }
        if (!Platform::Archive::unzip(input, target, &error))
            throw ToolKit::FileJobError(error);
        return {};
    };
    // runKesp calls this between repeated runs, but not after the last, whose output stays. An
    // unzip lists no files, so its whole target is removed and made again empty for the next run
    // to start from.
    family.undo = [](const QString& row, const QList<QUrl>& made, const QString& target) {
        removeMade(made);
        if (row == u"unzip") {
            QDir(target).removeRecursively();
            QDir().mkpath(target);
        }
    };
    family.rows = archiveRows;
    return family;
}

} // namespace Peers
