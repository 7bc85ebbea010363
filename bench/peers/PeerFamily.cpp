#include "bench/peers/PeerFamily.h"

#include <QFile>

namespace Peers {

QList<PeerFamily> peerFamilies() { return {imagePeers(), pdfPeers(), archivePeers(), textPeers()}; }

void removeMade(const QList<QUrl>& made)
{
    for (const QUrl& file : made)
        QFile::remove(file.toLocalFile());
}

} // namespace Peers
