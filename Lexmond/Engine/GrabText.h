#pragma once

#include "Lexmond/Engine/DetectedCode.h"
#include "Lexmond/Engine/JoinMode.h"

#include <QImage>
#include <QList>
#include <QString>

namespace Lexmond {

// What one grabbed picture gives the grabber: its words joined as the
// settings say, how many lines they make, and the codes in it.
struct GrabText {
    QString text;
    int lineCount = 0;
    QList<DetectedCode> codes;

    // Blocking; runs on a worker thread. A recognition that fails reads as a
    // picture without words.
    static GrabText read(const QImage& picture, JoinMode mode, bool columns);
};

} // namespace Lexmond
