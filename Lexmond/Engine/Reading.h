#pragma once

#include "Lexmond/Engine/DetectedCode.h"
#include "Lexmond/Engine/TextFragment.h"

#include <QList>

namespace Lexmond {

// What one read of a picture found.
struct Reading {
    // In the order the recognition reports them; boxes share one space.
    QList<TextFragment> fragments;
    // In the order the detection reports them, each distinct code once.
    QList<DetectedCode> codes;

    friend bool operator==(const Reading&, const Reading&) = default;
};

} // namespace Lexmond
