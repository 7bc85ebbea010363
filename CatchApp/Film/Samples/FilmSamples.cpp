/*
 * Draws the files of a film scene and writes them to disk. make checks the scene's name, empties
 * the folder and writes each file through small local helpers, which also queue the desk items and
 * remember the first name that failed. Pictures are painted, grained pixel by pixel and then
 * encoded through libvips; documents are painted straight into a PDF; the recording is made one
 * frame at a time and fed to a movie writer. The random values come from generators seeded by
 * arguments or frame numbers, so the order of the draws is part of each picture.
 */
#include "Platform/Image/Vips.h"

#include "CatchApp/Film/Samples/FilmSamples.h"

#include "CatchApp/Samples/SamplePhoto.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Media/RawMovieWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace CatchApp {
namespace {

QColor sampleRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(r, g, b, a); }

// The samples' 64-bit generator: wrapping arithmetic, 24 bits of each draw.
struct SampleDraws {
    quint64 state;
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The result is at least 0 and always below 1: the largest is 16777215 / 16777216.
        return double(state >> 40) / double(1 << 24);
    }
};

bool saveSampleBytes(const QString& path, const QByteArray& bytes)
{
    // The write answers an optional that holds something on failure, hence the negation.
    return !Platform::SavedFile::write(path, bytes).has_value();
}

// Pictures are drawn with the origin at the bottom left and y up.
void turnUp(QPainter& painter, int height)
{
    // The order matters: together the two calls map y to height - y. Scaling first would put
    // everything above the image. Text drawn under this transform would come out mirrored.
    painter.translate(0, height);
    painter.scale(1, -1);
}

} // namespace

bool FilmSamples::knows(const QString& scene)
{
    // make treats whatever is not one of its first three names as "folder", so a name added here
    // also needs its own branch there.
    return scene == QStringLiteral("upload") || scene == QStringLiteral("pdf") || scene == QStringLiteral("video") ||
           scene == QStringLiteral("folder");
}

bool FilmSamples::writeText(const QString& text, const QString& name, const QString& folder)
{
    return saveSampleBytes(QDir(folder).filePath(name), text.toUtf8());
}

// The seed settles the sky, the colours, the palms and the grain. An extra draw put between the
// others would change everything drawn after it.
QImage FilmSamples::trip(quint64 seed, int width, int height)
{
    const double w = width;
    const double h = height;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the grain loop below writes to the image's rows
        // directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        turnUp(painter, height);
        painter.setPen(Qt::NoPen);
        // The multiplication wraps and spreads small seeds over all 64 bits, so that neighbouring
        // seeds start far apart.
        SampleDraws draws{seed * 0x9E3779B97F4A7C15ULL};

        static const double skies[3][6] = {{0.45, 0.74, 0.93, 0.93, 0.86, 0.70},
                                           {0.98, 0.62, 0.36, 0.52, 0.30, 0.42},
                                           {0.30, 0.62, 0.60, 0.86, 0.90, 0.82}};
        // Seeds 3, 9 and 12 get the first sky and seed 5 the third; consecutive seeds go through
        // all three in turn.
        const double* sky = skies[seed % 3];
        // With y pointing up the gradient runs from the top edge down to 0.3 of the height; below
        // that its last colour simply continues.
        QLinearGradient gradient(0, h, 0, 0.3 * h);
        gradient.setColorAt(0, sampleRgb(sky[0], sky[1], sky[2]));
        gradient.setColorAt(1, sampleRgb(sky[3], sky[4], sky[5]));
        painter.fillRect(QRectF(0, 0, w, h), gradient);

        // The draws are taken into names one after another. Written inside the colour call's
        // arguments, their order would be up to the compiler and so would the picture.
        const double r1 = draws.next(), r2 = draws.next(), r3 = draws.next(), r4 = draws.next();
        // The water's edge lies between 0.28 and 0.38 of the height. The sand is painted
        // afterwards, over the lowest 0.12.
        painter.fillRect(QRectF(0, 0, w, h * (0.28 + 0.1 * r4)), sampleRgb(0.12 + 0.1 * r1, 0.32 + 0.15 * r2, 0.42 + 0.1 * r3));
        painter.fillRect(QRectF(0, 0, w, 0.12 * h), sampleRgb(0.95, 0.86, 0.62));
        for (int palm = 0; palm < 5; ++palm) {
            const double c = draws.next(), x = draws.next(), t = draws.next();
            const QColor colour = sampleRgb(0.1, 0.28 + 0.2 * c, 0.16, 0.9);
            // A trunk stands at 0.1 of the height and is 0.25 to 0.55 of it tall; the crown is an
            // ellipse centred on the trunk's top.
            const double trunk = h * (0.25 + 0.3 * t);
            painter.fillRect(QRectF(w * x, 0.1 * h, 0.012 * w, trunk), colour);
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(w * x - 0.05 * w, 0.1 * h + trunk - 0.03 * w, 0.11 * w, 0.06 * w));
        }
    }
    // Grain over the bytes from the top row down, the same for every run.
    quint64 state = seed | 1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top ten bits give 0 to 1023, so n runs from -16 to 15. The same n goes to all
            // three channels, which changes the brightness and hardly the hue.
            const int n = (static_cast<int>(state >> 54) - 512) >> 5;
            const QRgb p = line[x];
            // Without the bounds a channel of 250 plus 15 would leave the 0 to 255 range and wrap
            // round to a dark value.
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

bool FilmSamples::drawTrip(const QString& path, quint64 seed, double width, double height)
{
    // Checked before the casts, since turning NaN or infinity into an int is undefined. Fractions
    // are cut off, and a side below 1 would give an empty image.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return false;
    const QImage picture = trip(seed, static_cast<int>(width), static_cast<int>(height));
    const std::optional<vips::VImage> pixels = Platform::ImageBridge::fromQImage(picture);
    if (!pixels)
        return false;
    const bool png = QFileInfo(path).suffix().toLower() == QStringLiteral("png");
    std::optional<QByteArray> bytes;
    // libvips reports errors by throwing VError, from the band extraction as well as the encoder,
    // so both sit in the try and end as a plain false. Three bands are kept, starting with band 0.
    try {
        bytes = Platform::ImageEncoder::encode(pixels->extract_band(0, vips::VImage::option()->set("n", 3)),
                                               png ? Platform::ImageKind::png : Platform::ImageKind::jpeg, 0.9);
    } catch (const vips::VError&) {
        return false;
    }
    return bytes && saveSampleBytes(path, *bytes);
}

bool FilmSamples::drawDocument(const QString& path, const QString& title, const QStringList& lines, int pages)
{
    QPdfWriter pdf(path);
    // At 72 dots per inch one painter unit is one point, and with no margins the origin is the
    // page's corner. All coordinates below rely on both.
    pdf.setResolution(72);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(595, 842), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    pdf.setCreator(QStringLiteral("Kesp"));
    // Declared after the writer and so destroyed before it, which also holds for the early
    // returns.
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // Text is placed by the bottom of its line box, measured from the page's foot.
    const auto say = [&](const QString& text, double x, double yUp, double size, QFont::Weight weight, const QColor& colour) {
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(qRound(size));
        font.setWeight(weight);
        painter.setFont(font);
        painter.setPen(colour);
        // Measured for the PDF device, as the screen's resolution could give another descent than
        // the one the page is drawn with.
        const QFontMetricsF metrics(font, &pdf);
        // Text is drawn from its baseline, so the descent is taken off as well: yUp 720 with a
        // descent of 6 puts the baseline at 116 from the top.
        painter.drawText(QPointF(x, 842 - yUp - metrics.descent()), text);
    };
    for (int page = 1; page <= pages; ++page) {
        // Beginning the painter already opens the first page; a new one is needed only from the
        // second on.
        if (page > 1 && !pdf.newPage())
            return false;
        painter.fillRect(QRectF(0, 0, 595, 50), sampleRgb(0.06, 0.45, 0.40));
        say(QStringLiteral("Rezuvidid Studio"), 48, 808, 16, QFont::DemiBold, Qt::white);
        say(page > 1 ? title + QStringLiteral(" · page ") + QString::number(page) : title, 48, 720, 26, QFont::Bold,
            Qt::black);
        // Rows are 34 points apart and each has a rule 10 points below its foot: the first text
        // stands at 660 and its rule at 650. Nothing stops the rows at the page's foot, so the
        // list has to be short; index 17 would stand at 82, on the closing line.
        for (int i = 0; i < lines.size(); ++i) {
            say(lines.at(i), 48, 660 - 34 * i, 14, QFont::Normal, sampleRgb(1.0 / 3, 1.0 / 3, 1.0 / 3));
            painter.fillRect(QRectF(48, 842 - (650 - 34 * i) - 1, 499, 1), sampleRgb(0.88, 0.88, 0.88));
        }
        say(QStringLiteral("Thank you for your business."), 48, 80, 12, QFont::Normal, sampleRgb(0.5, 0.5, 0.5));
    }
    // Ending the painter completes the PDF, so it must come before the size on disk is looked at.
    return painter.end() && QFileInfo(path).size() > 0;
}

// Depends on f alone, so frames can be made in any order.
QImage FilmSamples::recordingFrame(int f)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        turnUp(painter, 1080);
        painter.setPen(Qt::NoPen);
        painter.fillRect(QRectF(0, 0, 1920, 1080), sampleRgb(0.95, 0.95, 0.96));
        painter.fillRect(QRectF(0, 0, 300, 1080), sampleRgb(0.90, 0.91, 0.93));
        painter.fillRect(QRectF(0, 1010, 1920, 70), Qt::white);
        // The lit row moves on every 40 frames: frames 0 to 39 light row 0 and 200 to 239 row 5.
        // The last three of the nine rows stay unlit.
        const int lit = (f / 40) % 6;
        for (int k = 0; k < 9; ++k)
            painter.fillRect(QRectF(30, 940 - 52 * k, 240, 34),
                             k == lit ? sampleRgb(0.2, 0.5, 0.95) : sampleRgb(0.78, 0.79, 0.82));
        for (int j = 0; j < 6; ++j) {
            const double x = 360 + 500 * (j % 3);
            // Each card climbs by up to 39.8 pixels and then jumps back, 40 j setting the cards
            // out of step. The lower row's tops reach 519.8 at most and stay clear of the upper
            // row at 540.
            const double y = (j < 3 ? 120 : 540) + ((3 * f + 40 * j) % 200) * 0.2;
            painter.fillRect(QRectF(x, y, 460, 360), sampleRgb(0.3 + 0.1 * (j % 3), 0.6, 0.7));
        }
        painter.setBrush(Qt::black);
        // The dot's corner swings between 400 and 1300 across and 300 and 700 up, at two different
        // speeds, so it does not run along one line.
        painter.drawEllipse(QRectF((std::sin(f / 30.0) * 0.5 + 0.5) * 900 + 400,
                                   (std::cos(f / 22.0) * 0.5 + 0.5) * 400 + 300, 22, 22));
    }
    // The state starts odd: frame 0 gives 1, frames 1 and 2 both give 3.
    quint64 state = quint64(f + 1) | 1;
    for (int y = 0; y < 1080; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 1920; ++x) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            // The top five bits give 0 to 31, and the division cuts towards zero, so n runs from
            // -5 to 4, a weaker grain than the photos have.
            const int n = (static_cast<int>(state >> 59) * 10 - 160) / 32;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

bool FilmSamples::writeRecording(const QString& path, QString* error)
{
    Platform::RawMovieSpec spec;
    spec.width = 1920;
    spec.height = 1080;
    spec.timeScale = 30;
    spec.frameRate = 30;
    spec.videoBitRate = 46'000'000;
    spec.keyFrameInterval = 30;
    std::unique_ptr<Platform::RawMovieWriter> writer = Platform::RawMovieWriter::create(path, spec, error);
    if (!writer)
        return false;
    // 240 frames at 30 a second make the eight seconds. The first frame refused ends the
    // recording, with the writer's last error as the reason.
    for (int f = 0; f < 240; ++f) {
        if (!writer->addFrame(recordingFrame(f), f)) {
            if (error)
                *error = writer->lastError();
            return false;
        }
    }
    return writer->finish(error);
}

std::optional<QList<FilmSamples::Item>> FilmSamples::make(const QString& scene, const QString& folder, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<QList<Item>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The scene names a folder that is emptied: only known names get that far.
    if (!knows(scene))
        return fail(QStringLiteral("unknown scene ") + scene);
    // Comes after the name check, because everything below this path is deleted.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("couldn't make the folder ") + folder);

    const QDir in(folder);
    QList<Item> items;
    QString failed;
    // The file is written while the arguments are evaluated, before this runs. An item is queued
    // even for a failed file, but the name noted here makes make refuse the whole list at the end.
    // Only the first failure is kept.
    const auto add = [&](const QString& name, bool extra, bool written) {
        if (!written && failed.isEmpty())
            failed = name;
        items.append({QUrl::fromLocalFile(in.filePath(name)), extra});
    };
    // Notes and pictures are always extras; only a document's caller chooses.
    const auto text = [&](const QString& name, const QString& words) { add(name, true, writeText(words, name, folder)); };
    const auto picture = [&](const QString& name, quint64 seed, double w, double h) {
        add(name, true, drawTrip(in.filePath(name), seed, w, h));
    };
    const auto document = [&](const QString& name, const QString& title, const QStringList& lines, int pages, bool extra) {
        add(name, extra, drawDocument(in.filePath(name), title, lines, pages));
    };

    if (scene == QStringLiteral("upload")) {
        const QString photo = QStringLiteral("IMG_2041.HEIC");
        add(photo, false, SamplePhoto::write(QUrl::fromLocalFile(in.filePath(photo))));
        text(QStringLiteral("Packing list.txt"), QStringLiteral("Passport\nCharger\n"));
        picture(QStringLiteral("Screenshot 2026-11-10 at 09.12.png"), 3, 1400, 900);
        document(QStringLiteral("Boarding pass.pdf"), QStringLiteral("BOARDING PASS"),
                 {QStringLiteral("Gate 14"), QStringLiteral("Seat 22A"), QStringLiteral("Boards 06:40")}, 1, true);
    } else if (scene == QStringLiteral("pdf")) {
        document(QStringLiteral("Invoice 0142.pdf"), QStringLiteral("INVOICE 0142"),
                 {QStringLiteral("Website design · 24 hours"), QStringLiteral("Hosting, one year"),
                  QStringLiteral("Total due: $2,480.00")},
                 2, false);
        document(QStringLiteral("Receipt 0142.pdf"), QStringLiteral("RECEIPT"),
                 {QStringLiteral("Paid by bank transfer"), QStringLiteral("12 November 2026"),
                  QStringLiteral("Amount: $2,480.00")},
                 1, false);
        text(QStringLiteral("Notes.txt"), QStringLiteral("Send both to Mira Okafor before Friday.\n"));
        picture(QStringLiteral("Logo.png"), 9, 800, 800);
    } else if (scene == QStringLiteral("video")) {
        const QString recording = QStringLiteral("Screen Recording 2026-11-12 at 10.41.mov");
        QString why;
        // Leaves at once, so the writer's own reason gets into the message; other failures only
        // name their file.
        if (!writeRecording(in.filePath(recording), &why))
            return fail(QStringLiteral("couldn't write ") + recording + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        add(recording, false, true);
        text(QStringLiteral("Bug report.txt"), QStringLiteral("Steps to reproduce\n"));
        picture(QStringLiteral("Screenshot 2026-11-12 at 10.40.png"), 5, 1400, 900);
    } else {
        const QString trip = QStringLiteral("Goa trip");
        if (!in.mkpath(trip))
            return fail(QStringLiteral("couldn't make the folder ") + in.filePath(trip));
        const QDir photos(in.filePath(trip));
        bool written = true;
        // Photos 3100 to 3113 take the seeds 20 to 33, so each differs, and the loop stops at the
        // first that fails.
        for (int number = 3100; number <= 3113 && written; ++number) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(number, 4, 10, QLatin1Char('0'));
            written = drawTrip(photos.filePath(name), quint64(number - 3080), 2400, 1800);
            if (!written)
                failed = trip + u'/' + name;
        }
        // One item stands for the whole folder, and the trailing slash marks its address as a
        // directory. It bypasses add, as the loop has noted any failure itself.
        items.append({QUrl::fromLocalFile(in.filePath(trip) + u'/'), false});
        text(QStringLiteral("Itinerary.txt"), QStringLiteral("Day 1: Panjim\n"));
        picture(QStringLiteral("Tickets.png"), 12, 900, 1200);
    }
    // A file the film would carry must exist.
    if (!failed.isEmpty())
        return fail(QStringLiteral("couldn't write ") + failed);
    return items;
}

} // namespace CatchApp
