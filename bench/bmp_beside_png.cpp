// bmpBesidePng: a huge picture in a small BMP beside the same picture as a
// PNG, each read in a process of its own (this program started again with
// --one READER FILE), as a file dropped near the island is: the island's
// preview from a spotted drag to its first frame with the picture
// ("preview"), the shelf's thumbnail ("shelf") and the text grabber's first
// read of a dropped picture ("grabber"). The time is the child's own, from
// the drag (or the call) to the picture; "peak_mb" is the child's peak
// resident memory (VmHWM) then, the whole process's, averaged over the runs,
// "peak_max_mb" the largest. The pictures: 14,142 x 14,142 in a 64-byte
// 8-bit run-length BMP holding only its end (all of it the first colour),
// 14,000 x 14,000 in a 1.6 MB 4-bit run-length BMP (TestSupport's), the
// same as an uncompressed 24-bit BMP (588 MB), and each as a PNG.
//
// Means of 3, eight cores loaded 3-11; a BMP decoded whole, then scaled ->
// scaled as its rows are decoded (Platform/Image/ThumbnailRead.cpp):
//                  preview                    shelf                      grabber
//   ends.bmp    9.1 s  868 MB -> 2.0 s 220 MB  5.1 s 1125 MB -> 0.49 s 120 MB  1.0 s  862 MB -> 1.1 s 500 MB
//   ends.png    1.9 s  224 MB                  0.44 s 122 MB                  1.1 s  524 MB
//   runs.bmp   10.4 s  854 MB -> 4.3 s 222 MB  5.6 s 1106 MB -> 0.51 s 121 MB  1.1 s  864 MB -> 1.1 s 523 MB
//   runs.png    4.5 s  227 MB                  0.45 s 122 MB                  1.1 s  539 MB
//   plain.bmp  13.5 s 2028 MB -> 4.2 s 236 MB  8.5 s 2007 MB -> 0.62 s 125 MB  4.1 s 2007 MB -> 1.6 s 518 MB
//
// Then run-length data that Qt's decoder reads otherwise than its writer
// meant, each beside its PNG (decoded whole), which was still decoded whole
// for a thumbnail: narrow.bmp, 16 x 100,000 with an end of line a row (200
// KB); jump.bmp, 63 x 3,174,603 in 70 bytes, a jump a row up and a run on
// through its row's end; past.bmp, 14,142 x 14,142 in 290 bytes whose run
// passes its row's end; cut.bmp, the same in 488 bytes whose literal run is
// cut at the bottom row's end, the rest read as ends of line and runs; and
// wide.bmp, 4,194,305 x 47 in 64 bytes of 4 bits. Decoded whole (one run
// of the build before, --one, eight cores loaded 30-44) -> row by row
// (means of 3, loaded 8-40), and the PNG:
//                  preview                      shelf                        grabber
//   narrow.bmp 19.6 s   78 MB -> 0.59 s   73 MB  46 s   63 MB -> 0.62 s   49 MB  6.2 s   55 MB -> 0.83 s   49 MB
//   narrow.png                   0.64 s   73 MB                 0.78 s   49 MB                  0.97 s   50 MB
//   jump.bmp          (over 900 s) 22 s   73 MB   over 900 s ->   19 s   49 MB        (over 900 s) 22 s   50 MB
//   jump.png                       27 s   73 MB                   27 s   50 MB                    24 s   50 MB
//   past.bmp   20.8 s  868 MB -> 5.3 s   226 MB  13.9 s 1125 MB -> 1.5 s 121 MB  5.7 s  934 MB -> 3.5 s  535 MB
//   past.png                     5.9 s   247 MB                  1.6 s  122 MB                  4.4 s  557 MB
//   cut.bmp    21.0 s  867 MB -> 5.9 s   249 MB  12.6 s 1122 MB -> 1.4 s 120 MB  5.1 s  920 MB -> 3.6 s  519 MB
//   cut.png                      4.9 s   240 MB                  1.6 s  121 MB                  3.7 s  543 MB
//   wide.bmp    6.9 s 2086 MB -> 5.3 s  1224 MB   6.7 s 1725 MB -> 4.4 s 1208 MB 10.2 s 2901 MB -> 4.3 s 1196 MB
//   wide.png                     5.4 s  1282 MB                  4.9 s 1272 MB                  4.7 s 1237 MB
// Again once the rows were painted as colour indices (loaded 28-36), the
// BMP's and the PNG's time: narrow 1.08, 0.65, 0.77 s (1.18, 0.92, 0.99 s),
// past 6.9, 1.8, 4.7 s (6.5, 2.0, 4.7 s), cut 6.6, 2.0, 4.8 s (6.3, 1.8,
// 4.9 s), their memory as above. A tall or narrow picture's time is
// libvips's shrink, a few microseconds a row, as for its PNG; a wide one's
// memory is libvips's shrink of rows that wide, as for its PNG.
//
// Then run-length data that writes over what it wrote before, whose
// thumbnail once took time growing with the square of the picture's height
// (each few rows' pieces were looked for among every later piece):
// bottom.bmp, 1 x 20,000 in 6.3 MB whose row r holds runs of 4r + 1 pixels,
// on to the bottom row's end, beside its PNG; and sweep.bmp, 14,142 x 14,142
// in 100 MB swept whole 64 times, beside Qt's whole decode of the same file
// ("whole_"). Before (one run each), and after (means of 3, eight cores
// loaded 22-44):
//                   preview             shelf               grabber
//   bottom.bmp  52.8 s -> 0.58 s 78 MB  62.5 s -> 0.27 s 55 MB  72-82 s 855 MB -> 0.32 s 57 MB
//   bottom.png          0.29 s 73 MB            0.06 s 49 MB                    0.09 s 49 MB
//   whole_bottom.bmp    0.32 s 47 MB
//   sweep.bmp   26-32 s 400 MB -> 4.6 s 300 MB  2.4 s 217 MB    7.2 s 636 MB
//   whole_sweep.bmp     5.0 s 341 MB
// The same shapes by hand, a process each: 1 x 5,000 (408 KB) 4.0-4.4 s ->
// 0.06-0.22 s; 1 x 40,000 (25 MB) 351 s -> 0.74-1.05 s (Qt's whole decode
// 0.89 s); 4,096 x 4,096 swept 256 times (34 MB) 6.9-9.7 s and 160 MB ->
// 0.78 s 101 MB for the shelf, 1.2 s 248 MB for the grabber (its PNG: 0.26 s
// 69 MB, 0.70 s 229 MB; Qt's whole decode 1.6 s 91 MB).
//
// Then run-length data whose runs start again and again from their row's
// start, each run of 255 followed by a jump of (0, 0) back to the row's
// start, so each row's runs go on over the 63 rows under it: restart2.bmp,
// 1 x 10,000,000 with 2 runs a row (140 MB); restart8_*.bmp, 1 x 500,000,
// 1,000,000 and 2,000,000 with 8 (25, 50 and 100 MB); restart40.bmp, 1 x
// 200,000 with 40, and the same of 4 bits (48 MB); and backforth.bmp, 4 x
// 200,000 whose runs go back and forth (24.8 MB); each beside its PNG and
// Qt's whole decode of the same file. A few rows once walked every stretch
// of data writing in them, a stretch many rows long again for each strip it
// reached: before, as reported (a process each), restart2 50-58 s (Qt's
// whole decode 1.9 s), restart8 4.5, 11.2 and 19.5 s of processor (Qt's
// 0.4, 0.9, 2.0 s), restart40 8.5-10.9 s, backforth 8-26 s (Qt's 0.4-2.7
// s). After, means of 3, eight cores loaded 9-13; a tall picture's time is
// libvips's shrink of its rows, as for its PNG:
//                      preview         shelf           grabber         whole
//   restart2.bmp       19.4 s 234 MB   15.2 s 213 MB   19.9 s 240 MB   4.5 s 221 MB
//   restart2.png       19.6 s  73 MB   19.0 s  49 MB   18.9 s  49 MB
//   restart8_500k.bmp  1.06 s  78 MB   1.01 s  56 MB   1.23 s  58 MB   0.68 s 68 MB
//   restart8_500k.png  1.01 s  73 MB   1.19 s  49 MB   1.08 s  49 MB
//   restart8_1m.bmp    1.92 s  86 MB   2.42 s  65 MB   2.47 s  67 MB   1.46 s 95 MB
//   restart8_1m.png    2.03 s  73 MB   1.88 s  49 MB   2.02 s  49 MB
//   restart8_2m.bmp    5.15 s 102 MB   4.06 s  81 MB   4.57 s  85 MB   2.55 s 149 MB
//   restart8_2m.png    4.52 s  73 MB   4.62 s  49 MB   3.82 s  49 MB
//   restart40.bmp      0.98 s  75 MB   0.76 s  52 MB   0.90 s  52 MB   1.43 s 90 MB
//   restart40.png      0.53 s  73 MB   0.41 s  49 MB   0.45 s  49 MB
//   restart40_4bit.bmp 0.80 s  75 MB   0.68 s  52 MB   0.84 s  53 MB   1.98 s 90 MB
//   restart40_4bit.png 0.52 s  73 MB   0.43 s  49 MB   0.40 s  49 MB
//   backforth.bmp      0.61 s  76 MB   0.56 s  52 MB   0.64 s  55 MB   0.73 s 66 MB
//   backforth.png      0.50 s  73 MB   0.39 s  49 MB   0.43 s  49 MB
//
// These files' peaks were once judged by a test entry of the unit suite as
// well (209-271 s of its 600 on a busy machine): the largest of them, and
// sweep4k.bmp, 4,096 x 4,096 in 34 MB swept whole 256 times, each beside
// its PNG and Qt's whole decode. Means of 3, the program's peak (a process
// each), eight cores loaded 29-50 by other work, so the times are long:
//                      preview         shelf           grabber         whole
//   bottom.bmp         0.56 s  73 MB   0.15 s  48 MB   0.22 s  49 MB   1.4 s  47 MB
//   bottom.png         0.36 s  73 MB   0.11 s  49 MB   0.09 s  49 MB
//   restart2.bmp       29.9 s 233 MB   74.1 s 213 MB   82.4 s 240 MB   16.8 s 220 MB
//   restart2.png       33.4 s  73 MB   72.2 s  49 MB   79.8 s  49 MB
//   restart8_2m.bmp    6.41 s 102 MB   19.6 s  80 MB   16.1 s  85 MB   5.57 s 148 MB
//   restart8_2m.png    6.38 s  72 MB   21.0 s  49 MB   14.0 s  49 MB
//   restart40.bmp      1.35 s  75 MB   3.94 s  51 MB   3.17 s  53 MB   2.96 s 89 MB
//   restart40.png      0.95 s  72 MB   1.79 s  49 MB   0.75 s  49 MB
//   restart40_4bit.bmp 1.28 s  75 MB   2.59 s  51 MB   3.24 s  52 MB   6.63 s 89 MB
//   restart40_4bit.png 0.77 s  72 MB   1.25 s  49 MB   1.09 s  49 MB
//   backforth.bmp      1.02 s  76 MB   2.39 s  52 MB   1.52 s  54 MB   2.95 s 66 MB
//   backforth.png      1.14 s  73 MB   0.86 s  49 MB   1.33 s  49 MB
//   sweep4k.bmp        3.15 s 163 MB   1.59 s  72 MB   3.37 s 225 MB   5.95 s 91 MB
//   sweep4k.png        5.34 s 163 MB   0.73 s  71 MB   1.53 s 159 MB
#include "Platform/Image/Vips.h"

#include "Platform/Threads/LongTask.h"
#include "bench/support/CatchBench.h"
#include "Holdra/Shelf/Thumbnails.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/TestPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QImage>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

using CatchBench::Catching;
using CatchBench::folder;
using Event = Platform::MouseMonitor::Event;
using vips::VImage;

namespace {

// The island's preview of a file dragged from nowhere to the notch: from the
// spotted drag until the island's tiles show the picture and a frame is drawn.
bool dragToPreview(const QString& path)
{
    Catching catching;
    catching.global->send(Event::leftDown);
    catching.board->setFileURLs({QUrl::fromLocalFile(path)});
    catching.global->send(Event::leftDragged);
    catching.screens->at = QPointF(756, 40);
    catching.global->send(Event::leftDragged);
    QElapsedTimer patience;
    patience.start();
    while (!catching.catcher->model().facts().picture && patience.elapsed() < 600'000) {
        catching.scheduler->flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (!catching.catcher->model().facts().picture)
        return false;
    QImage frame(catching.stage->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    catching.stage->render(&frame);
    Platform::LongTask::waitForAll();
    return true;
}

// In a child: one read of the file by one reader; prints "seconds peak-MB outcome".
int readOnce(const QString& reader, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    bool read = false;
    if (reader == u"preview")
        read = dragToPreview(path);
    else if (reader == u"shelf")
        read = !Platform::ThumbnailService::picture(path, Holdra::Thumbnails::pictureSide).isNull();
    else if (reader == u"grabber")
        read = Lexmond::ImageLoader::load(path).has_value();
    else if (reader == u"whole") {
        QFile file(path);
        read = file.open(QIODevice::ReadOnly)
               && Platform::BmpFile::decode(file.readAll(), Platform::ImageLoad::pixelLimit).has_value();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    std::printf("%.3f %lld %s\n", seconds, static_cast<long long>(TestSupport::peakResidentBytes() / 1'000'000),
                read ? "read" : "none");
    return read ? 0 : 1;
}

void writeLittle(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A run-length BMP of two colours, rgb(200, 120, 40) first, of 8 bits (or 4)
// a pixel, whose data is `data`.
QByteArray runLengthFile(int width, int height, const QByteArray& data, bool fourBit = false)
{
    const int at = 14 + 40 + 8;
    QByteArray bytes("BM");
    writeLittle(bytes, quint32(at + data.size()), 4);
    writeLittle(bytes, 0, 4);
    writeLittle(bytes, at, 4);
    writeLittle(bytes, 40, 4);
    writeLittle(bytes, quint32(width), 4);
    writeLittle(bytes, quint32(height), 4);
    writeLittle(bytes, 1, 2);
    writeLittle(bytes, fourBit ? 4 : 8, 2);
    writeLittle(bytes, fourBit ? 2 : 1, 4);
    writeLittle(bytes, quint32(data.size()), 4);
    writeLittle(bytes, 2835, 4);
    writeLittle(bytes, 2835, 4);
    writeLittle(bytes, 2, 4);
    writeLittle(bytes, 0, 4);
    bytes += QByteArray("\x28\x78\xC8\0\xF0\xF0\xF0\0", 8);
    return bytes + data;
}

// Jumps right along a row, 255 pixels each.
QByteArray across(int jumps)
{
    QByteArray data;
    for (int i = 0; i < jumps; ++i)
        data += QByteArray("\0\2\xFF\0", 4);
    return data;
}

// `runs` runs of 255 from each row's start, each followed by a jump of
// (0, 0), then an end of line, `rows` rows of them.
QByteArray restartingFile(int width, int rows, int runs, bool fourBit = false)
{
    QByteArray data;
    data.reserve(qsizetype(rows) * (6 * runs + 2) + 2);
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < runs; ++i) {
            data += char(255);
            data += char(fourBit ? ((row + i) % 2 ? 0x10 : 0x01) : (row + i) % 2);
            data += QByteArray("\0\2\0\0", 4);
        }
        data += QByteArray("\0\0", 2);
    }
    return runLengthFile(width, rows, data + QByteArray("\0\1", 2), fourBit);
}

// `side` x `side`, swept whole `sweeps` times: jumps up to the top row's
// start, runs of 255 from there on through every row to the bottom row's
// end, then a jump of (0, 0), which takes Qt's decoder back to the top
// row's last pixel for the next sweep.
QByteArray sweptFile(int side, int sweeps)
{
    QByteArray data;
    for (int up = side - 1; up > 0; up -= 255)
        data += QByteArray("\0\2\0", 3) + char(std::min(up, 255));
    const qint64 end = qint64(side - 1) * ((side + 3) / 4 * 4) + side;
    data.reserve(sweeps * (end / 255 + 3) * 2);
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        int i = 0;
        for (qint64 at = sweep == 0 ? 0 : side - 1; at < end; at += 255, ++i) {
            data += char(255);
            data += char((sweep + i / 64) % 2);
        }
        data += QByteArray("\0\2\0\0", 4);
    }
    return runLengthFile(side, side, data + QByteArray("\0\1", 2));
}

// The BMPs of bmpBesidePng by name, each in a few bytes but runs.bmp.
QByteArray hugeBmp(const QByteArray& name)
{
    // 14,142 x 14,142 in 64 bytes: data that is its end alone, so every
    // pixel is the first colour.
    if (name == "ends.bmp")
        return runLengthFile(14'142, 14'142, QByteArray("\0\1", 2));
    if (name == "runs.bmp")
        return TestSupport::runLengthBmp(14'000, 14'000);
    // 16 x 100,000, an end of line a row (200 KB).
    if (name == "narrow.bmp") {
        QByteArray data;
        for (int row = 0; row < 100'000; ++row)
            data += QByteArray("\0\0", 2);
        return runLengthFile(16, 100'000, data + QByteArray("\0\1", 2));
    }
    // 63 x 3,174,603 in 70 bytes: a jump a row up, and a run of 255 on
    // through the row's end into the row under it.
    if (name == "jump.bmp")
        return runLengthFile(63, 3'174'603, QByteArray("\0\2\x1F\1\xFF\1\0\1", 8));
    // 14,142 x 14,142 in 290 bytes: a row up, to its last pixel, and a run
    // of 255 on through its end.
    if (name == "past.bmp")
        return runLengthFile(14'142, 14'142, QByteArray("\0\2\0\1", 4) + across(55) + QByteArray("\xFF\1\0\1", 4));
    // 14,142 x 14,142 in 488 bytes: a literal run of 198 from two pixels
    // before the bottom row's end, cut there, the rest of it read as 49
    // ends of line, each followed by a run of 255.
    if (name == "cut.bmp") {
        QByteArray literal("\0\xC6\1\1", 4);
        for (int i = 0; i < 49; ++i)
            literal += QByteArray("\0\0\xFF\1", 4);
        return runLengthFile(14'142, 14'142, across(55) + QByteArray("\0\2\x72\0", 4) + literal + QByteArray("\0\1", 2));
    }
    // 1 x 20,000 in 6.3 MB: row r (from the bottom) holds runs of 4r + 1
    // pixels, then an end of line, so each row's runs go on to the bottom
    // row's end, over every row written before.
    if (name == "bottom.bmp") {
        QByteArray data;
        for (int row = 0; row < 20'000; ++row) {
            for (int left = 4 * row + 1; left > 0; left -= 255) {
                data += char(std::min(left, 255));
                data += char((row + left / 255) % 2);
            }
            data += QByteArray("\0\0", 2);
        }
        return runLengthFile(1, 20'000, data + QByteArray("\0\1", 2));
    }
    // 14,142 x 14,142 in 100 MB, swept whole 64 times; and 4,096 x 4,096
    // in 34 MB, swept whole 256 times.
    if (name == "sweep.bmp")
        return sweptFile(14'142, 64);
    if (name == "sweep4k.bmp")
        return sweptFile(4'096, 256);
    // Runs of 255 from each row's start, each followed by a jump of (0, 0),
    // which takes the walk back to the row's start, so each row's runs go
    // on over the 63 rows under it: 1 x 10,000,000 with 2 runs a row (140
    // MB), 1 x 500,000 to 2,000,000 with 8 (25 to 100 MB), 1 x 200,000 with
    // 40, of 8 bits and of 4 (48 MB).
    if (name == "restart2.bmp")
        return restartingFile(1, 10'000'000, 2);
    if (name == "restart8_500k.bmp")
        return restartingFile(1, 500'000, 8);
    if (name == "restart8_1m.bmp")
        return restartingFile(1, 1'000'000, 8);
    if (name == "restart8_2m.bmp")
        return restartingFile(1, 2'000'000, 8);
    if (name == "restart40.bmp")
        return restartingFile(1, 200'000, 40);
    if (name == "restart40_4bit.bmp")
        return restartingFile(1, 200'000, 40, true);
    // 4 x 200,000 in 24.8 MB: each row a pixel at its start, then 20 runs of
    // 56 to 255 on through the rows under it, each followed by a jump of
    // (0, 0) back to the row's last pixel.
    if (name == "backforth.bmp") {
        QByteArray data;
        data.reserve(200'000 * 124 + 2);
        for (int row = 0; row < 200'000; ++row) {
            data += QByteArray("\1", 1) + char(row % 2);
            for (int i = 0; i < 20; ++i) {
                data += char(255 - (i * 37 + row * 11) % 200);
                data += char((row + i) % 2);
                data += QByteArray("\0\2\0\0", 4);
            }
            data += QByteArray("\0\0", 2);
        }
        return runLengthFile(4, 200'000, data + QByteArray("\0\1", 2));
    }
    // 4,194,305 x 47 in 64 bytes of 4 bits: its end alone.
    if (name == "wide.bmp")
        return runLengthFile(4'194'305, 47, QByteArray("\0\1", 2), true);
    return {};
}

// The picture a BMP holds as an uncompressed 24-bit BMP, written a row at a time.
bool writePlainBmp(const VImage& picture, const QString& path)
{
    const int width = picture.width();
    const int height = picture.height();
    const qint64 row = (qint64(width) * 3 + 3) / 4 * 4;
    QByteArray head("BM");
    writeLittle(head, quint32(54 + row * height), 4);
    writeLittle(head, 0, 4);
    writeLittle(head, 54, 4);
    writeLittle(head, 40, 4);
    writeLittle(head, quint32(width), 4);
    writeLittle(head, quint32(height), 4);
    writeLittle(head, 1, 2);
    writeLittle(head, 24, 2);
    writeLittle(head, 0, 4);
    writeLittle(head, quint32(row * height), 4);
    writeLittle(head, 2835, 4);
    writeLittle(head, 2835, 4);
    writeLittle(head, 0, 4);
    writeLittle(head, 0, 4);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const VImage rgb = picture.extract_band(0, VImage::option()->set("n", 3)).copy_memory();
    const auto* pixels = static_cast<const uchar*>(rgb.data());
    QByteArray line(row, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const uchar* in = pixels + qint64(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            line[3 * x] = char(in[3 * x + 2]);
            line[3 * x + 1] = char(in[3 * x + 1]);
            line[3 * x + 2] = char(in[3 * x]);
        }
        if (file.write(line) != line.size())
            return false;
    }
    return file.commit();
}

// The pictures of bmpBesidePng, made once for the run: the BMPs above,
// each as a PNG ("runs.png"), decoded whole, and runs.bmp as an
// uncompressed 24-bit BMP ("plain.bmp").
QString hugePicture(const char* name)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (QFile::exists(path))
        return path;
    Platform::VipsRuntime::ensureEveryFormat();
    const QByteArray name8 = QByteArray(name);
    const auto decoded = [](const QByteArray& bmp) {
        return Platform::BmpFile::picture(bmp, Platform::ImageLoad::pixelLimit);
    };
    bool made = false;
    if (name8.endsWith(".bmp") && name8 != "plain.bmp") {
        const QByteArray bytes = hugeBmp(name8);
        QFile file(path);
        made = !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    } else if (name8.endsWith(".png")) {
        const auto picture = decoded(hugeBmp(name8.chopped(4) + ".bmp"));
        if (picture)
            picture->pngsave(QFile::encodeName(path).constData(), VImage::option()->set("compression", 1));
        made = picture.has_value();
    } else if (name8 == "plain.bmp") {
        const auto picture = decoded(hugeBmp("runs.bmp"));
        made = picture && writePlainBmp(*picture, path);
    }
    return made ? path : QString();
}

void bmpBesidePng(benchmark::State& state, const char* reader, const char* name)
{
    const QString path = hugePicture(name);
    if (path.isEmpty()) {
        state.SkipWithError("the picture was not made");
        return;
    }
    double peaks = 0;
    double largest = 0;
    for (auto _ : state) {
        QProcess one;
        one.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--one"), QString::fromLatin1(reader), path});
        if (!one.waitForFinished(-1) || one.exitCode() != 0) {
            const QByteArray said = one.readAllStandardOutput() + one.readAllStandardError();
            state.SkipWithError(("the read failed: " + said).constData());
            break;
        }
        const QStringList line = QString::fromUtf8(one.readAllStandardOutput()).trimmed().split(u' ');
        state.SetIterationTime(line.value(0).toDouble());
        const double peak = line.value(1).toDouble();
        peaks += peak;
        largest = std::max(largest, peak);
    }
    state.counters["peak_mb"] = benchmark::Counter(peaks, benchmark::Counter::kAvgIterations);
    state.counters["peak_max_mb"] = largest;
}

// Run-length data once decoded whole for its thumbnail, beside its PNG, by
// each reader.
void registerShapes()
{
    const auto add = [](const std::string& name, const char* reader, const char* file) {
        benchmark::RegisterBenchmark(("bmpBesidePng/" + name).c_str(), bmpBesidePng, reader, file)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    };
    static const char* const files[] = {"narrow.bmp", "narrow.png", "jump.bmp",   "jump.png",   "past.bmp",
                                        "past.png",   "cut.bmp",    "cut.png",    "wide.bmp",   "wide.png",
                                        "bottom.bmp", "bottom.png", "sweep.bmp"};
    for (const char* reader : {"preview", "shelf", "grabber"})
        for (const char* file : files)
            add(std::string(reader) + "_" + file, reader, file);
    // Runs that start again and again from their row's start, and a picture
    // swept whole again and again, beside their PNG and Qt's whole decode of
    // the same file.
    static const char* const restarting[] = {"restart2.bmp",      "restart2.png",      "restart8_500k.bmp",
                                             "restart8_500k.png", "restart8_1m.bmp",   "restart8_1m.png",
                                             "restart8_2m.bmp",   "restart8_2m.png",   "restart40.bmp",
                                             "restart40.png",     "restart40_4bit.bmp", "restart40_4bit.png",
                                             "backforth.bmp",     "backforth.png",     "sweep4k.bmp",
                                             "sweep4k.png"};
    for (const char* reader : {"preview", "shelf", "grabber"})
        for (const char* file : restarting)
            add(std::string(reader) + "_" + file, reader, file);
    // Data that writes over itself, beside Qt's whole decode of the same file.
    for (const char* file : {"bottom.bmp", "sweep.bmp", "restart2.bmp", "restart8_500k.bmp", "restart8_1m.bmp",
                             "restart8_2m.bmp", "restart40.bmp", "restart40_4bit.bmp", "backforth.bmp",
                             "sweep4k.bmp"})
        add("whole_" + std::string(file), "whole", file);
}

} // namespace

BENCHMARK_CAPTURE(bmpBesidePng, preview_ends_bmp, "preview", "ends.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, preview_ends_png, "preview", "ends.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, preview_runs_bmp, "preview", "runs.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, preview_runs_png, "preview", "runs.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, preview_plain_bmp, "preview", "plain.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, shelf_ends_bmp, "shelf", "ends.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, shelf_ends_png, "shelf", "ends.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, shelf_runs_bmp, "shelf", "runs.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, shelf_runs_png, "shelf", "runs.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, shelf_plain_bmp, "shelf", "plain.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, grabber_ends_bmp, "grabber", "ends.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, grabber_ends_png, "grabber", "ends.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, grabber_runs_bmp, "grabber", "runs.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, grabber_runs_png, "grabber", "runs.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(bmpBesidePng, grabber_plain_bmp, "grabber", "plain.bmp")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 4 && qstrcmp(argv[1], "--one") == 0)
        return readOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    registerShapes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
