#pragma once

#include "Lexmond/Engine/TextFragment.h"

#include "Platform/Text/Barcode.h"
#include "Platform/Text/RecognizedLine.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <functional>
#include <optional>

namespace Lexmond {

// The recognisers a read uses. The standard ones are the platform's text
// recognition and barcode reader; tests hand in their own to see how a read
// treats each answer.
struct RecognizerEngines {
    // Where the lines of text lie, without reading them; none (and the
    // reason) when the recognition cannot run.
    std::function<std::optional<QList<QRectF>>(const QImage&, QString* error)> layout;
    // Every line of text in the picture, however unsure the recognition is
    // of it, in reading order; with `singleLine` the picture is one line cut
    // out of a larger one. None (and the reason) when the recognition cannot
    // run.
    std::function<std::optional<QList<Platform::RecognizedLine>>(const QImage&, bool singleLine, QString* error)> lines;
    // The codes in the picture; none when the scan cannot run.
    std::function<std::optional<QList<Platform::Barcode>>(const QImage&)> codes;
    // How many parts, read at once on threads of their own, a page of many
    // lines may be cut into; with 1 every page is read whole. `lines` must
    // then answer several threads at once.
    int parts = 1;
    // The languages the standard engines read in (Tesseract codes joined by
    // "+"), for starting their engines ahead.
    QString languages = QStringLiteral("eng");

    // The platform's engines, reading in the user's languages; pages are read in two parts where this
    // computer has two cores or more.
    static RecognizerEngines standard();
};

} // namespace Lexmond
