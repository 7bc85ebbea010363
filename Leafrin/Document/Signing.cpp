#include "Leafrin/Document/Signing.h"

#include "Leafrin/Document/ContentStream.h"
#include "Leafrin/Document/PdfPicture.h"


namespace Leafrin {
namespace {

struct Matrix {
    double a, b, c, d, e, f;
};

// Takes the crop box, turned as the page is shown, onto (0, 0, W, H).
Matrix upright(const QRectF& crop, int rotation)
{
    const double x0 = crop.left(), y0 = crop.top(), x1 = crop.right(), y1 = crop.bottom();
    switch (rotation) {
    case 90: return {0, -1, 1, 0, -y0, x1};
    case 180: return {-1, 0, 0, -1, x1, y1};
    case 270: return {0, 1, -1, 0, y1, -x0};
    default: return {1, 0, 0, 1, -x0, -y0};
    }
}

std::optional<QPDFObjectHandle> stampedPage(Platform::PdfDocument& target, const Platform::PdfDocument& source,
                                            int index, const QList<const Stamp*>& stamps)
{
    const auto crop = source.cropBox(index);
    const QSizeF shown = source.displayedSize(index);
    if (!crop || !(shown.width() > 0) || !(shown.height() > 0))
        return std::nullopt;
    try {
        QPDF& pdf = target.qpdf();
        auto sourcePage = source.pages().at(static_cast<size_t>(index));
        // The whole old page as one form, drawn upright into the new page.
        auto form = pdf.copyForeignObject(sourcePage.getFormXObjectForPage(false));
        form.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                               crop->left(), crop->top(), crop->right(), crop->bottom())));
        const Matrix m = upright(*crop, source.rotation(index));
        form.getDict().replaceKey("/Matrix",
                                  QPDFObjectHandle::newArray(QPDFObjectHandle::Matrix(m.a, m.b, m.c, m.d, m.e, m.f)));

        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Page0", form);
        std::string content = "q\n/Page0 Do\nQ\n";
        const double W = shown.width();
        const double H = shown.height();
        int number = 0;
        for (const Stamp* stamp : stamps) {
            const auto picture = PdfPicture::fromQImage(stamp->image);
            if (!picture)
                return std::nullopt;
            const std::string name = "/Stamp" + std::to_string(number++);
            xobjects.replaceKey(name, picture->makeXObject(pdf));
            const QRectF r = pdfRect(stamp->rect, shown);
            content += ContentStream::draw(name, r.width(), 0, 0, r.height(), r.x(), r.y());
        }
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        auto dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, W, H)));
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        return pdf.makeIndirectObject(dict);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QRectF pdfRect(const QRectF& unit, QSizeF page)
{
    return QRectF(unit.x() * page.width(), (1 - (unit.y() + unit.height())) * page.height(), unit.width() * page.width(),
                  unit.height() * page.height());
}

std::optional<Platform::PdfDocument> sign(const Platform::PdfDocument& document, const QList<Stamp>& stamps)
{
    if (!document.isOpen())
        return std::nullopt;
    Platform::PdfDocument result;
    result.keepAlive(document);
    const auto pages = document.pages();
    for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        QList<const Stamp*> onPage;
        for (const Stamp& stamp : stamps) {
            if (stamp.pageIndex == index)
                onPage.append(&stamp);
        }
        try {
            if (onPage.isEmpty()) {
                QPDFPageDocumentHelper(result.qpdf()).addPage(pages[static_cast<size_t>(index)], false);
                continue;
            }
            const auto page = stampedPage(result, document, index, onPage);
            if (!page)
                return std::nullopt;
            QPDFPageDocumentHelper(result.qpdf()).addPage(QPDFPageObjectHelper(*page), false);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return result;
}

} // namespace Leafrin
