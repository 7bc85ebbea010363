#include "Platform/Text/TextPage.h"

#include "Platform/Text/EngineShelf.h"
#include "Platform/Text/OnWhite.h"
#include "Platform/Text/TextEngine.h"

#include <algorithm>
#include <memory>

namespace Platform {

// An engine taken off the shelf for one page and put back when it ends.
class TextPage::EngineLoan {
public:
    explicit EngineLoan(const QString& languages)
        : m_engine(EngineShelf::shared().take(languages.toUtf8()))
    {
    }
    ~EngineLoan() { EngineShelf::shared().put(std::move(m_engine)); }
    EngineLoan(const EngineLoan&) = delete;
    EngineLoan& operator=(const EngineLoan&) = delete;

    Engine* operator->() const { return m_engine.get(); }

private:
    std::unique_ptr<Engine> m_engine;
};

namespace {

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

TextPage::TextPage(const QImage& picture, const TextRecognitionOptions& options)
    : m_loan(std::make_unique<EngineLoan>(options.languages)),
      m_image(picture.isNull() || picture.width() < 1 || picture.height() < 1
                  ? QImage()
                  : OnWhite::flatten(picture, QImage::Format_RGB888)),
      m_options(options),
      m_empty(m_image.isNull())
{
}

TextPage::~TextPage()
{
    if (m_set)
        (*m_loan)->engine->clear();
}

TextEngine* TextPage::engine(QString* error)
{
    TextEngine* const engine = (*m_loan)->engine.get();
    if (!engine) {
        if (error)
            *error = (*m_loan)->failure;
        return nullptr;
    }
    if (!m_set && !m_image.isNull()) {
        engine->setPicture(m_image, m_options.singleLine, m_options.resolution);
        m_set = true;
        // The engine keeps a copy of its own; this one would only add to the
        // peak of a page read in parts at once.
        m_image = QImage();
    }
    return engine;
}

std::optional<QList<QRectF>> TextPage::findLines(QString* error)
{
    TextEngine* const engine = this->engine(error);
    if (!engine)
        return std::nullopt;
    if (m_empty)
        return QList<QRectF>();
    // The engine keeps this layout, and reading the page goes on from it.
    return engine->lineBoxes();
}

std::optional<QList<RecognizedLine>> TextPage::readLines(QString* error)
{
    TextEngine* const engine = this->engine(error);
    if (!engine)
        return std::nullopt;
    if (m_empty)
        return QList<RecognizedLine>();

    std::optional<QList<RecognizedLine>> read = engine->readLines();
    // Drop the picture once read; the engine keeps only its models.
    engine->clear();
    m_set = false;
    if (!read) {
        if (error)
            *error = QStringLiteral("The text in that picture couldn't be read.");
        return std::nullopt;
    }
    QList<RecognizedLine> lines;
    for (RecognizedLine& line : *read) {
        if (line.confidence >= m_options.minimumConfidence && hasLetterOrDigit(line.text))
            lines.append(std::move(line));
    }
    return lines;
}

QString TextPage::unavailableReason(const QString& languages)
{
    const EngineLoan loan(languages);
    return loan->engine ? QString() : loan->failure;
}

void TextPage::startEngines(const QString& languages, qsizetype count)
{
    EngineShelf::shared().stock(languages.toUtf8(), count);
}

void TextPage::prepareEngines(const QString& languages, qsizetype count)
{
    EngineShelf::shared().prepare(languages.toUtf8(), count);
}

void TextPage::waitForPreparedEngines()
{
    EngineShelf::shared().waitForPrepared();
}

qsizetype TextPage::idleEngines()
{
    return EngineShelf::shared().idle();
}

qsizetype TextPage::startedEngines()
{
    return EngineShelf::shared().started();
}

qsizetype TextPage::lentEngines()
{
    return EngineShelf::shared().lent();
}

} // namespace Platform
