#include "Lexmond/Engine/Recognizer.h"

#include "Platform/Text/BarcodeReader.h"
#include "Platform/Text/TextLanguages.h"
#include "Platform/Text/TextPage.h"
#include "Platform/Text/TextRecognitionOptions.h"
#include "Platform/Text/TextRecognizer.h"
#include "Platform/Threads/SideTask.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>

namespace Lexmond {
namespace {

// Lines whose lower-quartile box is shorter than this are read again larger.
constexpr double smallTextHeight = 13.5;
// The usual enlargement of the retry.
constexpr double retryStep = 1.5;
// Tesseract reads line boxes of about this height well; smaller text is
// enlarged to reach it, by at least retryStep and at most retryMost. Aiming
// higher reads no better: 11-pixel text enlarged 1.9 times lost words that
// 1.5 times kept ("rn" read as "m").
constexpr double readableHeight = 15;
constexpr double retryMost = 2.5;
// Tesseract runs a line on across gaps that no reader would: the gutter
// between two columns, the space between a label and its amount. A gap
// between words wider than this many line heights (the narrowest gutter
// the reading order recognises) ends a fragment, so columns can be told
// apart; pieces of one row are put back together by the reading order.
constexpr double wideGap = 1.2;
// Lines kept with less confidence than this are read again enlarged.
constexpr double doubtfulConfidence = 75;
// A page is cut in two and its parts read at once only when it has this
// many lines and the smaller part holds at least this share of their
// height. From six lines of 16-pixel text on, two parts took two thirds of
// a whole read's time on two cores; with fewer the gain was lost in noise,
// while the second engine's memory is not.
constexpr qsizetype splitLines = 6;
constexpr double smallestPart = 0.2;
// Lines of the smallest text read lie no closer than this, top to top.
constexpr int smallestLinePitch = 10;

// Lines the recognition is less sure of than this are left out.
double confidenceFloor() { return Platform::TextRecognitionOptions().minimumConfidence; }

QList<TextFragment> fragmentsOf(const Platform::RecognizedLine& line)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = 1; i < line.words.size(); ++i)
        if (line.words[i].box.left() - line.words[i - 1].box.right() > wideGap * line.box.height())
            starts.append(i);
    if (starts.size() == 1)
        return {{line.text, line.box}};
    // Each piece keeps the line's top and bottom: the words alone would be
    // shorter wherever they lack ascenders or descenders, and the joining
    // of lines reads heights as text sizes.
    QList<TextFragment> pieces;
    starts.append(line.words.size());
    for (qsizetype p = 0; p + 1 < starts.size(); ++p) {
        QStringList texts;
        double left = line.words[starts[p]].box.left();
        double right = line.words[starts[p]].box.right();
        for (qsizetype i = starts[p]; i < starts[p + 1]; ++i) {
            texts.append(line.words[i].text);
            left = std::min(left, line.words[i].box.left());
            right = std::max(right, line.words[i].box.right());
        }
        pieces.append({texts.join(QLatin1Char(' ')), QRectF(left, line.box.top(), right - left, line.box.height())});
    }
    return pieces;
}

QList<TextFragment> fragmentsOfLines(const QList<Platform::RecognizedLine>& lines)
{
    QList<TextFragment> fragments;
    for (const Platform::RecognizedLine& line : lines) {
        if (line.confidence < confidenceFloor())
            continue;
        for (TextFragment& piece : fragmentsOf(line)) {
            piece.text = piece.text.trimmed();
            if (!piece.text.isEmpty())
                fragments.append(piece);
        }
    }
    return fragments;
}

QList<TextFragment> sizesOf(const QList<QRectF>& boxes)
{
    QList<TextFragment> sized;
    for (const QRectF& box : boxes)
        sized.append({QString(), box});
    return sized;
}

// A box of the closer look's picture in the pixels of the picture it was
// cut from.
QRectF movedBack(const QRectF& box, QPointF cutAt, double scale, double margin)
{
    return QRectF((box.left() - margin) / scale + cutAt.x(), (box.top() - margin) / scale + cutAt.y(),
                  box.width() / scale, box.height() / scale);
}

// What the closer look at one line read, as one line in the prepared
// picture's pixels; none when it read nothing.
std::optional<Platform::RecognizedLine> oneLine(const QList<Platform::RecognizedLine>& read, QPointF cutAt,
                                                double scale, double margin)
{
    if (read.isEmpty())
        return std::nullopt;
    Platform::RecognizedLine line;
    QStringList texts;
    QRectF box;
    double confidence = 100;
    for (const Platform::RecognizedLine& part : read) {
        texts.append(part.text);
        box = box.isNull() ? part.box : box.united(part.box);
        confidence = std::min(confidence, part.confidence);
        for (Platform::RecognizedWord word : part.words) {
            word.box = movedBack(word.box, cutAt, scale, margin);
            line.words.append(word);
        }
    }
    line.text = texts.join(QLatin1Char(' '));
    line.box = movedBack(box, cutAt, scale, margin);
    line.confidence = confidence;
    return line;
}

// The line with its words moved down by `rows` pixels.
void movedDown(Platform::RecognizedLine& line, double rows)
{
    line.box.translate(0, rows);
    for (Platform::RecognizedWord& word : line.words)
        word.box.translate(0, rows);
}

// The lines that came out small or doubtful are read again, each cut out
// of `prepared`, enlarged and framed by its own background; the rest stand.
bool lookCloser(QList<Platform::RecognizedLine>& lines, const QImage& prepared, const RecognizerEngines& engines,
                QString* error)
{
    for (Platform::RecognizedLine& line : lines) {
        if (!Recognizer::needsCloserLook(line))
            continue;
        const QRect cut = line.box.adjusted(-2, -2, 2, 2).toAlignedRect() & prepared.rect();
        if (cut.isEmpty())
            continue;
        const double scale = Recognizer::retryScale({{line.text, line.box}}, qint64(cut.width()) * cut.height());
        const double margin = std::max(12.0, std::round(0.5 * scale * line.box.height()));
        const std::optional<QImage> closer = Recognizer::pad(prepared.copy(cut), scale, margin);
        if (!closer)
            continue;
        const std::optional<QList<Platform::RecognizedLine>> again = engines.lines(*closer, true, error);
        if (!again)
            return false;
        // Like the enlarged whole picture, the closer look wins when it
        // reads something the recognition stands by.
        const std::optional<Platform::RecognizedLine> better = oneLine(*again, cut.topLeft(), scale, margin);
        if (better && better->confidence >= confidenceFloor())
            line = *better;
    }
    return true;
}

using LinesFinish = std::function<bool(QList<Platform::RecognizedLine>&, QString* error)>;

// The full-width rows `part` of `picture`, sharing its pixels. A part is
// only read, and a copy of each would stay alive through its whole read,
// both at once.
QImage band(const QImage& picture, const QRect& part)
{
    return QImage(picture.constScanLine(part.top()), picture.width(), part.height(), picture.bytesPerLine(),
                  picture.format());
}

// Every line of `picture`, read whole (row 0), or cut at row `row` into two
// parts read at once, the lower one on a thread of the shared pool if one is
// free (if none is, after the upper one). Each part's lines, in
// the picture's pixels, go through `finish` on the thread that read them;
// the upper part's lines come first, so the order is the whole read's. When
// either part fails, so does the read, with that part's reason.
std::optional<QList<Platform::RecognizedLine>> readInParts(const QImage& picture, int row,
                                                           const RecognizerEngines& engines,
                                                           const LinesFinish& finish, QString* error)
{
    const auto readPart = [&](const QRect& part, QString* partError) -> std::optional<QList<Platform::RecognizedLine>> {
        const bool whole = part == picture.rect();
        // The whole picture itself, so that a read may go on from its layout.
        std::optional<QList<Platform::RecognizedLine>> lines =
            engines.lines(whole ? picture : band(picture, part), false, partError);
        if (!lines)
            return std::nullopt;
        for (Platform::RecognizedLine& line : *lines)
            movedDown(line, part.top());
        if (finish && !finish(*lines, partError))
            return std::nullopt;
        return lines;
    };
    if (row <= 0 || row >= picture.height())
        return readPart(picture.rect(), error);

    QString lowerError;
    auto lowerRead = Platform::SideTask<std::optional<QList<Platform::RecognizedLine>>>::start(
        [&, below = QRect(0, row, picture.width(), picture.height() - row)] { return readPart(below, &lowerError); });
    std::optional<QList<Platform::RecognizedLine>> lines = readPart(QRect(0, 0, picture.width(), row), error);
    const std::optional<QList<Platform::RecognizedLine>> lower = lowerRead.take();
    if (!lines)
        return std::nullopt;
    if (!lower) {
        if (error)
            *error = lowerError;
        return std::nullopt;
    }
    lines->append(*lower);
    return lines;
}

} // namespace

std::optional<double> Recognizer::splitRow(const QList<QRectF>& lines)
{
    const qsizetype n = lines.size();
    if (n < splitLines)
        return std::nullopt;
    // above[k]: the lowest bottom of the first k lines; below[k]: the
    // highest top of the lines from k on.
    QList<double> above(n + 1, -std::numeric_limits<double>::infinity());
    QList<double> below(n + 1, std::numeric_limits<double>::infinity());
    QList<double> heightAbove(n + 1, 0);
    for (qsizetype k = 0; k < n; ++k) {
        above[k + 1] = std::max(above[k], lines[k].bottom());
        heightAbove[k + 1] = heightAbove[k] + lines[k].height();
    }
    for (qsizetype k = n; k > 0; --k)
        below[k - 1] = std::min(below[k], lines[k - 1].top());
    const double total = heightAbove[n];
    if (!(total > 0))
        return std::nullopt;

    std::optional<qsizetype> best;
    for (qsizetype k = 1; k < n; ++k) {
        if (above[k] > below[k])
            continue; // a line before k reaches below one after it
        if (!best || std::abs(heightAbove[k] - total / 2) < std::abs(heightAbove[*best] - total / 2))
            best = k;
    }
    if (!best || std::min(heightAbove[*best], total - heightAbove[*best]) < smallestPart * total)
        return std::nullopt;
    return (above[*best] + below[*best]) / 2;
}

bool Recognizer::mayBeReadInParts(const QImage& picture)
{
    return picture.height() >= splitLines * smallestLinePitch;
}

QImage Recognizer::prepare(const QImage& picture)
{
    const int s = std::min(picture.width(), picture.height());
    if (s <= 0 || s >= 1200)
        return picture;
    const double scale = s < 100 ? 2 : 1;
    const double margin = std::max(12.0, std::round(scale * s * 0.06));
    return pad(picture, scale, margin).value_or(picture);
}

std::optional<QImage> Recognizer::pad(const QImage& picture, double scale, double margin)
{
    const double w = picture.width();
    const double h = picture.height();
    const double width = 2 * margin + scale * w;
    const double height = 2 * margin + scale * h;
    // QImage refuses sizes past its own limits with a null picture; catch
    // absurd ones before the int conversion.
    if (!(width >= 1 && height >= 1) || width > 1'000'000 || height > 1'000'000)
        return std::nullopt;
    QImage canvas(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    if (margin > 0)
        canvas.fill(edgeColor(picture));
    else
        canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(margin, margin, scale * w, scale * h), picture);
    painter.end();
    return canvas;
}

QColor Recognizer::edgeColor(const QImage& picture)
{
    constexpr int side = 16;
    QImage small(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (small.isNull())
        return QColor(Qt::white);
    small.fill(Qt::transparent);
    QPainter painter(&small);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, side, side), picture);
    painter.end();

    double red = 0, green = 0, blue = 0;
    int count = 0;
    for (int y = 0; y < side; ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < side; ++x) {
            if (y != 0 && y != side - 1 && x != 0 && x != side - 1)
                continue;
            red += row[4 * x];
            green += row[4 * x + 1];
            blue += row[4 * x + 2];
            ++count;
        }
    }
    return QColor::fromRgbF(float(red / count / 255), float(green / count / 255), float(blue / count / 255), 1);
}

std::optional<QList<TextFragment>> Recognizer::recognizeText(const QImage& picture, QString* error)
{
    Platform::TextRecognitionOptions options;
    options.languages = Platform::TextLanguages::inUse();
    const std::optional<QList<Platform::RecognizedLine>> lines =
        Platform::TextRecognizer::readLines(picture, options, error);
    if (!lines)
        return std::nullopt;
    return fragmentsOfLines(*lines);
}

bool Recognizer::looksSmall(const QList<TextFragment>& fragments)
{
    if (fragments.isEmpty())
        return true;
    QList<double> heights;
    for (const TextFragment& fragment : fragments)
        heights.append(fragment.box.height());
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() / 4] < smallTextHeight;
}

bool Recognizer::needsCloserLook(const Platform::RecognizedLine& line)
{
    if (line.box.height() < smallTextHeight)
        return true;
    return line.confidence >= confidenceFloor() && line.confidence < doubtfulConfidence;
}

double Recognizer::retryScale(const QList<TextFragment>& fragments, qint64 preparedPixels)
{
    double scale = retryStep;
    if (!fragments.isEmpty()) {
        QList<double> heights;
        for (const TextFragment& fragment : fragments)
            heights.append(fragment.box.height());
        std::sort(heights.begin(), heights.end());
        const double quartile = heights[heights.size() / 4];
        if (quartile > 0)
            scale = std::clamp(readableHeight / quartile, retryStep, retryMost);
    }
    // Never more work than the usual step at the largest picture allowed.
    if (preparedPixels > 0) {
        const double most = std::sqrt(double(retryPixelLimit) * retryStep * retryStep / double(preparedPixels));
        scale = std::min(scale, std::max(retryStep, most));
    }
    return scale;
}

QString Recognizer::codeName(Platform::BarcodeKind kind)
{
    using Platform::BarcodeKind;
    switch (kind) {
    case BarcodeKind::qr:
    case BarcodeKind::microQr:
        return QStringLiteral("QR code");
    case BarcodeKind::aztec:
        return QStringLiteral("Aztec code");
    case BarcodeKind::dataMatrix:
        return QStringLiteral("Data Matrix code");
    case BarcodeKind::pdf417:
        return QStringLiteral("PDF417 code");
    case BarcodeKind::ean13:
    case BarcodeKind::upcA: // a UPC-A symbol is an EAN-13 one with a leading 0
        return QStringLiteral("Barcode (EAN-13)");
    case BarcodeKind::ean8:
        return QStringLiteral("Barcode (EAN-8)");
    case BarcodeKind::upcE:
        return QStringLiteral("Barcode (UPC-E)");
    case BarcodeKind::code128:
        return QStringLiteral("Barcode (Code 128)");
    case BarcodeKind::code39:
        return QStringLiteral("Barcode (Code 39)");
    case BarcodeKind::maxiCode:
    case BarcodeKind::code93:
    case BarcodeKind::codabar:
    case BarcodeKind::itf:
    case BarcodeKind::dataBar:
    case BarcodeKind::dataBarExpanded:
        break;
    }
    return QStringLiteral("Barcode");
}

RecognizerEngines RecognizerEngines::standard()
{
    const QString languages = Platform::TextLanguages::inUse();
    // Every line, so that the read can decide which to look at again.
    const auto optionsFor = [languages](bool singleLine) {
        Platform::TextRecognitionOptions options;
        options.languages = languages;
        options.minimumConfidence = 0;
        options.singleLine = singleLine;
        return options;
    };
    // The page whose layout was looked at; reading that same picture goes on
    // from its layout rather than finding it again. The parts of one page
    // ask for their lines at once.
    struct LaidOut {
        std::mutex lock;
        qint64 picture = 0;
        std::unique_ptr<Platform::TextPage> page;
    };
    const auto laidOut = std::make_shared<LaidOut>();

    RecognizerEngines engines;
    engines.languages = languages;
    engines.layout = [laidOut, optionsFor](const QImage& picture, QString* error) {
        const std::lock_guard<std::mutex> hold(laidOut->lock);
        laidOut->page.reset();
        laidOut->page = std::make_unique<Platform::TextPage>(picture, optionsFor(false));
        laidOut->picture = picture.cacheKey();
        return laidOut->page->findLines(error);
    };
    engines.lines = [laidOut, optionsFor](const QImage& picture, bool singleLine, QString* error) {
        std::unique_ptr<Platform::TextPage> page;
        bool same = false;
        {
            const std::lock_guard<std::mutex> hold(laidOut->lock);
            page = std::move(laidOut->page);
            same = laidOut->picture == picture.cacheKey();
        }
        if (page && !singleLine && same)
            return page->readLines(error);
        // Let go first: a page held on to would keep its engine from this
        // read, which would have to start another.
        page.reset();
        return Platform::TextPage(picture, optionsFor(singleLine)).readLines(error);
    };
    engines.codes = [](const QImage& picture) { return Platform::BarcodeReader::read(picture); };
    // One Tesseract read keeps one core busy; a second part keeps a second.
    engines.parts = QThread::idealThreadCount() >= 2 ? 2 : 1;
    return engines;
}

std::optional<Reading> Recognizer::read(QImage picture, bool retrySmall, QString* error)
{
    return read(std::move(picture), retrySmall, RecognizerEngines::standard(), error);
}

std::optional<Reading> Recognizer::read(QImage picture, bool retrySmall, const RecognizerEngines& engines,
                                        QString* error)
{
    // The codes first: after them the picture is needed only as prepared,
    // and the text read, the peak of a read, goes on without it.
    const QList<Platform::Barcode> found = engines.codes(picture).value_or(QList<Platform::Barcode>());
    const QImage prepared = prepare(picture);
    picture = QImage();
    const qint64 pixels = qint64(prepared.width()) * prepared.height();
    const bool mayRetry = retrySmall && pixels <= retryPixelLimit;

    std::optional<QList<TextFragment>> fragments;
    bool wholeRetried = false;
    // Where a page of many lines is cut to be read in two parts at once,
    // in rows of the prepared picture.
    std::optional<double> cut;
    if (mayRetry) {
        // The layout alone shows how large the text is, for a small part of
        // a read: a picture of mostly small text is read once, enlarged,
        // rather than once as it is and then again.
        const std::optional<QList<QRectF>> boxes = engines.layout(prepared, error);
        if (!boxes)
            return std::nullopt;
        if (engines.parts >= 2)
            cut = splitRow(*boxes);
        const QList<TextFragment> sized = sizesOf(*boxes);
        if (looksSmall(sized)) {
            wholeRetried = true;
            const double scale = retryScale(sized, pixels);
            if (const std::optional<QImage> enlarged = pad(prepared, scale, 0)) {
                const int row = cut ? int(std::lround(*cut * scale)) : 0;
                const std::optional<QList<Platform::RecognizedLine>> lines =
                    readInParts(*enlarged, row, engines, {}, error);
                if (!lines)
                    return std::nullopt;
                if (QList<TextFragment> found = fragmentsOfLines(*lines); !found.isEmpty())
                    fragments = found;
            }
            // Where the layout shows no line at all, the picture as it is
            // has nothing to read either.
            if (!fragments && boxes->isEmpty())
                fragments = QList<TextFragment>();
        }
    }
    if (!fragments) {
        // An enlarged whole picture that found nothing is not tried again
        // line by line, nor read in parts.
        LinesFinish closerLooks;
        if (mayRetry && !wholeRetried)
            closerLooks = [&prepared, &engines](QList<Platform::RecognizedLine>& lines, QString* partError) {
                return lookCloser(lines, prepared, engines, partError);
            };
        const int row = cut && !wholeRetried ? int(std::lround(*cut)) : 0;
        const std::optional<QList<Platform::RecognizedLine>> lines =
            readInParts(prepared, row, engines, closerLooks, error);
        if (!lines)
            return std::nullopt;
        fragments = fragmentsOfLines(*lines);
    }

    Reading reading;
    reading.fragments = *fragments;
    // A scan that could not run found no codes; the text stands on its own.
    for (const Platform::Barcode& barcode : found) {
        if (barcode.text.isEmpty())
            continue;
        DetectedCode code{codeName(barcode.kind), barcode.text};
        if (barcode.kind == Platform::BarcodeKind::upcA)
            code.payload.prepend(QLatin1Char('0'));
        if (!reading.codes.contains(code))
            reading.codes.append(code);
    }
    return reading;
}

} // namespace Lexmond
