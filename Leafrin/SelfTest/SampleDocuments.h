#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace Leafrin {

// Documents and pictures made in code for the self-checks: nothing is read
// from outside the program.
struct SampleDocuments {
    // A PDF of A4 pages, each with its lines of text written top down in the
    // given ink (white ink makes words that are there but cannot be seen).
    // A picture, when given, is laid over the lower half of the first page.
    static QByteArray textPdf(const QList<QStringList>& pages, QColor ink = Qt::black,
                              const QImage& picture = QImage());
    // A picture that compresses like a photo: soft gradients, shapes and
    // fine grain. The same seed gives the same picture.
    static QImage photo(QSize size, int seed);
    // A PDF of A4 pages, each filled by a photo stored as JPEG at that quality.
    static QByteArray photoPdf(int pages, QSize pixels, int jpegQuality);
    // The PDF protected with AES-256: opening needs the user password when
    // there is one; the owner password guards its permissions.
    static QByteArray locked(const QByteArray& pdf, const QString& userPassword, const QString& ownerPassword);
};

} // namespace Leafrin
