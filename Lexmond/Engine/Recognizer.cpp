#include "Lexmond/Engine/Recognizer.h"

#include "Platform/Text/BarcodeReader.h"
#include "Platform/Text/TextRecognizer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Lexmond {
namespace {

// Lines whose lower-quartile box is shorter than this are read again larger.
constexpr double smallTextHeight = 13.5;
// The usual enlargement of the retry.
constexpr double retryStep = 1.5;
// Tesseract reads best with line boxes of about this height; the retry aims
// for it when the first pass shows how small the text is, up to retryMost.
constexpr double readableHeight = 19;
constexpr double retryMost = 2.5;
// Tesseract runs a line on across gaps that no reader would: the gutter
// between two columns, the space between a label and its amount. A gap
// between words wider than this many line heights (the narrowest gutter
// the reading order recognises) ends a fragment, so columns can be told
// apart; pieces of one row are put back together by the reading order.
constexpr double wideGap = 1.2;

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

} // namespace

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
    const std::optional<QList<Platform::RecognizedLine>> lines = Platform::TextRecognizer::readLines(picture, error);
    if (!lines)
        return std::nullopt;
    QList<TextFragment> fragments;
    for (const Platform::RecognizedLine& line : *lines) {
        for (TextFragment& piece : fragmentsOf(line)) {
            piece.text = piece.text.trimmed();
            if (!piece.text.isEmpty())
                fragments.append(piece);
        }
    }
    return fragments;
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
    RecognizerEngines engines;
    engines.text = [](const QImage& picture, QString* error) { return Recognizer::recognizeText(picture, error); };
    engines.codes = [](const QImage& picture) { return Platform::BarcodeReader::read(picture); };
    return engines;
}

std::optional<Reading> Recognizer::read(const QImage& picture, bool retrySmall, QString* error)
{
    return read(picture, retrySmall, RecognizerEngines::standard(), error);
}

std::optional<Reading> Recognizer::read(const QImage& picture, bool retrySmall, const RecognizerEngines& engines,
                                        QString* error)
{
    const QImage prepared = prepare(picture);
    std::optional<QList<TextFragment>> fragments = engines.text(prepared, error);
    if (!fragments)
        return std::nullopt;

    const qint64 pixels = qint64(prepared.width()) * prepared.height();
    if (retrySmall && looksSmall(*fragments) && pixels <= retryPixelLimit) {
        if (const std::optional<QImage> enlarged = pad(prepared, retryScale(*fragments, pixels), 0)) {
            const std::optional<QList<TextFragment>> again = engines.text(*enlarged, error);
            if (!again)
                return std::nullopt;
            if (!again->isEmpty())
                fragments = again;
        }
    }

    Reading reading;
    reading.fragments = *fragments;
    // A scan that cannot run finds no codes; the text stands on its own.
    const QList<Platform::Barcode> found = engines.codes(picture).value_or(QList<Platform::Barcode>());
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
