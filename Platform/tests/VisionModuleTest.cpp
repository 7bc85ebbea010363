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

#include <QFile>
#include <QTemporaryDir>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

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

// Half-clear shapes on a clear ground, premultiplied: a soft disc, a ring and
// a gradient bar, so edges, colours and partial alpha all take part.
QImage shapes(int width, int height, QImage::Format format, qreal ratio = 1)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(220, 40, 30, 200));
        painter.drawEllipse(QRectF(width * 0.1, height * 0.15, width * 0.45, height * 0.6));
        painter.setPen(QPen(QColor(20, 90, 230), 3.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(width * 0.5, height * 0.1, width * 0.35, height * 0.5));
        QLinearGradient bar(0, 0, width, 0);
        bar.setColorAt(0, QColor(255, 255, 255, 0));
        bar.setColorAt(1, QColor(30, 200, 90, 255));
        painter.fillRect(QRectF(0, height * 0.7, width, height * 0.2), bar);
    }
    image.setDevicePixelRatio(ratio);
    return format == QImage::Format_ARGB32_Premultiplied ? image : image.convertToFormat(format);
}

// A red-brown disc on a pale, slightly shaded wall: a plain subject.
QImage discOnWall(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient wall(0, 0, 0, height);
    wall.setColorAt(0, QColor(238, 234, 226));
    wall.setColorAt(1, QColor(214, 210, 204));
    painter.fillRect(image.rect(), wall);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 30, 40));
    painter.drawEllipse(QPointF(width * 0.5, height * 0.55), width * 0.22, height * 0.3);
    painter.setBrush(QColor(240, 200, 60));
    painter.drawRect(QRectF(width * 0.45, height * 0.4, width * 0.1, height * 0.1));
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
        {"small radius, worked out directly", shapes(97, 61, QImage::Format_ARGB32_Premultiplied), 2.5, "8578643467866f26"},
        {"radius on a copy halved, odd size", shapes(97, 61, QImage::Format_ARGB32_Premultiplied), 7.3, "1c5c0c5e332a7374"},
        {"wide radius on a copy a sixth the size", shapes(131, 77, QImage::Format_ARGB32_Premultiplied), 20, "49c8aed4f79a9bc1"},
        {"alpha only, directly", shapes(80, 45, QImage::Format_Alpha8), 1.2, "253c24a2b7926c6e"},
        {"alpha only, scaled", shapes(83, 47, QImage::Format_Alpha8), 9, "9708cd00960415c0"},
        {"opaque picture made premultiplied", shapes(64, 64, QImage::Format_RGB32), 4, "bf4e3df9ce69607d"},
        {"straight alpha made premultiplied, ratio kept", shapes(90, 50, QImage::Format_ARGB32, 2), 12.5, "68cbfed3c0055d47"},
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
        {"smaller than the working size", discOnWall(320, 240), "0 0.209440104 a3fbab6b03e65882"},
        {"looked at on a smaller copy", discOnWall(700, 500), "0 0.209487366 dde8a59269ab9059"},
        {"a plain wall, nothing found", discOnWall(300, 200).copy(0, 0, 40, 40), "1 0.000000000 -"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        EXPECT_EQ(cutoutDigest(one.picture).toStdString(), one.digest);
    }
}

// Whether a library whose file name starts with `stem` is mapped into this process.
bool mappedLibrary(const char* stem)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(QByteArray("/") + stem);
}

// Ends the fresh process: status 0 when every step held, else 1 with the
// first step that did not on stderr, where gtest shows it.
[[noreturn]] void endFresh(const char* failure)
{
    if (failure)
        std::fprintf(stderr, "%s\n", failure);
    std::fflush(stderr);
    std::_Exit(failure ? 1 : 0);
}

// Nothing of OpenCV at start nor for a blur too small to see; the first real
// blur opens the module and OpenCV with it, and the module's factory stays
// out of the program's global scope.
[[noreturn]] void opensOnTheFirstBlur()
{
    for (const char* library : {"libopencv_core", "libopencv_imgproc", "libtbb", "kesp-vision"})
        if (mappedLibrary(library))
            endFresh("OpenCV or its module is in the process before a blur (is it linked again?)");
    const QImage picture = shapes(40, 30, QImage::Format_ARGB32_Premultiplied);
    if (Blur::gaussian(picture, 0.01) != picture)
        endFresh("A blur too small to see changed the picture");
    if (mappedLibrary("kesp-vision"))
        endFresh("A blur too small to see opened the module");
    if (Blur::gaussian(picture, 3) == picture)
        endFresh("The blur left the picture as it was");
    if (!mappedLibrary("kesp-vision") || !mappedLibrary("libopencv_imgproc"))
        endFresh("The module and OpenCV are not in the process after a blur");
    Dl_info where {};
    const void* table = *reinterpret_cast<void* const*>(Platform::VisionModule::engine());
    if (!::dladdr(table, &where) || !QByteArray(where.dli_fname).endsWith("/kesp-vision.so"))
        endFresh("The engine was not made by kesp-vision.so");
    if (::dlsym(RTLD_DEFAULT, "kesp_make_vision_engine"))
        endFresh("kesp_make_vision_engine is visible in the program's global scope");
    endFresh(nullptr);
}

// With modules looked for in an empty folder: blurs give the picture back
// unblurred, and a subject search fails with the module's problem.
[[noreturn]] void withoutTheModule()
{
    QTemporaryDir empty;
    qputenv("KESP_MODULES", QFile::encodeName(empty.path()));
    const QImage picture = shapes(40, 30, QImage::Format_ARGB32_Premultiplied);
    if (Blur::gaussian(picture, 3) != picture)
        endFresh("A blur without the module changed the picture");
    const SubjectMask found = SubjectCutout::mask(discOnWall(320, 240));
    const QString expected = QStringLiteral("Kesp's module kesp-vision.so was not found in %1.").arg(empty.path());
    if (found.status != SubjectMask::Status::failed || !found.mask.isNull())
        endFresh("A subject was looked for without the module");
    if (found.problem != expected)
        endFresh(qPrintable(QStringLiteral("The cut-out said \"%1\"").arg(found.problem)));
    QString problem;
    if (Platform::VisionModule::engine(&problem) || problem != expected)
        endFresh("The module's absence is not kept for the next asker");
    endFresh(nullptr);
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
