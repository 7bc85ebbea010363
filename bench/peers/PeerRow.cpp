#include "bench/peers/PeerRow.h"

#include <QFile>
#include <QFileInfo>

namespace Peers {

Row makeRow(const QString& id, const QString& input, const QString& target)
{
    Row row;
    row.id = id;
    row.input = input;
    row.target = target;
    return row;
}

QStringList madeFiles(const QByteArray& out)
{
    QStringList files;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("MADE "))
            files.append(QFile::decodeName(line.mid(5)));
    }
    return files;
}

QString mib(qint64 bytes) { return QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB"); }

std::function<QString(const Run&, bool kesp)> fileSizeNote(const QString& peerOutput)
{
    return [peerOutput](const Run& run, bool kesp) {
        const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOutput};
        return made.isEmpty() ? QStringLiteral("nothing made") : mib(QFileInfo(made.first()).size());
    };
}

} // namespace Peers
