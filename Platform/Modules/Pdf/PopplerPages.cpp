#include "Platform/Modules/Pdf/PopplerPages.h"

#include <poppler-qt6.h>

namespace Platform {

PopplerPages::PopplerPages(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document)) {}

PopplerPages::~PopplerPages() = default;

int PopplerPages::pageCount() const { return m_document->numPages(); }

QSizeF PopplerPages::pageSize(int index) const
{
    const auto page = m_document->page(index);
    // pageSizeF is the crop box with quarter turns already exchanged.
    return page ? page->pageSizeF() : QSizeF();
}

QImage PopplerPages::render(int index, double dpiX, double dpiY, QRect part) const
{
    const auto page = m_document->page(index);
    if (!page)
        return {};
    if (part.isNull())
        return page->renderToImage(dpiX, dpiY);
    return page->renderToImage(dpiX, dpiY, part.x(), part.y(), part.width(), part.height());
}

QString PopplerPages::text(int index) const
{
    const auto page = m_document->page(index);
    if (!page)
        return {};
    // The word list comes in reading order; a word with no next word ends
    // its line.
    const auto words = page->textList();
    QString text;
    for (const auto& word : words) {
        text += word->text();
        if (!word->nextWord())
            text += u'\n';
        else if (word->hasSpaceAfter())
            text += u' ';
    }
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace Platform
