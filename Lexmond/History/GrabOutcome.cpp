#include "Lexmond/History/GrabOutcome.h"

namespace Lexmond {

GrabOutcome::GrabOutcome(const QString& text, int lineCount, const QList<DetectedCode>& codes)
{
    for (auto code = codes.crbegin(); code != codes.crend(); ++code)
        history.append(Grab::make(code->payload, code->kind));

    if (!text.isEmpty()) {
        copied = text;
        note = lineCount == 1 ? QStringLiteral("Copied 1 line") : QStringLiteral("Copied %1 lines").arg(lineCount);
        notCopiedNote = QStringLiteral("Couldn't copy the words");
        symbol = QStringLiteral("checkmark.circle.fill");
        if (!codes.isEmpty())
            offer = codes.first();
        history.append(Grab::make(text));
    } else if (!codes.isEmpty()) {
        copied = codes.first().payload;
        note = QStringLiteral("Copied ") + codes.first().kind;
        notCopiedNote = QStringLiteral("Couldn't copy the ") + codes.first().kind;
        symbol = QStringLiteral("qrcode");
    } else {
        note = QStringLiteral("No text found");
        symbol = QStringLiteral("text.magnifyingglass");
        history.clear();
    }
}

} // namespace Lexmond
