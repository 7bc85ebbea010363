#include "Platform/Text/TextPage.h"

#include "Platform/App/HeapPolicy.h"
#include "Platform/Text/OnWhite.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <dlfcn.h>

#ifdef KESP_LAZY_TESSERACT
// Tesseract is opened at its first use (cmake/KespLazyLibrary.cmake).
extern "C" void* kesp_tesseract_library(const char** error);
#endif

namespace Platform {

// One Tesseract engine, used by one page at a time.
struct TextPage::Engine {
    // None when Tesseract itself could not be opened.
    std::optional<tesseract::TessBaseAPI> api;
    QByteArray languages;
    bool ready = false;
    // Why the engine is not ready, in words for the user.
    QString failure;

    ~Engine()
    {
        if (api)
            api->End();
    }
};

namespace {

using Engine = TextPage::Engine;

// Tesseract runs parts of its LSTM in OpenMP teams of several threads. With
// one engine per read already, those teams only fight each other and any
// other busy core: under load a read became ten times slower, and on two
// cores a page read in two parts took three times as long. Parallel
// regions started from this thread run on it alone when no nesting level is
// active. Looked up at run time, so a Tesseract built without OpenMP works.
void keepOpenMPOnThisThread()
{
    using SetLevels = void (*)(int);
    static const auto set = reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set)
        set(0);
}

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
        for (;;) {
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                if (m_made[languages] >= count)
                    return;
                ++m_made[languages];
                ++m_starting[languages];
            }
            std::unique_ptr<Engine> engine = start(languages);
            // Loading reads the whole data file into memory and frees it at
            // the end (4 MB for English). Here, on a thread that will not
            // read, that hole stayed resident through the reads on other
            // threads: 5 MB more at the peak of a page read in two parts.
            HeapPolicy::giveBackHoles();
            {
                const std::lock_guard<std::mutex> hold(m_lock);
                --m_starting[languages];
                m_engines.push_back(std::move(engine));
            }
            m_shelved.notify_all();
        }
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
    static std::unique_ptr<Engine> start(const QByteArray& languages)
    {
        auto engine = std::make_unique<Engine>();
        engine->languages = languages;
#ifdef KESP_LAZY_TESSERACT
        const char* unopened = nullptr;
        if (!kesp_tesseract_library(&unopened)) {
            engine->failure = QStringLiteral("Text recognition isn't set up on this computer: Tesseract couldn't be opened (%1).")
                                  .arg(QString::fromLocal8Bit(unopened));
            return engine;
        }
#endif
        engine->api.emplace();
        // Tesseract's own progress and warnings would go to stderr otherwise.
        engine->api->SetVariable("debug_file", "/dev/null");
        engine->ready = engine->api->Init(nullptr, languages.constData(), tesseract::OEM_LSTM_ONLY) == 0;
        if (!engine->ready)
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
        keepOpenMPOnThisThread();
    }
    ~EngineLoan() { EngineShelf::instance().put(std::move(m_engine)); }
    EngineLoan(const EngineLoan&) = delete;
    EngineLoan& operator=(const EngineLoan&) = delete;

    Engine* operator->() const { return m_engine.get(); }

private:
    std::unique_ptr<Engine> m_engine;
};

namespace {

QString textOf(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    const std::unique_ptr<char[]> raw(it.GetUTF8Text(level));
    if (!raw)
        return {};
    // Tesseract ends lines with "\n" and may use runs of spaces.
    return QString::fromUtf8(raw.get()).simplified();
}

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QRectF boxOf(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return {};
    return QRectF(left, top, right - left, bottom - top);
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
        (*m_loan)->api->Clear();
}

tesseract::TessBaseAPI* TextPage::engine(QString* error)
{
    if (!(*m_loan)->ready) {
        if (error)
            *error = (*m_loan)->failure;
        return nullptr;
    }
    tesseract::TessBaseAPI& api = *(*m_loan)->api;
    if (!m_set && !m_image.isNull()) {
        api.SetPageSegMode(m_options.singleLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO);
        api.SetImage(m_image.constBits(), m_image.width(), m_image.height(), 3, int(m_image.bytesPerLine()));
        api.SetSourceResolution(m_options.resolution);
        m_set = true;
        // The engine keeps a copy of its own; this one would only add to the
        // peak of a page read in parts at once.
        m_image = QImage();
    }
    return &api;
}

std::optional<QList<QRectF>> TextPage::findLines(QString* error)
{
    tesseract::TessBaseAPI* api = engine(error);
    if (!api)
        return std::nullopt;
    QList<QRectF> boxes;
    if (m_empty)
        return boxes;

    // The engine keeps this layout, and reading the page goes on from it.
    const std::unique_ptr<tesseract::PageIterator> it(api->AnalyseLayout());
    if (it) {
        it->Begin();
        do {
            if (PTIsTextType(it->BlockType()) && !it->Empty(tesseract::RIL_TEXTLINE)) {
                int left = 0, top = 0, right = 0, bottom = 0;
                if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                    boxes.append(QRectF(left, top, right - left, bottom - top));
            }
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    return boxes;
}

std::optional<QList<RecognizedLine>> TextPage::readLines(QString* error)
{
    tesseract::TessBaseAPI* engineApi = engine(error);
    if (!engineApi)
        return std::nullopt;
    QList<RecognizedLine> lines;
    if (m_empty)
        return lines;

    tesseract::TessBaseAPI& api = *engineApi;
    // Drop the picture once read; the engine keeps only its models.
    const auto clear = [&] {
        api.Clear();
        m_set = false;
    };
    if (api.Recognize(nullptr) != 0) {
        clear();
        if (error)
            *error = QStringLiteral("The text in that picture couldn't be read.");
        return std::nullopt;
    }

    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        // Walk the words; the first word of each line also stands for its line.
        RecognizedLine line;
        bool inLine = false;
        auto finish = [&] {
            if (inLine && line.confidence >= m_options.minimumConfidence && hasLetterOrDigit(line.text))
                lines.append(line);
            inLine = false;
        };
        it->Begin();
        do {
            if (it->Empty(tesseract::RIL_WORD))
                continue;
            if (!inLine || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                finish();
                line = RecognizedLine{textOf(*it, tesseract::RIL_TEXTLINE), boxOf(*it, tesseract::RIL_TEXTLINE),
                                      it->Confidence(tesseract::RIL_TEXTLINE), {}};
                inLine = true;
            }
            const QString word = textOf(*it, tesseract::RIL_WORD);
            if (!word.isEmpty())
                line.words.append({word, boxOf(*it, tesseract::RIL_WORD), it->Confidence(tesseract::RIL_WORD)});
        } while (it->Next(tesseract::RIL_WORD));
        finish();
    }
    clear();
    return lines;
}

QString TextPage::unavailableReason(const QString& languages)
{
    const EngineLoan loan(languages);
    return loan->ready ? QString() : loan->failure;
}

void TextPage::startEngines(const QString& languages, qsizetype count)
{
    EngineShelf::instance().stock(languages.toUtf8(), count);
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
