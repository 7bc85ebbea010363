// Qt Multimedia and poppler are not linked: their code lives in our own
// modules (kesp-sound, kesp-pdf), opened by the first sound or PDF.
//
// Cases that depend on what is in the process yet run in a fresh copy of this
// test program (gtest's "threadsafe" death-test style re-executes it): only a
// fresh process shows what a start loads, and a module found missing stays
// missing for the life of a process.
#include "Platform/App/LoadableModule.h"
#include "Platform/Pdf/PdfReader.h"
#include "Platform/Sound/QtSoundOutput.h"
#include "Platform/Sound/SoundBuffer.h"
#include "Platform/Sound/SoundModule.h"
#include "Platform/Sound/SoundSink.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/FreshProcess.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <dlfcn.h>

namespace {

using Platform::LoadableModule;
using Platform::PdfReader;

// A one-page PDF, 200 x 100 points: the left half black, the word "Kesp"
// on the white right half.
QByteArray twoHalvesPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
    QFont font = painter.font();
    font.setPixelSize(24);
    painter.setFont(font);
    painter.drawText(QRectF(110, 30, 90, 40), Qt::AlignCenter, QStringLiteral("Kesp"));
    painter.end();
    return bytes;
}

// Reads the drawn PDF through the module: its page, its words, its picture
// and its thumbnail. Empty when all is as drawn.
QString readTwoHalves(const QString& folder)
{
    const QByteArray bytes = twoHalvesPdf();
    const PdfReader reader = PdfReader::open(bytes);
    if (!reader.isOpen() || !reader.problem().isEmpty())
        return QStringLiteral("The PDF did not open: ") + reader.problem();
    if (reader.pageCount() != 1)
        return QStringLiteral("%1 pages").arg(reader.pageCount());
    const QSizeF size = reader.displayedSize(0);
    if (qAbs(size.width() - 200) > 1 || qAbs(size.height() - 100) > 1)
        return QStringLiteral("The page is %1 x %2 points").arg(size.width()).arg(size.height());
    if (!reader.text(0).contains(QStringLiteral("Kesp")))
        return QStringLiteral("The words read \"%1\"").arg(reader.text(0));
    const auto picture = reader.render(0, QSize(400, 200));
    if (!picture || picture->size() != QSize(400, 200))
        return QStringLiteral("The page was not drawn at 400 x 200");
    if (qGray(picture->pixel(50, 100)) > 40 || qGray(picture->pixel(390, 10)) < 215)
        return QStringLiteral("The drawn page is not black on the left and white on the right");

    const QString path = QDir(folder).filePath(QStringLiteral("halves.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("The PDF could not be written");
    file.close();
    const QImage thumbnail = Platform::ThumbnailService::picture(path, 64);
    if (thumbnail.size() != QSize(64, 32))
        return QStringLiteral("The thumbnail is %1 x %2").arg(thumbnail.width()).arg(thumbnail.height());
    if (qGray(thumbnail.pixel(10, 16)) > 40 || qGray(thumbnail.pixel(62, 2)) < 215)
        return QStringLiteral("The thumbnail is not black on the left and white on the right");
    return {};
}

// The file of the module `name` (its address's library), or empty.
QString fileOf(const void* address)
{
    Dl_info where {};
    if (!::dladdr(address, &where) || !where.dli_fname)
        return {};
    return QString::fromLocal8Bit(where.dli_fname);
}

// The whole road in a fresh process: neither library at start, each loaded by
// its first use and working through its module, neither module's symbols in
// the program's global scope.
[[noreturn]] void modulesLoadOnFirstUse()
{
    for (const QString& library : {QStringLiteral("libQt6Multimedia"), QStringLiteral("libpoppler"),
                                   QStringLiteral("kesp-sound"), QStringLiteral("kesp-pdf")})
        if (TestSupport::mappedLibrary(library))
            TestSupport::endFreshProcess(library + QStringLiteral(" is in the process before it was used (is it linked again?)"));

    QTemporaryDir folder;
    QString failure = readTwoHalves(folder.path());
    if (failure.isEmpty() && !TestSupport::mappedLibrary(QStringLiteral("libpoppler")))
        failure = QStringLiteral("poppler is not in the process after a PDF was read");
    if (failure.isEmpty() && TestSupport::mappedLibrary(QStringLiteral("libQt6Multimedia")))
        failure = QStringLiteral("Qt Multimedia came in with the PDF module");

    if (failure.isEmpty()) {
        const std::unique_ptr<Platform::SoundSink> sink = Platform::SoundModule::makeSink();
        // The sink's table of functions is the module's own.
        if (!sink)
            failure = QStringLiteral("The sound module made no sink");
        else if (!fileOf(*reinterpret_cast<void* const*>(sink.get())).endsWith(QStringLiteral("/kesp-sound.so")))
            failure = QStringLiteral("The sink was not made by kesp-sound.so but by ")
                      + fileOf(*reinterpret_cast<void* const*>(sink.get()));
        else if (!TestSupport::mappedLibrary(QStringLiteral("libQt6Multimedia")))
            failure = QStringLiteral("Qt Multimedia is not in the process after a sink was made");
    }
    if (failure.isEmpty()) {
        // Played through Qt Multimedia's sink; with no sound device here it is
        // simply not heard, and either way it stops cleanly.
        Platform::SoundBuffer sound;
        sound.samples = QList<float>(2 * 4410, 0.25f);
        Platform::QtSoundOutput output;
        output.play(sound);
        output.stop();
        output.play(sound);
    }
    for (const char* symbol : {"kesp_make_sound_sink", "kesp_make_pdf_engine"})
        if (failure.isEmpty() && ::dlsym(RTLD_DEFAULT, symbol))
            failure = QStringLiteral("%1 is visible in the program's global scope").arg(QLatin1String(symbol));
    folder.remove();
    TestSupport::endFreshProcess(failure);
}

// In a fresh process whose modules are looked for in `folder` only: PDFs do
// not open and say `expected` (or begin with it, followed by the system's
// words, when it ends in ": "), thumbnails of PDFs are none, sounds are silent.
[[noreturn]] void missingModule(const QString& folder, const QString& expected)
{
    qputenv("KESP_MODULES", QFile::encodeName(folder));
    const PdfReader reader = PdfReader::open(twoHalvesPdf());
    if (reader.isOpen() || reader.state() != Platform::PdfOpenState::unreadable)
        TestSupport::endFreshProcess(QStringLiteral("The PDF opened without its module"));
    const bool saidSo = expected.endsWith(QStringLiteral(": "))
                            ? reader.problem().startsWith(expected) && reader.problem().size() > expected.size()
                            : reader.problem() == expected;
    if (!saidSo)
        TestSupport::endFreshProcess(QStringLiteral("The reader said \"%1\", not \"%2\"").arg(reader.problem(), expected));
    if (reader.pageCount() != 0 || reader.render(0, QSize(20, 10)) || !reader.text(0).isEmpty())
        TestSupport::endFreshProcess(QStringLiteral("A reader that did not open gave pages"));

    QTemporaryDir files;
    const QString path = QDir(files.path()).filePath(QStringLiteral("halves.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(twoHalvesPdf()) <= 0)
        TestSupport::endFreshProcess(QStringLiteral("The PDF could not be written"));
    file.close();
    if (!Platform::ThumbnailService::picture(path, 64).isNull())
        TestSupport::endFreshProcess(QStringLiteral("A PDF thumbnail was drawn without the module"));

    if (Platform::SoundModule::makeSink())
        TestSupport::endFreshProcess(QStringLiteral("A sink was made without the sound module"));
    Platform::SoundBuffer sound;
    sound.samples = QList<float>(2 * 441, 0.25f);
    Platform::QtSoundOutput output;
    output.play(sound);
    output.stop();
    TestSupport::endFreshProcess({});
}

// The built module `name`, where the program finds it.
QString builtModule(const QString& name)
{
    for (const QString& folder : LoadableModule::folders()) {
        const QString path = QDir(folder).filePath(LoadableModule::fileName(name));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

class LoadableModuleTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LoadableModuleTest, QtMultimediaAndPopplerLoadOnFirstUseAndWorkThroughTheirModules)
{
    EXPECT_EXIT(modulesLoadOnFirstUse(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LoadableModuleTest, AModuleIsLookedForBesideTheInstalledProgramThenInTheBuild)
{
    const QByteArray kept = qgetenv("KESP_MODULES");
    qunsetenv("KESP_MODULES");
    const QStringList folders = LoadableModule::folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders.first(),
              QDir::cleanPath(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath()
                              + QStringLiteral("/../lib/kesp")));
    EXPECT_FALSE(builtModule(QStringLiteral("kesp-sound")).isEmpty());
    EXPECT_FALSE(builtModule(QStringLiteral("kesp-pdf")).isEmpty());
    EXPECT_FALSE(builtModule(QStringLiteral("kesp-vision")).isEmpty());

    qputenv("KESP_MODULES", "/nowhere/else/");
    EXPECT_EQ(LoadableModule::folders(), QStringList {QStringLiteral("/nowhere/else")});
    QString problem;
    EXPECT_EQ(LoadableModule::function(QStringLiteral("kesp-sound"), "kesp_make_sound_sink", &problem), nullptr);
    EXPECT_EQ(problem, QStringLiteral("Kesp's module kesp-sound.so was not found in /nowhere/else."));
    if (kept.isEmpty())
        qunsetenv("KESP_MODULES");
    else
        qputenv("KESP_MODULES", kept);
}

TEST_F(LoadableModuleTest, AMissingModuleOrFactoryIsAnErrorInWordsAndSoundIsSilent)
{
    const QString sound = builtModule(QStringLiteral("kesp-sound"));
    ASSERT_FALSE(sound.isEmpty());
    // Each case fills a folder of its own with what kesp-pdf.so is there.
    struct Case {
        const char* what;
        std::function<bool(const QString& pdfModule)> make;
        std::function<QString(const QString& folder)> expected;
    };
    const QList<Case> cases {
        {"no module", [](const QString&) { return true; },
         [](const QString& folder) { return QStringLiteral("Kesp's module kesp-pdf.so was not found in %1.").arg(folder); }},
        {"another module under its name", [&](const QString& pdfModule) { return QFile::link(sound, pdfModule); },
         [](const QString& folder) {
             return QStringLiteral("Kesp's module %1/kesp-pdf.so has no function kesp_make_pdf_engine.").arg(folder);
         }},
        {"no shared library at all",
         [](const QString& pdfModule) {
             QFile file(pdfModule);
             return file.open(QIODevice::WriteOnly) && file.write("not a library") > 0;
         },
         [](const QString& folder) {
             return QStringLiteral("Kesp's module %1/kesp-pdf.so could not be opened: %1/kesp-pdf.so: ").arg(folder);
         }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = QDir::cleanPath(folder.path());
        ASSERT_TRUE(one.make(QDir(path).filePath(QStringLiteral("kesp-pdf.so"))));
        const QString expected = one.expected(path);
        EXPECT_EXIT(missingModule(path, expected), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
