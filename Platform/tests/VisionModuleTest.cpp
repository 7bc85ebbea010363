// OpenCV is not linked: blurs and subject cut-outs are worked out in our
// kesp-vision module, opened by the first of them. Their pixels are pinned to
// the exact ones they had when OpenCV was linked into every program.
//
// Cases that depend on what is in the process run in a fresh copy of this
// test program (gtest's "threadsafe" death-test style re-executes it): only a
// fresh process shows what a start loads, and a module found missing stays
// missing for the life of a process.
#include "Platform/Cutout/SubjectCutout.h"
#include "Platform/Digest/Sha256.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Vision/VisionEngine.h"
#include "Platform/Vision/VisionModule.h"
#include "TestSupport/FreshProcess.h"

#include <QFile>
#include <QTemporaryDir>


#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>

namespace {

using Platform::Blur;
using Platform::SubjectCutout;
using Platform::SubjectMask;

// The digest of a picture's size, format, ratio and pixels (without the
// padding at the end of each line).
QString digestOf(const QImage& image)
{
    QByteArray bytes = QByteArray::number(image.width()) + 'x' + QByteArray::number(image.height()) + '/'
                       + QByteArray::number(int(image.format())) + '@'
                       + QByteArray::number(image.devicePixelRatio()) + ':';
    const qsizetype used = qsizetype(image.width()) * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), used);
    return Platform::Sha256::hex(Platform::Sha256::of(bytes)).left(16);
}

// Whether pixel centre (x, y) lies inside the ellipse of centre (cx, cy) and
// half-axes (rx, ry), all in whole pixels, worked out in integers.
bool insideEllipse(qint64 x, qint64 y, qint64 cx, qint64 cy, qint64 rx, qint64 ry)
{
    const qint64 dx = 2 * (x - cx) + 1;
    const qint64 dy = 2 * (y - cy) + 1;
    return dx * dx * ry * ry + dy * dy * rx * rx <= 4 * rx * rx * ry * ry;
}

// Half-clear shapes on a clear ground, in straight or premultiplied ARGB,
// alpha only or opaque: a disc, a ring and a bar fading in from the left, so
// edges, colours and partial alpha all take part. Made pixel by pixel in
// whole numbers, so the picture is the same on any processor.
QImage shapes(int width, int height, QImage::Format format, qreal ratio = 1)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            QRgb pixel = qRgba(0, 0, 0, 0);
            if (insideEllipse(x, y, width / 3, height * 9 / 20, width / 5, height * 3 / 10))
                pixel = qRgba(220, 40, 30, 200);
            if (insideEllipse(x, y, width * 2 / 3, height / 3, width / 6, height / 4)
                && !insideEllipse(x, y, width * 2 / 3, height / 3, width / 6 - 3, height / 4 - 3))
                pixel = qRgba(20, 90, 230, 255);
            if (y >= height * 7 / 10 && y < height * 9 / 10)
                pixel = qRgba(30, 200, 90, x * 255 / (width - 1));
            if (format == QImage::Format_Alpha8)
                line[x] = uchar(qAlpha(pixel));
            else if (format == QImage::Format_ARGB32_Premultiplied)
                reinterpret_cast<QRgb*>(line)[x] = qPremultiply(pixel);
            else if (format == QImage::Format_RGB32)
                reinterpret_cast<QRgb*>(line)[x] = qAlpha(pixel) ? pixel | 0xff000000u : qRgb(250, 250, 250);
            else
                reinterpret_cast<QRgb*>(line)[x] = pixel;
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// A red-brown oval with a yellow square on a pale wall shaded from top to
// bottom: a plain subject. Made in whole numbers, as shapes() is.
QImage discOnWall(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int shade = 24 * y / std::max(1, height - 1);
        for (int x = 0; x < width; ++x) {
            QRgb pixel = qRgb(238 - shade, 234 - shade, 226 - shade);
            if (insideEllipse(x, y, width / 2, height * 11 / 20, width * 11 / 50, height * 3 / 10))
                pixel = qRgb(170, 30, 40);
            if (x >= width * 9 / 20 && x < width * 11 / 20 && y >= height * 2 / 5 && y < height / 2)
                pixel = qRgb(240, 200, 60);
            line[x] = pixel;
        }
    }
    return image;
}

// The cut-out's mask and coverage, looked for on a thread of its own: GrabCut
// draws its starting colour groups from a random generator kept per thread.
QString cutoutDigest(const QImage& picture)
{
    SubjectMask found;
    std::thread([&] { found = SubjectCutout::mask(picture); }).join();
    return QStringLiteral("%1 %2 %3")
        .arg(int(found.status))
        .arg(found.coverage, 0, 'f', 9)
        .arg(found.mask.isNull() ? QStringLiteral("-") : digestOf(found.mask));
}

TEST(VisionPixels, BlursAreThePixelsTheyWere)
{
    struct Case {
        const char* what;
        QImage picture;
        qreal radius;
        const char* digest;
    };
    const QList<Case> cases {
        {"small radius, worked out directly", shapes(97, 61, QImage::Format_ARGB32_Premultiplied), 2.5, "ac582da984e91771"},
        {"radius on a copy halved, odd size", shapes(97, 61, QImage::Format_ARGB32_Premultiplied), 7.3, "86aa334922f7ce31"},
        {"wide radius on a copy a sixth the size", shapes(131, 77, QImage::Format_ARGB32_Premultiplied), 20, "4bbc9e826c9de0e6"},
        {"alpha only, directly", shapes(80, 45, QImage::Format_Alpha8), 1.2, "373868e943b0703a"},
        {"alpha only, scaled", shapes(83, 47, QImage::Format_Alpha8), 9, "fcb959c734756687"},
        {"opaque picture made premultiplied", shapes(64, 64, QImage::Format_RGB32), 4, "1103c80bb881d438"},
        {"straight alpha made premultiplied, ratio kept", shapes(90, 50, QImage::Format_ARGB32, 2), 12.5, "4f6405ce89296c5a"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        const QImage blurred = Blur::gaussian(one.picture, one.radius);
        EXPECT_EQ(digestOf(blurred).toStdString(), one.digest);
    }
}

TEST(VisionPixels, CutOutsAreTheMasksTheyWere)
{
    struct Case {
        const char* what;
        QImage picture;
        const char* digest;
    };
    const QList<Case> cases {
        {"smaller than the working size", discOnWall(320, 240), "0 0.206197917 cd11e0133d3cb4dd"},
        {"looked at on a smaller copy", discOnWall(700, 500), "0 0.209110787 a88ac5a6dbcd9636"},
        {"a plain wall, nothing found", discOnWall(300, 200).copy(0, 0, 40, 40), "1 0.000000000 -"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        EXPECT_EQ(cutoutDigest(one.picture).toStdString(), one.digest);
    }
}

// Nothing of OpenCV at start nor for a blur too small to see; the first real
// blur opens the module and OpenCV with it, and the module's factory stays
// out of the program's global scope.
[[noreturn]] void opensOnTheFirstBlur()
{
    for (const char* library : {"libopencv_core", "libopencv_imgproc", "libtbb", "kesp-vision"})
        if (TestSupport::mappedLibrary(library))
            TestSupport::endFreshProcess("OpenCV or its module is in the process before a blur (is it linked again?)");
    const QImage picture = shapes(40, 30, QImage::Format_ARGB32_Premultiplied);
    if (Blur::gaussian(picture, 0.01) != picture)
        TestSupport::endFreshProcess("A blur too small to see changed the picture");
    if (TestSupport::mappedLibrary("kesp-vision"))
        TestSupport::endFreshProcess("A blur too small to see opened the module");
    if (Blur::gaussian(picture, 3) == picture)
        TestSupport::endFreshProcess("The blur left the picture as it was");
    if (!TestSupport::mappedLibrary("kesp-vision") || !TestSupport::mappedLibrary("libopencv_imgproc"))
        TestSupport::endFreshProcess("The module and OpenCV are not in the process after a blur");
    Dl_info where {};
    const void* table = *reinterpret_cast<void* const*>(Platform::VisionModule::engine());
    if (!::dladdr(table, &where) || !QByteArray(where.dli_fname).endsWith("/kesp-vision.so"))
        TestSupport::endFreshProcess("The engine was not made by kesp-vision.so");
    if (::dlsym(RTLD_DEFAULT, "kesp_make_vision_engine"))
        TestSupport::endFreshProcess("kesp_make_vision_engine is visible in the program's global scope");
    TestSupport::endFreshProcess();
}

// With modules looked for in an empty folder: blurs give the picture back
// unblurred, and a subject search fails with the module's problem.
[[noreturn]] void withoutTheModule()
{
    QTemporaryDir empty;
    qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
    const QImage picture = shapes(40, 30, QImage::Format_ARGB32_Premultiplied);
    if (Blur::gaussian(picture, 3) != picture)
        TestSupport::endFreshProcess("A blur without the module changed the picture");
    const SubjectMask found = SubjectCutout::mask(discOnWall(320, 240));
    const QString expected = QStringLiteral("Kesp's module kesp-vision.so was not found in %1.").arg(empty.path());
    if (found.status != SubjectMask::Status::failed || !found.mask.isNull())
        TestSupport::endFreshProcess("A subject was looked for without the module");
    if (found.problem != expected)
        TestSupport::endFreshProcess(qPrintable(QStringLiteral("The cut-out said \"%1\"").arg(found.problem)));
    QString problem;
    if (Platform::VisionModule::engine(&problem) || problem != expected)
        TestSupport::endFreshProcess("The module's absence is not kept for the next asker");
    TestSupport::endFreshProcess();
}

class VisionModuleLoading : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(VisionModuleLoading, OpensOnTheFirstBlurNotAtStart)
{
    EXPECT_EXIT(opensOnTheFirstBlur(), ::testing::ExitedWithCode(0), "");
}

TEST_F(VisionModuleLoading, WithoutItBlursAreSharpAndCutOutsSayWhy)
{
    EXPECT_EXIT(withoutTheModule(), ::testing::ExitedWithCode(0), "");
}

} // namespace
