#include "Lexmond/Engine/ReadJob.h"

#include "Lexmond/Engine/Characters.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadingOrder.h"
#include "Lexmond/Engine/Recognizer.h"

#include "ToolKit/Jobs/FileJobError.h"

namespace Lexmond {

ToolKit::FileJobResult ReadJob::run(const QList<QUrl>& files, Platform::Clipboard& clipboard)
{
    const QString wontOpen = QStringLiteral("That picture won't open.");
    if (files.isEmpty() || !files.first().isLocalFile())
        throw ToolKit::FileJobError(wontOpen);

    ImageLoader::Failure failure = ImageLoader::Failure::unreadable;
    const std::optional<QImage> picture = ImageLoader::load(files.first().toLocalFile(), &failure);
    if (!picture) {
        if (failure == ImageLoader::Failure::tooLarge)
            throw ToolKit::FileJobError(QStringLiteral("That picture is too big to read. Try one under 100 megapixels."));
        throw ToolKit::FileJobError(wontOpen);
    }

    QString error;
    const std::optional<Reading> reading = Recognizer::read(*picture, true, &error);
    if (!reading)
        throw ToolKit::FileJobError(error);

    // Always one printed line per line, whatever the grabber's own settings.
    const QString text = flatten(orderBlocks(reading->fragments, true)).join(QLatin1Char('\n'));
    if (text.isEmpty())
        throw ToolKit::FileJobError(QStringLiteral("I couldn't find any words in that."));

    clipboard.setText(text);
    return ToolKit::FileJobResult(summary(text), QStringLiteral("Copied. Read on this computer"), {});
}

QString ReadJob::summary(const QString& text)
{
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    QString quoted = Characters::first(first, summaryLength);
    if (Characters::count(first) > summaryLength)
        quoted += QStringLiteral("…");
    return QStringLiteral("“") + quoted + QStringLiteral("”");
}

} // namespace Lexmond
