#include "Leafrin/Document/PicturePage.h"

#include "Leafrin/Document/ContentStream.h"
#include "Leafrin/Document/PdfPicture.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Leafrin/Pictures/VipsBridge.h"

#include <QFile>

#include <cmath>

namespace Leafrin {
namespace {

// Pictures larger than this are reduced before they go in: the page is at
// most an A4 sheet, and a crafted file must not claim gigabytes.
constexpr long long maxPicturePixels = 60LL * 1000 * 1000;

struct Orientation {
    double a, b, c, d, tx, ty;
};

// How the stored pixels are laid down so the picture shows upright; y up.
Orientation transform(int orientation, double w, double h)
{
    switch (orientation) {
    case 2: return {-1, 0, 0, 1, w, 0};
    case 3: return {-1, 0, 0, -1, w, h};
    case 4: return {1, 0, 0, -1, 0, h};
    case 5: return {0, -1, -1, 0, h, w};
    case 6: return {0, -1, 1, 0, 0, w};
    case 7: return {0, 1, 1, 0, 0, 0};
    case 8: return {0, 1, -1, 0, h, 0};
    default: return {1, 0, 0, 1, 0, 0};
    }
}

bool turnsQuarter(int orientation) { return orientation >= 5 && orientation <= 8; }

std::optional<Platform::PdfDocument> pageFromPicture(const PdfPicture& picture, int orientation)
{
    const QSizeF size = picturePageSize(picture.width, picture.height, orientation);
    if (size.isEmpty())
        return std::nullopt;
    const double w = picture.width;
    const double h = picture.height;
    const double shownWidth = turnsQuarter(orientation) ? h : w;
    const double shownHeight = turnsQuarter(orientation) ? w : h;
    try {
        Platform::PdfDocument document;
        QPDF& pdf = document.qpdf();
        const auto image = picture.makeXObject(pdf);
        const Orientation o = transform(orientation, w, h);
        std::string content = "q\n";
        content += ContentStream::concat(size.width() / shownWidth, 0, 0, size.height() / shownHeight, 0, 0);
        content += ContentStream::concat(o.a, o.b, o.c, o.d, o.tx, o.ty);
        content += ContentStream::draw("/Im0", w, 0, 0, h, 0, 0);
        content += "Q\n";

        auto xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        auto dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, size.width(), size.height())));
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(dict)), false);
        return document;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The file's own JPEG bytes, when they can go into a PDF unchanged.
std::optional<PdfPicture> passThroughJpeg(const QByteArray& bytes, const vips::VImage& image)
{
    if (!image.get_typeof("vips-loader") || !QString::fromUtf8(image.get_string("vips-loader")).startsWith(u"jpegload"))
        return std::nullopt;
    const int bands = image.bands();
    if ((bands != 1 && bands != 3) || image.format() != VIPS_FORMAT_UCHAR)
        return std::nullopt;
    const auto interpretation = image.interpretation();
    if (interpretation != VIPS_INTERPRETATION_sRGB && interpretation != VIPS_INTERPRETATION_B_W)
        return std::nullopt;
    if (static_cast<long long>(image.width()) * image.height() > maxPicturePixels)
        return std::nullopt;
    PdfPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.components = bands;
    picture.samples = bytes;
    picture.jpeg = true;
    if (picture.samples.isEmpty())
        return std::nullopt;
    return picture;
}

// Any other picture: decoded to 8-bit grey or RGB, transparency apart.
std::optional<PdfPicture> decoded(vips::VImage image)
{
    const long long pixels = static_cast<long long>(image.width()) * image.height();
    if (pixels > maxPicturePixels) {
        const double scale = std::sqrt(static_cast<double>(maxPicturePixels) / pixels);
        image = image.resize(scale);
    }
    const bool grey = image.interpretation() == VIPS_INTERPRETATION_B_W
                      || image.interpretation() == VIPS_INTERPRETATION_GREY16;
    image = image.colourspace(grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
    const int colourBands = grey ? 1 : 3;
    // Alpha, when there is one, is the band after the colours.
    const int bands = image.bands();
    if (bands != colourBands && bands != colourBands + 1)
        return std::nullopt;
    // 16-bit sources are brought down to 8 bits a sample.
    if (image.format() == VIPS_FORMAT_USHORT)
        image = (image / 257).cast(VIPS_FORMAT_UCHAR);
    else if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    // The pixels are read once: a sequential source cannot be read twice.
    const auto all = VipsBridge::samples(image);
    if (!all)
        return std::nullopt;
    const qsizetype count = static_cast<qsizetype>(image.width()) * image.height();
    if (all->size() < count * bands)
        return std::nullopt;
    PdfPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.components = colourBands;
    if (bands == colourBands) {
        picture.samples = all->left(count * bands);
        return picture;
    }
    picture.samples.resize(count * colourBands);
    QByteArray alpha(count, char(0));
    const char* in = all->constData();
    char* colours = picture.samples.data();
    bool transparent = false;
    for (qsizetype i = 0; i < count; ++i) {
        for (int b = 0; b < colourBands; ++b)
            colours[i * colourBands + b] = in[i * bands + b];
        alpha[i] = in[i * bands + colourBands];
        transparent = transparent || static_cast<unsigned char>(alpha[i]) != 255;
    }
    if (transparent)
        picture.alpha = alpha;
    return picture;
}

} // namespace

QSizeF picturePageSize(int width, int height, int orientation)
{
    if (width < 1 || height < 1)
        return {};
    const double shownWidth = turnsQuarter(orientation) ? height : width;
    const double shownHeight = turnsQuarter(orientation) ? width : height;
    const bool landscape = shownWidth > shownHeight;
    const double sheetWidth = landscape ? 842 : 595;
    const double sheetHeight = landscape ? 595 : 842;
    const double scale = std::min(sheetWidth / shownWidth, sheetHeight / shownHeight);
    return QSizeF(std::round(shownWidth * scale), std::round(shownHeight * scale));
}

std::optional<Platform::PdfDocument> page(const QImage& image, int orientation)
{
    const auto picture = PdfPicture::fromQImage(image);
    if (!picture)
        return std::nullopt;
    return pageFromPicture(*picture, orientation);
}

std::optional<Platform::PdfDocument> loadImage(const QUrl& url)
{
    if (!VipsBridge::ready())
        return std::nullopt;
    // The one picture loader of the program, with its one pixel limit: a
    // truncated picture or one whose header claims more pixels than the limit
    // is refused before anything is decoded.
    const QString path = url.toLocalFile();
    const std::optional<vips::VImage> image = Platform::ImageLoad::stored(path);
    if (!image)
        return std::nullopt;
    try {
        int orientation = 1;
        if (image->get_typeof(VIPS_META_ORIENTATION))
            orientation = image->get_int(VIPS_META_ORIENTATION);
        std::optional<PdfPicture> picture;
        if (image->get_typeof("vips-loader") && QString::fromUtf8(image->get_string("vips-loader")).startsWith(u"jpegload")) {
            // The file's own bytes go into the page; the file is read no
            // further than the size it had.
            if (const auto bytes = Platform::RegularFile::read(path))
                picture = passThroughJpeg(*bytes, *image);
        }
        if (!picture)
            picture = decoded(*image);
        if (!picture)
            return std::nullopt;
        return pageFromPicture(*picture, orientation);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Leafrin
