#include "Leafrin/Document/PageCopies.h"


namespace Leafrin {
namespace {

// Appends a copy of the page and gives the page as it now is in the target.
// qpdf copies a page from another document, and copies it shallowly when it
// is already there, so a page can be taken more than once.
std::optional<QPDFPageObjectHelper> append(Platform::PdfDocument& target, const QPDFPageObjectHelper& page)
{
    try {
        QPDFPageDocumentHelper(target.qpdf()).addPage(page, false);
        return QPDFPageObjectHelper(target.qpdf().getAllPages().back());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

int normalised(int degrees)
{
    int turn = degrees % 360;
    return turn < 0 ? turn + 360 : turn;
}

} // namespace

Platform::PdfDocument merge(const QList<Platform::PdfDocument>& documents)
{
    Platform::PdfDocument result;
    for (const auto& document : documents) {
        if (!document.isOpen())
            continue;
        result.keepAlive(document);
        for (const auto& page : document.pages())
            append(result, page);
    }
    return result;
}

Platform::PdfDocument extract(const Platform::PdfDocument& document, const QList<int>& pages)
{
    Platform::PdfDocument result;
    if (!document.isOpen())
        return result;
    result.keepAlive(document);
    const auto all = document.pages();
    for (const int number : pages) {
        if (number >= 1 && number <= static_cast<int>(all.size()))
            append(result, all[static_cast<size_t>(number - 1)]);
    }
    return result;
}

Platform::PdfDocument organise(const Platform::PdfDocument& document, const QList<PageSlot>& slotList)
{
    Platform::PdfDocument result;
    if (!document.isOpen())
        return result;
    result.keepAlive(document);
    const auto all = document.pages();
    for (const PageSlot& slot : slotList) {
        if (slot.source < 0 || slot.source >= static_cast<int>(all.size()))
            continue;
        const int rotation = normalised(document.rotation(slot.source) + slot.turn);
        if (auto copy = append(result, all[static_cast<size_t>(slot.source)])) {
            try {
                copy->getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotation));
            } catch (const std::exception&) {
            }
        }
    }
    return result;
}

} // namespace Leafrin
