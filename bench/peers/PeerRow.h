#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace Peers {

// One run of a side, as the parent measured it.
struct Run {
    double seconds = 0;
    double processor = 0;  // user and system time of the whole process, its children included
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// One job against its peer: the input both are given and what each makes.
struct Row {
    QString id;
    QString input;
    QString target;                        // where the archive jobs write; cleared before each run
    std::function<QStringList()> peer;     // asked after Kesp's first run
    QProcessEnvironment peerEnvironment = QProcessEnvironment::systemEnvironment();
    QString peerOutput;                    // removed after each peer run
    std::function<QString(const Run&, bool kesp)> describe;  // what a run made, after its first run
    bool outputFolders = false;            // target and peer output are folders, made empty before each run
    QString unavailable;                   // why the row cannot be measured; empty when it can
};

Row makeRow(const QString& id, const QString& input, const QString& target = {});

// The files Kesp's side says it made ("MADE path" lines).
QStringList madeFiles(const QByteArray& out);

QString mib(qint64 bytes);

// Describes a run by the size of the file it made (Kesp's first, or the peer's `peerOutput`).
std::function<QString(const Run&, bool kesp)> fileSizeNote(const QString& peerOutput);

} // namespace Peers
