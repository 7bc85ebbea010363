#include "Platform/Text/TextRecognizer.h"

#include "Platform/Text/TextPage.h"

namespace Platform {

std::optional<QList<RecognizedLine>> TextRecognizer::readLines(const QImage& picture, QString* error)
{
    return readLines(picture, TextRecognitionOptions(), error);
}

std::optional<QList<RecognizedLine>> TextRecognizer::readLines(const QImage& picture,
                                                               const TextRecognitionOptions& options,
                                                               QString* error)
{
    return TextPage(picture, options).readLines(error);
}

std::optional<QList<QRectF>> TextRecognizer::findLines(const QImage& picture, const TextRecognitionOptions& options,
                                                       QString* error)
{
    TextRecognitionOptions laidOut = options;
    laidOut.singleLine = false;
    return TextPage(picture, laidOut).findLines(error);
}

QString TextRecognizer::unavailableReason(const QString& languages)
{
    return TextPage::unavailableReason(languages);
}

void TextRecognizer::startEngines(const QString& languages, qsizetype count)
{
    TextPage::startEngines(languages, count);
}

void TextRecognizer::prepareEngine(const QString& languages)
{
    TextPage::prepareEngines(languages, 1);
}

void TextRecognizer::prepareEngines(const QString& languages, qsizetype count)
{
    TextPage::prepareEngines(languages, count);
}

void TextRecognizer::waitForPreparedEngines()
{
    TextPage::waitForPreparedEngines();
}

qsizetype TextRecognizer::idleEngines()
{
    return TextPage::idleEngines();
}

qsizetype TextRecognizer::startedEngines()
{
    return TextPage::startedEngines();
}

} // namespace Platform
