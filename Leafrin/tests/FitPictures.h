#pragma once

#include "PdfTestSupport.h"

#include "Leafrin/Pictures/VipsBridge.h"
#include "Platform/Pdf/PdfDocument.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <string>
#include <vector>

// Pictures on which a harsher preset's picture says little of a gentler
// one's, and a page of them, for the fit's proof that a preset is over.

// A grey picture all but flat: a ramp of `rise` grey levels from left to
// right over `base`, with a faint grain (the same for the same seed). On
// such pictures a JPEG at a lower quality may come out the larger.
inline vips::VImage faintRamp(QSize size, double base, double rise, double grain, int seed)
{
    using vips::VImage;
    const VImage ramp = VImage::xyz(size.width(), size.height()).extract_band(0) * (rise / size.width()) + base;
    const VImage grainy =
        ramp + VImage::gaussnoise(size.width(), size.height(),
                                  VImage::option()->set("sigma", grain)->set("mean", 0.0)->set("seed", seed));
    return grainy.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
}

// The RGB samples of a bar chart: flat bars, grid lines and smooth slanted
// lines on white, which Flate packs far better than JPEG does.
inline QByteArray barChart(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    QImage image(size, QImage::Format_RGB888);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        constexpr int bars = 12;
        for (int b = 0; b < bars; ++b)
            painter.fillRect(QRect(b * w / bars + 4, h - (b * 37 % 100 + 20) * h / 130, w / bars - 8, h),
                             QColor::fromHsv(b * 30 % 360, 180, 210));
        painter.setPen(QPen(QColor(90, 90, 90), 1));
        for (int y = 0; y < h; y += 24)
            painter.drawLine(0, y, w, y);
        painter.setPen(QPen(Qt::black, 2));
        for (int l = 0; l < 6; ++l)
            painter.drawLine(0, h * l / 7, w, h - h * l / 9);
    }
    QByteArray samples;
    for (int y = 0; y < h; ++y)
        samples.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<qsizetype>(w) * 3);
    return samples;
}

// One page drawing `count` pictures of `size` in `bands` bands side by side,
// each stored as `stream` under the filter given.
inline QByteArray pageOfPictures(int count, QSize size, int bands, const QByteArray& stream, const char* filter)
{
    Platform::PdfDocument document;
    QPDF& pdf = document.qpdf();
    auto xobjects = QPDFObjectHandle::newDictionary();
    std::string content;
    for (int index = 0; index < count; ++index) {
        auto image = QPDFObjectHandle::newStream(&pdf);
        image.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Image /BitsPerComponent 8 >>"));
        image.getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName(bands == 1 ? "/DeviceGray" : "/DeviceRGB"));
        image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(size.width()));
        image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(size.height()));
        image.replaceStreamData(stream.toStdString(), QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
        const std::string name = "/Im" + std::to_string(index);
        xobjects.replaceKey(name, image);
        content += "q 140 0 0 140 " + std::to_string(index * 145) + " 300 cm " + name + " Do Q\n";
    }
    addA4Page(pdf, xobjects, content);
    return document.bytes();
}

// Four copies of a dark ramp with a faint grain, stored as JPEGs of the
// highest quality: screen's picture of it is larger than print's, and four
// of them hold more than print's whole document.
inline QByteArray fourFaintRamps()
{
    const vips::VImage ramp = faintRamp(QSize(995, 1084), 0, 0.90246, 0.377, 92011);
    return pageOfPictures(4, QSize(995, 1084), 1, Leafrin::VipsBridge::jpeg(ramp, 100).value_or(QByteArray()),
                          "/DCTDecode");
}

// Four copies of a bar chart packed with Flate's fastest setting, as some
// programs write them: print's JPEG is no smaller than the chart as stored,
// so print keeps the chart, which the writer packs anew, smaller than
// ebook's JPEG of it; four of those hold more than print's whole document.
inline QByteArray fourLightlyPackedCharts()
{
    return pageOfPictures(4, QSize(600, 400), 3, qCompress(barChart(QSize(600, 400)), 1).mid(4), "/FlateDecode");
}

// Documents whose harsher presets' pictures, made first for a fit, hold more
// than print's whole document, which is smaller than the input.
struct HarsherPicturesHoldMore {
    const char* name;
    QByteArray document;
};
inline std::vector<HarsherPicturesHoldMore> harsherPicturesHoldMore()
{
    return {
        {"faint ramps, where a lower quality gives the larger JPEG", fourFaintRamps()},
        {"charts packed lightly, which print keeps and the writer packs anew", fourLightlyPackedCharts()},
    };
}
