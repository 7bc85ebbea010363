#include "Platform/Text/TextPage.h"

#include "Platform/App/HeapPolicy.h"
#include "Platform/App/LoadableModule.h"
#include "Platform/Text/OnWhite.h"
#include "Platform/Text/TextEngine.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

// One engine of the kesp-text module, used by one page at a time.
struct TextPage::Engine {
    // None when it could not start; `failure` says why, in words for the user.
    std::unique_ptr<TextEngine> engine;
    QByteArray languages;
    QString failure;
};

namespace {

using Engine = TextPage::Engine;

QString missingDataMessage(const QString& languages)
{
    return QStringLiteral("Text recognition isn't set up on this computer: the Tesseract data for \"%1\" is missing.")
        .arg(languages);
}

// The engines no read is using, kept for the life of the program: starting
// one loads its model (a fraction of a second and some 20 MB), while the
// worker threads that read come and go (an idle pool thread ends after half
// a minute). A read takes an engine for its languages, or starts one, and
// puts it back when it is done, so no two reads share one and there are
// never more engines than reads that ran at once, or than were stocked
// ahead for reads to come. A failed start is kept too, so it is not retried
// on every call.
class EngineShelf {
public:
    static EngineShelf& instance()
    {
        static EngineShelf shelf;
        return shelf;
    }

    std::unique_ptr<Engine> take(const QByteArray& languages)
    {
        {
            std::unique_lock<std::mutex> hold(m_lock);
            ++m_lent;
            for (;;) {
                const auto found = std::find_if(m_engines.begin(), m_engines.end(),
                                                [&](const auto& engine) { return engine->languages == languages; });
                if (found != m_engines.end()) {
                    std::unique_ptr<Engine> engine = std::move(*found);
                    m_engines.erase(found);
                    return engine;
                }
                // One being started for the shelf is sooner ready than a
                // new one, and costs no more memory.
                if (m_starting[languages] == 0)
                    break;
                m_shelved.wait(hold);
            }
            ++m_made[languages];
        }
        return start(languages);
    }

    void put(std::unique_ptr<Engine> engine)
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            --m_lent;
            m_engines.push_back(std::move(engine));
        }
        m_shelved.notify_all();
    }

    void stock(const QByteArray& languages, qsizetype count)
    {
        while (reserve(languages, count))
            startForShelf(languages);
    }

    // One engine started on the pool unless one was made already: answers
    // at once, so a drag's first offer can load the model the drop will use.
    void prepare(const QByteArray& languages)
    {
        if (reserve(languages, 1))
            QThreadPool::globalInstance()->start([this, languages] { startForShelf(languages); });
    }

    qsizetype idle()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return qsizetype(m_engines.size());
    }

    qsizetype lent()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_lent;
    }

private:
    // Counts one more engine as being started for these languages, unless
    // that many exist already.
    bool reserve(const QByteArray& languages, qsizetype count)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_made[languages] >= count)
            return false;
        ++m_made[languages];
        ++m_starting[languages];
        return true;
    }

    void startForShelf(const QByteArray& languages)
    {
        std::unique_ptr<Engine> engine = start(languages);
        // Loading reads the whole data file into memory and frees it at
        // the end (4 MB for English). Here, on a thread that will not
        // read, that hole stayed resident through the reads on other
        // threads: 5 MB more at the peak of a page read in two parts.
        HeapPolicy::giveBack();
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            --m_starting[languages];
            m_engines.push_back(std::move(engine));
        }
        m_shelved.notify_all();
    }

    static std::unique_ptr<Engine> start(const QByteArray& languages)
    {
        auto engine = std::make_unique<Engine>();
        engine->languages = languages;
        QString problem;
        auto* const make = LoadableModule::function<TextEngine::Make>(QString::fromLatin1(TextEngine::module),
                                                                      TextEngine::factory, &problem);
        if (!make) {
            engine->failure = QStringLiteral("Text recognition isn't set up on this computer: %1").arg(problem);
            return engine;
        }
        engine->engine.reset(make(languages.constData()));
        if (!engine->engine)
            engine->failure = missingDataMessage(QString::fromUtf8(languages));
        return engine;
    }

    std::mutex m_lock;
    std::condition_variable m_shelved;
    qsizetype m_lent = 0;
    std::vector<std::unique_ptr<Engine>> m_engines;
    // Engines made for each set of languages (none is ever thrown away),
    // and of those, the ones being started for the shelf.
    std::map<QByteArray, qsizetype> m_made;
    std::map<QByteArray, qsizetype> m_starting;
};

} // namespace

// An engine taken off the shelf for one page and put back when it ends.
class TextPage::EngineLoan {
public:
    explicit EngineLoan(const QString& languages)
        : m_engine(EngineShelf::instance().take(languages.toUtf8()))
    {
    }
    ~EngineLoan() { EngineShelf::instance().put(std::move(m_engine)); }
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
    EngineShelf::instance().stock(languages.toUtf8(), count);
}

void TextPage::prepareEngine(const QString& languages)
{
    EngineShelf::instance().prepare(languages.toUtf8());
}

qsizetype TextPage::idleEngines()
{
    return EngineShelf::instance().idle();
}

qsizetype TextPage::lentEngines()
{
    return EngineShelf::instance().lent();
}

} // namespace Platform
