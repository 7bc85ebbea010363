#pragma once

#include "bench/peers/PeerRow.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

namespace Peers {

// What a family's rows are set up with, in the parent.
struct PeerSetup {
    QDir work;                                         // where the inputs are drawn
    QString peerDir;                                   // where the peers write
    std::function<bool(const QString& row)> want;      // true for a row asked for
    std::function<QString(const QString& name)> tool;  // a peer's program; empty when it is not installed

    QString peerFile(const QString& name) const { return QDir(peerDir).filePath(name); }
};

// A family of notch jobs and the command-line tools people would use for
// them instead: how Kesp's side runs each job, and which inputs and peers
// the parent sets against it.
struct PeerFamily {
    // Kesp's side, in a process of its own. True for the family's rows.
    std::function<bool(const QString& row)> owns;
    // The job run once on the input, the way the notch runs it: what it
    // made, for the next round to clear. Fails with ToolKit::FileJobError.
    std::function<QList<QUrl>(const QString& row, const QString& input, const QString& target)> run;
    // What happens before the drop, while the pointer is on the job's tile;
    // may be empty.
    std::function<void(const QString& row)> near;
    // Puts things back as they were before a job, for the next to do the
    // same work: what it made is removed, and the target made ready again.
    // Empty when removing what it made is enough.
    std::function<void(const QString& row, const QList<QUrl>& made, const QString& target)> undo;

    // The parent's side: draws the family's inputs, each once, and gives its rows.
    std::function<QList<Row>(const PeerSetup& setup)> rows;
};

PeerFamily imagePeers();
PeerFamily pdfPeers();
PeerFamily archivePeers();
PeerFamily textPeers();

// Every family, in the order their rows are measured.
QList<PeerFamily> peerFamilies();

// Removes what a job made.
void removeMade(const QList<QUrl>& made);

} // namespace Peers
