#pragma once

#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Signatures/InkColor.h"
#include "Leafrin/Signatures/SavedSignature.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>

namespace Leafrin {

// The user's signatures, one PNG file each in a folder of their own. Nothing
// is cached: every call reads the folder, so stores on one folder agree.
class SignatureStore {
public:
    // Nothing is made on disk until the first save.
    explicit SignatureStore(QString folder);

    // The data home followed by "Leafrin/Signatures".
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Every PNG file that decodes, newest first (by descending file name).
    // A folder that cannot be listed holds none.
    QList<SavedSignature> load() const;
    // Writes the picture as "signature-<seconds>-<six UUID letters>.png",
    // making the folder first when needed; never replaces a file.
    std::variant<SavedSignature, BenchError> save(const QImage& image) const;
    // Removes the signature's file when it lies in this store's folder;
    // anything else, and a failed removal, changes nothing.
    void remove(const SavedSignature& signature) const;

    // The ink of a photo of a signature on paper, the paper made transparent
    // and the picture cut to the ink with a margin of 6 pixels. Worked on at
    // most sideLimit pixels on the longer side. None when there is no ink.
    static std::optional<QImage> signatureFromPhoto(const QImage& photo, int sideLimit);
    // Strokes drawn with the pointer (points in view coordinates, y down),
    // smoothed and drawn in the ink at scale pixels a point on a transparent
    // picture. None when no point was drawn.
    static std::optional<QImage> signatureFromStrokes(const QList<QList<QPointF>>& strokes, InkColor ink,
                                                      double scale);

    // A drawing's picture is never larger than this on its longer side; a
    // drawing that would be is drawn at a smaller scale.
    static constexpr int largestStrokeSide = 4096;

private:
    QString m_folder;
};

} // namespace Leafrin
