#include "Platform/Modules/Pdf/PopplerEngine.h"

#include "Platform/Modules/Pdf/PopplerPages.h"

#include <poppler-qt6.h>

#include <mutex>

namespace Platform {
namespace {

// Ready for use: white paper, smoothed lines and text. isLocked is asked
// directly: unlock()'s answer means "still locked", the opposite of what its
// name suggests.
std::unique_ptr<PdfPages> prepared(std::unique_ptr<Poppler::Document> document, PdfOpenState* state)
{
    *state = PdfOpenState::unreadable;
    if (!document)
        return nullptr;
    if (document->isLocked()) {
        *state = PdfOpenState::locked;
        return nullptr;
    }
    document->setPaperColor(Qt::white);
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    *state = PdfOpenState::opened;
    return std::make_unique<PopplerPages>(std::move(document));
}

} // namespace

PopplerEngine::PopplerEngine()
{
    // poppler reports every syntax problem of a damaged file on standard
    // error; callers learn of failures from the results instead.
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant()); });
}

std::unique_ptr<PdfPages> PopplerEngine::open(const QByteArray& bytes, const std::optional<QString>& password,
                                              PdfOpenState* state)
{
    std::unique_ptr<Poppler::Document> document;
    if (password) {
        // AES-256 files take the password as UTF-8, older ones as Latin-1.
        const QByteArray utf8 = password->toUtf8();
        document = Poppler::Document::loadFromData(bytes, utf8, utf8);
        if (document && document->isLocked()) {
            const QByteArray latin1 = password->toLatin1();
            if (latin1 != utf8)
                document = Poppler::Document::loadFromData(bytes, latin1, latin1);
        }
    } else {
        document = Poppler::Document::loadFromData(bytes);
    }
    return prepared(std::move(document), state);
}

std::unique_ptr<PdfPages> PopplerEngine::openFile(const QString& path, PdfOpenState* state)
{
    return prepared(Poppler::Document::load(path), state);
}

} // namespace Platform

// The module's one entry point; everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) Platform::PdfEngine* kesp_make_pdf_engine()
{
    return new Platform::PopplerEngine();
}
