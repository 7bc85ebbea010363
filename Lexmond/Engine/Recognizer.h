#pragma once

#include "Lexmond/Engine/Reading.h"
#include "Lexmond/Engine/RecognizerEngines.h"

#include "Platform/Text/BarcodeKind.h"
#include "Platform/Text/RecognizedLine.h"

#include <QColor>
#include <QImage>
#include <optional>

namespace Lexmond {

// Turns one picture into text fragments with boxes and the codes in it.
// Small pictures are padded first. Small text gets a closer look on an
// enlarged copy: the whole picture is read enlarged when its layout shows
// mostly small lines, and otherwise only the lines that come out small or
// doubtful are read again, each cut out and enlarged. A page of many lines
// may be cut in two between its lines and the parts read at once, each with
// its own closer looks, giving the lines a whole read gives. Keeps no state:
// any number of reads may run at once.
struct Recognizer {
    // Fragments and codes. Fails (none, the reason in *error) only when the
    // text recognition cannot run; a code scan that fails counts as no
    // codes, so text that was read is never thrown away. A picture handed
    // over (moved in) is let go of once prepared, before the text is read.
    static std::optional<Reading> read(QImage picture, bool retrySmall, QString* error = nullptr);
    static std::optional<Reading> read(QImage picture, bool retrySmall, const RecognizerEngines& engines,
                                       QString* error = nullptr);

    // The picture padded with its edge colour (and doubled when tiny), or the
    // picture itself when its shorter side is 0 or at least 1200 pixels.
    static QImage prepare(const QImage& picture);
    // The picture scaled and framed by a margin, on a canvas of
    // (2 margin + scale w) by (2 margin + scale h) pixels, truncated. None
    // when no such bitmap can be made.
    static std::optional<QImage> pad(const QImage& picture, double scale, double margin);
    // The mean colour of the border of a 16 x 16 reduction; opaque.
    static QColor edgeColor(const QImage& picture);
    // Text fragments of the picture as it is.
    static std::optional<QList<TextFragment>> recognizeText(const QImage& picture, QString* error = nullptr);
    // True when there is no text or its lower-quartile box height is under
    // 13.5 pixels.
    static bool looksSmall(const QList<TextFragment>& fragments);
    // Whether a line read at its own size is read again enlarged: when its
    // box is under 13.5 pixels high, or when it is kept but doubtful.
    static bool needsCloserLook(const Platform::RecognizedLine& line);
    // How much the small-text retry enlarges a prepared picture of that many
    // pixels whose first pass gave these fragments.
    static double retryScale(const QList<TextFragment>& fragments, qint64 preparedPixels);
    // The row between two lines at which a page whose lines lie in these
    // boxes (in reading order) is cut in two for reading its parts at once:
    // every line before the cut lies wholly above every line after it, and
    // of such cuts the one nearest to half the lines' total height. None
    // when the page has too few lines, its columns allow no cut, or the
    // smaller part would hold too little of the text.
    static std::optional<double> splitRow(const QList<QRectF>& lines);
    // Whether the picture is tall enough for as many lines as a page must
    // have to be read in parts.
    static bool mayBeReadInParts(const QImage& picture);
    // Display name of a symbology ("QR code", "Barcode (EAN-13)").
    static QString codeName(Platform::BarcodeKind kind);

    // Prepared pictures larger than this get no enlarged retry.
    static constexpr qint64 retryPixelLimit = 6'500'000;
};

} // namespace Lexmond
