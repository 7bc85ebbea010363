/*
 * Draws demo documents, a picture and a signature entirely in code, so no sample files need to be
 * shipped. The demo set is two PDFs and a PNG written to a new temporary folder, and the PDF pages
 * can carry pictures from the same generator. Pictures are a painted scene with noise laid over
 * it, both derived from a seed, so the same seed repeats the same noise. The path of a demo folder
 * is remembered separately, and removal works on that remembered path.
 */
#include "Leafrin/SelfTest/SampleDocs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace Leafrin {
namespace {

// The page size in points, which is A4 in portrait.
constexpr double pageWidth = 595;
constexpr double pageHeight = 842;

// The documents are laid out from the bottom-left corner of the page.
double fromBottom(double y) { return pageHeight - y; }

// The documents' type. Not the interface's font: Qt writes that OpenType
// face into PDFs in a way that loses its dashes when the text is read back.
QFont documentFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// Empty bytes count as a failure and are refused before the file is opened, so a PDF that could
// not be drawn leaves no empty file. A short write also returns false.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

const QString& SampleDocs::paragraph()
{
    static const QString text = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. This paragraph is here so the page has real, selectable text "
        "on it, the way an invoice, a contract or a report would.");
    return text;
}

// Returns the three files only if all of them were written. The folder is not remembered here:
// removeDemoFiles() acts on a path given to setDemoFolder().
std::optional<SampleDocs::DemoFiles> SampleDocs::makeDemoFiles()
{
    // Eight characters of a fresh UUID keep the folders of separate runs apart.
    const QDir folder(QDir::tempPath() + QStringLiteral("/Leafrin-demo-")
                      + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8));
    if (!QDir().mkpath(folder.path()))
        return std::nullopt;
    DemoFiles files{QUrl::fromLocalFile(folder.filePath(QStringLiteral("Annual Report.pdf"))),
                    QUrl::fromLocalFile(folder.filePath(QStringLiteral("Invoice 2041.pdf"))),
                    QUrl::fromLocalFile(folder.filePath(QStringLiteral("Site photo.png")))};
    if (!writeFile(files.report.toLocalFile(), pdf(QStringLiteral("Annual Report"), 8, indigo(), true, 3)))
        return std::nullopt;
    if (!writeFile(files.invoice.toLocalFile(), pdf(QStringLiteral("Invoice 2041"), 2, teal(), false, 1)))
        return std::nullopt;
    // A photo that could not be written is not offered as a file.
    QImageWriter photo(files.photo.toLocalFile(), "png");
    if (!photo.write(picture(900, 600, 5)))
        return std::nullopt;
    return files;
}

QByteArray SampleDocs::pdf(const QString& title, int pages, const QColor& tint, bool pictures, quint32 seed)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter first and the writer second, which completes the PDF
        // before the buffer is closed and the bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one drawing unit is one point, so the coordinates below are in
        // points.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(pageWidth, pageHeight), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        if (!painter.isActive())
            return {};
        painter.setRenderHint(QPainter::Antialiasing);
        const QString body = QList<QString>(pictures ? 2 : 7, paragraph()).join(u' ');
        // At least one page is drawn, even when pages is 0 or negative.
        const int count = std::max(pages, 1);
        for (int n = 1; n <= count; ++n) {
            // The writer already starts on a first page, so asking for one before page 1 would
            // leave a blank sheet.
            if (n > 1)
                writer.newPage();
            // A rectangle starts at its top edge, so its height is added before converting: 814 +
            // 28 = 842 gives 0, the very top of the page.
            painter.fillRect(QRectF(0, fromBottom(814 + 28), pageWidth, 28), tint);
            painter.setFont(documentFont(26, true));
            painter.setPen(Qt::black);
            painter.drawText(QPointF(56, fromBottom(740)), title + QStringLiteral(" \u2014 Page ") + QString::number(n));
            painter.setFont(documentFont(13));
            painter.setPen(tint);
            painter.drawText(QPointF(56, fromBottom(716)),
                             QStringLiteral("Section %1 of %2").arg(n).arg(pages));
            // With pictures the text fills 70 to 380 from the bottom, leaving room for the picture
            // at 400 to 702; without them it reaches up to 690.
            const double bodyHeight = pictures ? 310 : 620;
            painter.setFont(documentFont(12));
            painter.setPen(darkGrey());
            painter.drawText(QRectF(56, fromBottom(70 + bodyHeight), 483, bodyHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, body);
            painter.setFont(documentFont(10));
            painter.setPen(grey());
            painter.drawText(QPointF(292, fromBottom(36)), QString::number(n));
            // The page number is mixed into the seed so that each page gets its own: seed 3 on
            // page 2 gives 95.
            if (pictures)
                painter.drawImage(QRectF(56, fromBottom(400 + 302), 483, 302),
                                  picture(1200, 750, seed * 31u + static_cast<quint32>(n)));
        }
    }
    buffer.close();
    return bytes;
}

QImage SampleDocs::scene(int width, int height, quint32 seed)
{
    // Four bytes per pixel with red, green and blue first; picture() relies on this layout. A size
    // that cannot be allocated gives a null image, which is handed back as it is.
    QImage image(width, height, QImage::Format_RGBX8888);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    const double w = width, h = height, s = seed;
    const double k = seed % 7;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn with the origin at the bottom left.
    painter.translate(0, h);
    // Together with the shift above this maps y to h - y, so larger y values lie higher up.
    painter.scale(1, -1);

    QLinearGradient sky(QPointF(0, h), QPointF(0, 0.3 * h));
    sky.setSpread(QGradient::PadSpread);
    // The remainder of the seed by 7 picks one of seven hues: 3 gives about 0.43 here and 0.51 at
    // the lower end.
    sky.setColorAt(0, QColor::fromHsvF(static_cast<float>(k / 7), 0.55f, 0.95f));
    sky.setColorAt(1, QColor::fromHsvF(static_cast<float>(std::fmod(k / 7 + 0.08, 1.0)), 0.25f, 1.0f));
    painter.fillRect(QRectF(0, 0, w, h), sky);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 0.93f, 0.6f));
    // Both sides use the height, so the disc stays round whatever the image's proportions.
    painter.drawEllipse(QRectF(0.68 * w, 0.62 * h, 0.2 * h, 0.2 * h));

    const float brightness[] = {0.75f, 0.62f, 0.50f};
    for (int i = 0; i < 3; ++i) {
        // The hills are painted from the highest to the lowest, so nearer ones cover the feet of
        // those behind. At a height of 600 the bases are 270, 198 and 126, with waves of up to 36
        // either way.
        const double base = (0.45 - 0.12 * i) * h;
        QPainterPath hill;
        hill.setFillRule(Qt::WindingFill);
        hill.moveTo(0, 0);
        hill.lineTo(0, base);
        for (int j = 0; j <= 40; ++j)
            hill.lineTo(w * j / 40, base + std::sin(1.7 * i + 0.35 * j + s) * h * 0.06);
        hill.lineTo(w, 0);
        hill.closeSubpath();
        painter.setBrush(QColor::fromHsvF(0.36f, 0.5f, brightness[i]));
        painter.drawPath(hill);
    }
    return image;
}

QImage SampleDocs::picture(int width, int height, quint32 seed)
{
    QImage image = scene(width, height, seed);
    if (image.isNull())
        return image;
    // Unsigned arithmetic wraps on overflow, which the generator depends on.
    quint32 state = 1u + seed * 2654435761u;
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            state = state * 1664525u + 1013904223u;
            // Uses the top byte because the low bits of such a generator repeat quickly. The
            // result lies between -15 and 15: a byte of 200 leaves 14 and gives -1.
            const int d = static_cast<int>((state >> 24) % 31) - 15;
            // One offset for all three colours changes brightness rather than tint, and clamping
            // stops 250 + 15 from wrapping round. The fourth byte is left alone.
            for (int c = 0; c < 3; ++c)
                pixel[c] = static_cast<uchar>(std::clamp(pixel[c] + d, 0, 255));
        }
    }
    return image;
}

// Returns two strokes as lists of points: the scrawl, then the underline. The scrawl makes about
// four loops while its height shrinks from 34 to 13.6 either side of a line that moves from y 70
// to 60.
QList<QList<QPointF>> SampleDocs::signatureStrokes()
{
    QList<QPointF> scrawl;
    for (int k = 0; k <= 120; ++k) {
        const double t = k / 120.0;
        scrawl.append(QPointF(300 * t + 24 + 18 * std::sin(26 * t),
                              (1 - 0.6 * t) * (-34 * std::sin(26 * t + 1.2)) + 70 - 10 * t));
    }
    // The starting point is written out, so the loop begins at 1; the curve runs from x 40 to 330
    // and reaches about y 102 midway.
    QList<QPointF> underline{QPointF(40, 108)};
    for (int k = 1; k <= 30; ++k) {
        const double c = k / 30.0;
        underline.append(QPointF(290 * c + 40, 108 - 6 * std::sin(3 * c)));
    }
    return {scrawl, underline};
}

// Hands out a reference to the one stored value, so the functions below read and change the same
// folder.
std::optional<QString>& SampleDocs::rememberedFolder()
{
    // Main thread only: the preview, the pictures and the window's close.
    static std::optional<QString> folder;
    return folder;
}

std::optional<QString> SampleDocs::demoFolder() { return rememberedFolder(); }

void SampleDocs::setDemoFolder(const QString& folder) { rememberedFolder() = folder; }

// Deletes the remembered folder with everything in it, so only a folder that holds nothing but
// demo files may be remembered. A second call finds nothing remembered and does nothing.
void SampleDocs::removeDemoFiles()
{
    if (const auto& folder = rememberedFolder())
        QDir(*folder).removeRecursively();
    // Cleared after the deletion, because folder above refers to this same value and would be
    // emptied by an earlier reset.
    rememberedFolder().reset();
}

} // namespace Leafrin
