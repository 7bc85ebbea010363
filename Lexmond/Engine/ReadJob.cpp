#include "Lexmond/Engine/ReadJob.h"

#include "Lexmond/Engine/Characters.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/ReadingOrder.h"
#include "Lexmond/Engine/Recognizer.h"

#include "Platform/Image/ImageLoad.h"
#include "Platform/Text/TextRecognizer.h"
#include "Platform/Threads/SideTask.h"
#include "ToolKit/Jobs/FileJobError.h"

namespace Lexmond {

ToolKit::FileJobResult ReadJob::run(const QList<QUrl>& files, Platform::Clipboard& clipboard)
{
    const QString wontOpen = QStringLiteral("That picture won't open.");
    if (files.isEmpty() || !files.first().isLocalFile())
        throw ToolKit::FileJobError(wontOpen);

    // The picture is decoded on a thread of the shared pool, if one is free,
    // while this thread starts its text engine, which takes a fraction of a
    // second on the first read. A page may be read in parts at once, each on
    // an engine of its own: once the picture shows it may be such a page, and
    // while this thread looks at its layout, the other engines start on
    // threads of their own; a part that finds none idle waits for the one
    // being started. Reading the first page whole on the one engine prepared
    // at the tile, and starting the others after it, was tried: an 11 px
    // screenshot then took 4.78 G instructions instead of 5.15 G and
    // 0.76-0.89 s of processor instead of 1.06-1.10 s, but no less wall time
    // (0.73-0.87 s against 0.77-0.88 s; bench/peers_bench's text11 row on two
    // cores, alternated), and the read right after it, finding one engine
    // while the other started, was read whole: 0.53-0.59 s instead of
    // 0.41-0.45 s.
    const RecognizerEngines engines = RecognizerEngines::standard();
    ImageLoader::Failure failure = ImageLoader::Failure::unreadable;
    auto loading = Platform::SideTask<std::optional<QImage>>::start(
        [path = files.first().toLocalFile(), &failure, parts = engines.parts, languages = engines.languages] {
            std::optional<QImage> picture = ImageLoader::load(path, &failure);
            if (picture && parts > 1 && Recognizer::mayBeReadInParts(*picture))
                Platform::TextRecognizer::prepareEngines(languages, parts);
            return picture;
        });
    Platform::TextRecognizer::unavailableReason(engines.languages); // a missing engine fails the read below
    // Taken out of the task, so the read below holds the only copy.
    std::optional<QImage> picture = loading.take();
    if (!picture) {
        if (failure == ImageLoader::Failure::tooLarge)
            throw ToolKit::FileJobError(Platform::ImageLoad::tooLargeMessage(files.first().toLocalFile()));
        throw ToolKit::FileJobError(wontOpen);
    }

    QString error;
    const std::optional<Reading> reading = Recognizer::read(*std::move(picture), true, engines, &error);
    if (!reading)
        throw ToolKit::FileJobError(error);

    // Always one printed line per line, whatever the grabber's own settings.
    const QString text = flatten(orderBlocks(reading->fragments, true)).join(QLatin1Char('\n'));
    if (text.isEmpty())
        throw ToolKit::FileJobError(QStringLiteral("I couldn't find any words in that."));

    // "Copied" only once the clipboard holds them: another program may keep it.
    if (!clipboard.setText(text))
        throw ToolKit::FileJobError(notCopiedMessage());
    return ToolKit::FileJobResult(summary(text), QStringLiteral("Copied. Read on this computer"), {});
}

QString ReadJob::notCopiedMessage()
{
    return QStringLiteral("I read the words, but couldn't put them on the clipboard.");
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
