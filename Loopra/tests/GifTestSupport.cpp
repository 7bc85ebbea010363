#include "Platform/Image/Vips.h"

#include "GifTestSupport.h"

#include "Platform/Image/VipsRuntime.h"
#include "Platform/Media/RawMovieWriter.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryFile>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace GifTest {

namespace {

int le16(const QByteArray& data, qsizetype at)
{
    return uchar(data[at]) | (uchar(data[at + 1]) << 8);
}

// Skips data sub-blocks from `at`; returns the position after the terminator, or -1.
qsizetype skipSubBlocks(const QByteArray& data, qsizetype at)
{
    while (at < data.size()) {
        const int length = uchar(data[at]);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

} // namespace

QByteArray rgbxOf(const QImage& image)
{
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    QByteArray bytes;
    bytes.reserve(qsizetype(rgbx.width()) * rgbx.height() * 4);
    for (int y = 0; y < rgbx.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(rgbx.constScanLine(y)), rgbx.width() * 4);
    return bytes;
}

QImage imageOf(const QByteArray& rgbx, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBX8888);
    for (int y = 0; y < height; ++y)
        memcpy(image.scanLine(y), rgbx.constData() + qsizetype(y) * width * 4, size_t(width) * 4);
    return image;
}

double meanColourError(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1e9;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            total += std::sqrt(double(dr * dr + dg * dg + db * db));
        }
    }
    return total / (double(x.width()) * x.height());
}

Layout parse(const QByteArray& gif)
{
    Layout layout;
    if (gif.size() < 13 || !gif.startsWith("GIF89a")) {
        layout.problem = "no GIF89a head";
        return layout;
    }
    layout.width = le16(gif, 6);
    layout.height = le16(gif, 8);
    layout.packed = uchar(gif[10]);
    qsizetype at = 13;
    if (layout.packed & 0x80) {
        const qsizetype tableBytes = 3 * (qsizetype(1) << ((layout.packed & 7) + 1));
        layout.colourTable = gif.mid(at, tableBytes);
        at += tableBytes;
    }
    Record record;
    bool haveControl = false;
    while (at < gif.size()) {
        const uchar kind = uchar(gif[at]);
        if (kind == 0x3B) {
            layout.trailer = at == gif.size() - 1;
            layout.valid = layout.trailer;
            if (!layout.trailer)
                layout.problem = "bytes after the trailer";
            return layout;
        }
        if (kind == 0x21 && at + 2 < gif.size()) {
            const uchar label = uchar(gif[at + 1]);
            if (label == 0xF9) {
                record = Record();
                record.disposalAndFlags = uchar(gif[at + 3]);
                record.delay = le16(gif, at + 4);
                record.transparentIndex = uchar(gif[at + 6]);
                haveControl = true;
                at += 8;
                continue;
            }
            if (label == 0xFF && gif.mid(at + 3, 11) == "NETSCAPE2.0") {
                layout.hasLoop = true;
                layout.loopCount = le16(gif, at + 16);
            }
            at = skipSubBlocks(gif, at + 2);
            if (at < 0)
                break;
            continue;
        }
        if (kind == 0x2C && at + 10 <= gif.size()) {
            if (!haveControl)
                record = Record();
            record.x = le16(gif, at + 1);
            record.y = le16(gif, at + 3);
            record.width = le16(gif, at + 5);
            record.height = le16(gif, at + 7);
            record.descriptorFlags = uchar(gif[at + 9]);
            const qsizetype blockStart = at + 10;
            const qsizetype end = skipSubBlocks(gif, blockStart + 1);
            if (end < 0)
                break;
            record.block = gif.mid(blockStart, end - blockStart);
            layout.records.append(record);
            haveControl = false;
            at = end;
            continue;
        }
        layout.problem = QStringLiteral("unexpected byte %1 at %2").arg(kind).arg(at);
        return layout;
    }
    if (layout.problem.isEmpty())
        layout.problem = "no trailer";
    return layout;
}

Decoded decodeWithVips(const QByteArray& gif)
{
    Decoded decoded;
    if (!Platform::VipsRuntime::ensureStarted())
        return decoded;
    try {
        vips::VImage all = vips::VImage::new_from_buffer(gif.constData(), size_t(gif.size()), "",
                                                         vips::VImage::option()->set("n", -1));
        const int pageHeight = vips_image_get_page_height(all.get_image());
        const int pages = all.height() / pageHeight;
        vips::VImage rgba = all.bands() == 4 ? all : all.bandjoin_const({255});
        rgba = rgba.cast(VIPS_FORMAT_UCHAR);
        size_t length = 0;
        void* memory = rgba.write_to_memory(&length);
        for (int page = 0; page < pages; ++page) {
            QImage frame(all.width(), pageHeight, QImage::Format_RGBA8888);
            for (int y = 0; y < pageHeight; ++y)
                memcpy(frame.scanLine(y),
                       static_cast<const uchar*>(memory) + (size_t(page) * pageHeight + y) * all.width() * 4,
                       size_t(all.width()) * 4);
            decoded.frames.append(frame.convertToFormat(QImage::Format_ARGB32));
        }
        g_free(memory);
        if (all.get_typeof("delay") != 0) {
            for (int ms : all.get_array_int("delay"))
                decoded.delays.append(ms / 10);
        }
        if (all.get_typeof("loop") != 0)
            decoded.loop = all.get_int("loop");
        decoded.width = all.width();
        decoded.height = pageHeight;
        decoded.valid = pages > 0;
    } catch (const vips::VError&) {
        decoded.valid = false;
    }
    return decoded;
}

Decoded decodeWithFFmpeg(const QByteArray& gif)
{
    Decoded decoded;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/gif-XXXXXX.gif"));
    if (!file.open() || file.write(gif) != gif.size())
        return decoded;
    file.flush();

    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.fileName().toUtf8().constData(), nullptr, nullptr) < 0)
        return decoded;
    if (avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams < 1) {
        avformat_close_input(&format);
        return decoded;
    }
    AVStream* stream = format->streams[0];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    if (avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        return decoded;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    auto take = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                          frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr,
                                          nullptr, nullptr);
            QImage image(frame->width, frame->height, QImage::Format_RGBA8888);
            uint8_t* planes[1] = {image.bits()};
            int strides[1] = {int(image.bytesPerLine())};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
            decoded.frames.append(image.convertToFormat(QImage::Format_ARGB32));
            decoded.delays.append(int(av_rescale_q(frame->pkt_duration, stream->time_base, AVRational{1, 100})));
            decoded.width = frame->width;
            decoded.height = frame->height;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == 0 && avcodec_send_packet(context, packet) == 0)
            take();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    take();
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    decoded.valid = !decoded.frames.isEmpty();
    return decoded;
}

QImage moviePicture(const MovieRecipe& recipe, int index)
{
    const int w = recipe.width;
    const int h = recipe.height;
    QImage image(w, h, QImage::Format_RGB32);
    const int shift = recipe.busy ? index * 3 : 0;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 30 + x * 180 / w;
            int g = 50 + y * 160 / h;
            int b = 200 - (x + y) * 120 / (w + h);
            if (recipe.busy) {
                // A fine moving texture: hard to merge, hard to compress.
                const int t = ((x + shift) * 7 + (y * 13) + ((x + shift) * y) % 17) % 48;
                r = std::min(255, r + t);
                g = std::max(0, g - t / 2);
                b = std::min(255, b + (t % 16));
            }
            line[x] = qRgb(r, g, b);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int marker = std::max(6, std::min(w, h) / 6);
    painter.fillRect(0, 0, marker, marker, QColor(230, 20, 20));
    const int step = recipe.still ? 0 : index;
    painter.setBrush(QColor(250, 240, 60));
    painter.drawEllipse(QPointF(w * 0.2 + (step * 3) % (w * 6 / 10), h * 0.6), h * 0.15, h * 0.15);
    return image;
}

bool makeMovie(const QString& path, const MovieRecipe& recipe)
{
    Platform::RawMovieSpec spec;
    spec.width = recipe.width;
    spec.height = recipe.height;
    spec.frameRate = recipe.fps;
    spec.timeScale = recipe.fps;
    spec.transform = recipe.transform;
    if (recipe.lossless)
        spec.videoEncoder = QStringLiteral("ffv1");
    QString error;
    auto writer = Platform::RawMovieWriter::create(path, spec, &error);
    EXPECT_TRUE(writer) << error.toStdString();
    if (!writer)
        return false;
    const int count = std::max(1, int(std::lround(recipe.seconds * recipe.fps)));
    for (int i = 0; i < count; ++i) {
        if (!writer->addFrame(moviePicture(recipe, i), i)) {
            ADD_FAILURE() << writer->lastError().toStdString();
            return false;
        }
    }
    const bool finished = writer->finish(&error);
    EXPECT_TRUE(finished) << error.toStdString();
    return finished;
}

} // namespace GifTest
