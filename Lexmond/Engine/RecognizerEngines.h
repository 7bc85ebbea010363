#pragma once

#include "Lexmond/Engine/TextFragment.h"

#include "Platform/Text/Barcode.h"

#include <QImage>
#include <QList>
#include <functional>
#include <optional>

namespace Lexmond {

// The two recognisers a read uses. The standard ones are the platform's
// text recognition and barcode reader; tests hand in their own to see how a
// read treats each answer.
struct RecognizerEngines {
    // Text fragments of the picture as given; none (and the reason) when the
    // recognition cannot run.
    std::function<std::optional<QList<TextFragment>>(const QImage&, QString* error)> text;
    // The codes in the picture; none when the scan cannot run.
    std::function<std::optional<QList<Platform::Barcode>>(const QImage&)> codes;

    static RecognizerEngines standard();
};

} // namespace Lexmond
