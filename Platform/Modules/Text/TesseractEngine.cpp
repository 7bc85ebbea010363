#include "Platform/Modules/Text/TesseractEngine.h"

#include <tesseract/resultiterator.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace Platform {
namespace {

// Tesseract runs parts of its LSTM in OpenMP teams of several threads. With
// one engine per read already, those teams only fight each other and any
// other busy core: under load a read became ten times slower, and on two
// cores a page read in two parts took three times as long. Parallel
// regions started from this thread run on it alone when no nesting level is
// active.
//
// The OpenMP runtime is the one libtesseract itself needs, so it is resident
// by the time this module runs; it is asked for by name, without loading
// anything, and the setting is looked up in it alone. A Tesseract built
// without OpenMP finds none and needs none: its loops already run on the
// calling thread.
using SetMaxActiveLevels = void (*)(int);

SetMaxActiveLevels findMaxActiveLevels()
{
    // GNU's runtime, then LLVM's (named as Debian ships it, then as LLVM
    // builds it).
    for (const char* runtime : {"libgomp.so.1", "libomp.so.5", "libomp.so"}) {
        void* const handle = ::dlopen(runtime, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            continue;
        // Kept open: the runtime stays as long as libtesseract anyway.
        if (auto* const set = reinterpret_cast<SetMaxActiveLevels>(::dlsym(handle, "omp_set_max_active_levels")))
            return set;
        ::dlclose(handle);
    }
    return nullptr;
}

void keepOpenMPOnThisThread()
{
    static const SetMaxActiveLevels set = findMaxActiveLevels();
    if (set)
        set(0);
}

QString textOf(tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    const std::unique_ptr<char[]> raw(it.GetUTF8Text(level));
    if (!raw)
        return {};
    // Tesseract ends lines with "\n" and may use runs of spaces.
    return QString::fromUtf8(raw.get()).simplified();
}

QRectF boxOf(const tesseract::PageIterator& it, tesseract::PageIteratorLevel level)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return {};
    return QRectF(left, top, right - left, bottom - top);
}

// Whether the engines still alive were ended with the process (LiveEngines).
std::atomic<bool> processEnding{false};

// The engines alive in this process. Tesseract keeps the dictionaries of all
// its engines in one cache of its own, which goes at the end of the process
// with Tesseract's other statics, handing back only the dictionaries no
// engine holds any more. The engines live as long as the program, so they
// would still hold them then, and the dictionaries would be lost (and each
// engine ended afterwards would hand back to a cache that is gone). This list
// is first used after an engine started, so after that cache was made, and
// therefore goes before it: it ends the engines still alive while the cache
// can take their dictionaries back.
class LiveEngines {
public:
    static LiveEngines& instance()
    {
        static LiveEngines live;
        return live;
    }

    ~LiveEngines()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        for (tesseract::TessBaseAPI* api : m_apis)
            api->End();
        m_apis.clear();
        processEnding.store(true);
    }

    void add(tesseract::TessBaseAPI* api)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_apis.insert(api);
    }

    void remove(tesseract::TessBaseAPI* api)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_apis.erase(api);
    }

private:
    LiveEngines() = default;

    std::mutex m_lock;
    std::set<tesseract::TessBaseAPI*> m_apis;
};

} // namespace

TesseractEngine::~TesseractEngine()
{
    if (processEnding.load())
        return; // Ended already, with its dictionaries handed back.
    if (m_started)
        LiveEngines::instance().remove(&m_api);
    m_api.End();
    // The dictionaries no engine uses any more go with this one.
    tesseract::TessBaseAPI::ClearPersistentCache();
}

bool TesseractEngine::start(const char* languages)
{
    // Tesseract's own progress and warnings would go to stderr otherwise.
    // Given to Init rather than set before it: a variable set on an engine
    // not yet started makes a Tesseract of its own, which Init throws away
    // to make another. Making and dropping that one took 7 ms of processor
    // time as the first of a fresh process (median of 9) and 1.2 ms later
    // on (mean of 20), pinned to one core; the first read as a whole stayed
    // within its noise (bench/peers_bench text11, 0.696 s before and after).
    const std::vector<std::string> names{"debug_file"};
    const std::vector<std::string> values{"/dev/null"};
    m_started = m_api.Init(nullptr, languages, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) == 0;
    if (m_started)
        LiveEngines::instance().add(&m_api);
    return m_started;
}

void TesseractEngine::setPicture(const QImage& rgb888, bool singleLine, int resolution)
{
    m_api.SetPageSegMode(singleLine ? tesseract::PSM_SINGLE_LINE : tesseract::PSM_AUTO);
    m_api.SetImage(rgb888.constBits(), rgb888.width(), rgb888.height(), 3, int(rgb888.bytesPerLine()));
    m_api.SetSourceResolution(resolution);
}

QList<QRectF> TesseractEngine::lineBoxes()
{
    keepOpenMPOnThisThread();
    QList<QRectF> boxes;
    const std::unique_ptr<tesseract::PageIterator> it(m_api.AnalyseLayout());
    if (!it)
        return boxes;
    it->Begin();
    do {
        if (PTIsTextType(it->BlockType()) && !it->Empty(tesseract::RIL_TEXTLINE)) {
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                boxes.append(QRectF(left, top, right - left, bottom - top));
        }
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return boxes;
}

std::optional<QList<RecognizedLine>> TesseractEngine::readLines()
{
    keepOpenMPOnThisThread();
    if (m_api.Recognize(nullptr) != 0)
        return std::nullopt;
    QList<RecognizedLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(m_api.GetIterator());
    if (!it)
        return lines;
    // Walk the words; the first word of each line also stands for its line.
    it->Begin();
    do {
        if (it->Empty(tesseract::RIL_WORD))
            continue;
        if (lines.isEmpty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            lines.append(RecognizedLine{textOf(*it, tesseract::RIL_TEXTLINE), boxOf(*it, tesseract::RIL_TEXTLINE),
                                        it->Confidence(tesseract::RIL_TEXTLINE), {}});
        const QString word = textOf(*it, tesseract::RIL_WORD);
        if (!word.isEmpty())
            lines.last().words.append({word, boxOf(*it, tesseract::RIL_WORD), it->Confidence(tesseract::RIL_WORD)});
    } while (it->Next(tesseract::RIL_WORD));
    return lines;
}

void TesseractEngine::clear()
{
    m_api.Clear();
}

} // namespace Platform

// The module's one entry point; everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) Platform::TextEngine* kesp_make_text_engine(const char* languages)
{
    auto engine = std::make_unique<Platform::TesseractEngine>();
    if (!engine->start(languages))
        return nullptr;
    return engine.release();
}
