#pragma once

// A file's whole bytes, written or read in one go, for tests that lay out or
// check files.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace TestSupport {

// Writes bytes to a file; true when all were written.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TestSupport
