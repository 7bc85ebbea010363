#pragma once

#include "Lexmond/Engine/DetectedCode.h"
#include "Lexmond/History/Grab.h"

#include <QList>
#include <QString>
#include <optional>

namespace Lexmond {

// What one finished grab becomes before the grabber acts on it.
struct GrabOutcome {
    std::optional<QString> copied;       // what goes on the clipboard
    QString note;                        // the heads-up message
    QString notCopiedNote;               // the message instead when the clipboard will not take it
    QString symbol;                      // the symbol shown with it
    std::optional<DetectedCode> offer;   // a code the user may copy instead
    QList<Grab> history;                 // the grabs to record, in order

    GrabOutcome() = default;
    // From the assembled text, its line count and the codes found: text is
    // copied when there is any (a code offered instead), else the first
    // code; the history gets every code, last first, then the text.
    GrabOutcome(const QString& text, int lineCount, const QList<DetectedCode>& codes);

    friend bool operator==(const GrabOutcome&, const GrabOutcome&) = default;
};

} // namespace Lexmond
