#include "Leafrin/SelfTest/ChipCheck.h"

#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Document/DocumentFiles.h"
#include "Leafrin/Document/PicturePage.h"
#include "Leafrin/Jobs/JobDispatch.h"
#include "Leafrin/LeafrinTool.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Digest/Sha256.h"
#include "Platform/Pdf/PdfReader.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/SelfTest/SelfTestWait.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QUuid>

#include <cstdio>
#include <limits>
#include <memory>

namespace Leafrin {
namespace {

// A failure that ends the checks: the step's own words.
struct ChipStop {
    QString message;
};

// The limit passed: the checks end at the step they are at.
struct ChipCancelled {};

// What the checks touch, shared between the run and the worker that does
// them. Once the limit has cancelled the run, nothing more is reported.
struct ChipRun {
    QString folder;
    Platform::MemoryClipboard pasteboard;
    int failures = 0;
    bool cancelled = false;
    bool finished = false;
    QMutex lock;

    void check(const QString& name, bool passed, const QString& detail = QString())
    {
        QMutexLocker locked(&lock);
        if (cancelled)
            throw ChipCancelled{};
        if (!passed)
            ++failures;
        std::fputs(qPrintable(ChipCheck::line(name, passed, detail) + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    }

    bool isCancelled()
    {
        QMutexLocker locked(&lock);
        return cancelled;
    }
};

QStringList idsOf(const QList<ToolKit::FileJob>& jobs)
{
    QStringList ids;
    for (const auto& job : jobs)
        ids.append(job.id);
    return ids;
}

// A job as the notch runs it, with the words going to the run's own clipboard.
ToolKit::FileJobResult runJob(ChipRun& run, const QString& id, const QList<QUrl>& files)
{
    if (run.isCancelled())
        throw ChipCancelled{};
    try {
        return JobDispatch::runJob(id, files, run.pasteboard);
    } catch (const ToolKit::FileJobError& error) {
        throw ChipStop{error.message()};
    }
}

int pagesOf(const QUrl& file)
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const auto reader = Platform::PdfReader::open(in.readAll());
    return reader.isOpen() ? reader.pageCount() : 0;
}

bool writePng(const QImage& image, const QUrl& file)
{
    QImageWriter writer(file.toLocalFile(), "png");
    return !image.isNull() && writer.write(image);
}

QString nameOf(const QUrl& file) { return QFileInfo(file.toLocalFile()).fileName(); }

void writeScan(const QImage& picture, const QUrl& to)
{
    const auto page = Leafrin::page(picture, 1);
    if (!page)
        return;
    if (const auto failed = write(*page, to))
        throw ChipStop{failed->description()};
}

void runChecks(ChipRun& run)
{
    const QDir folder(run.folder);
    const auto at = [&](const char* name) { return QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(name))); };
    const QUrl letter = at("Letter.pdf"), notes = at("Notes.pdf"), scanPicture = at("Scan.png"),
               receipt = at("Receipt.png");

    const bool letterWritten = ChipCheck::writeTextPDF(
        letter, {QStringLiteral("Dear Maren, the invoice is attached."), QStringLiteral("Page two of the letter."),
                 QStringLiteral("Page three, thank you.")});
    run.check(QStringLiteral("test PDFs were written"),
              letterWritten && ChipCheck::writeTextPDF(notes, {QStringLiteral("Notes from the meeting")}));
    const bool scanWritten = writePng(ChipCheck::textPicture(QStringLiteral("Invoice 2041 paid"), 1700, 600), scanPicture);
    run.check(QStringLiteral("test pictures were written"),
              scanWritten && writePng(ChipCheck::textPicture(QStringLiteral("Receipt"), 1700, 600), receipt));

    const QList<QUrl> originals{letter, notes, receipt, scanPicture};
    QHash<QUrl, QString> digests;
    for (const QUrl& file : originals)
        digests.insert(file, ChipCheck::digest(file));

    const QStringList one = idsOf(LeafrinTool::fileJobs({letter}));
    run.check(QStringLiteral("one PDF: no joining, but its words"),
              !one.contains(QStringLiteral("merge")) && one.contains(QStringLiteral("words"))
                  && one.contains(QStringLiteral("pictures")),
              ToolKit::ValueText::of(one));
    const QStringList two = idsOf(LeafrinTool::fileJobs({letter, notes}));
    run.check(QStringLiteral("two PDFs can be joined"),
              two.contains(QStringLiteral("merge")) && !two.contains(QStringLiteral("words")), ToolKit::ValueText::of(two));
    run.check(QStringLiteral("pictures can become one PDF"),
              idsOf(LeafrinTool::fileJobs({receipt, scanPicture})) == QStringList{QStringLiteral("images")});
    run.check(QStringLiteral("a PDF with a picture is neither"), LeafrinTool::fileJobs({letter, receipt}).isEmpty());
    int sizes = 0;
    for (const auto& job : LeafrinTool::fileJobs({letter}))
        sizes += job.family == QStringLiteral("Make it under");
    run.check(QStringLiteral("three sizes a form might want"), sizes == 3);

    const auto images = runJob(run, QStringLiteral("images"), {receipt, scanPicture});
    const std::optional<QUrl> joined = images.files.isEmpty() ? std::nullopt : std::optional(images.files.first());
    const int joinedPages = joined ? pagesOf(*joined) : 0;
    run.check(QStringLiteral("two pictures make one PDF of two pages"), joinedPages == 2, QString::number(joinedPages));
    run.check(QStringLiteral("named after the first"), joined && nameOf(*joined) == u"Receipt and more.pdf",
              joined ? nameOf(*joined) : QString());

    const auto pictures = runJob(run, QStringLiteral("pictures"), {letter});
    QStringList names;
    if (!pictures.files.isEmpty())
        names = ChipCheck::folderNames(pictures.files.first()).value_or(QStringList());
    names.sort();
    run.check(QStringLiteral("three pages make three pictures in a folder"),
              names == QStringList{QStringLiteral("Letter page 1.jpg"), QStringLiteral("Letter page 2.jpg"),
                                   QStringLiteral("Letter page 3.jpg")},
              ToolKit::ValueText::of(names));

    const auto words = runJob(run, QStringLiteral("words"), {letter});
    const QString copied = run.pasteboard.text();
    run.check(QStringLiteral("the words are copied"),
              copied.contains(QStringLiteral("invoice is attached")) && copied.contains(QStringLiteral("Page three")),
              copied.left(60));
    run.check(QStringLiteral("and counted"), words.summary.endsWith(QStringLiteral("words copied")), words.summary);

    const QImage scanned = ChipCheck::textPicture(QStringLiteral("Invoice 2041 paid"), 1700, 600);
    const auto scanPage = scanned.isNull() ? std::nullopt : Leafrin::page(scanned, 1);
    if (!scanPage) {
        run.check(QStringLiteral("a scan could be made"), false);
    } else {
        const QUrl scan = at("Scan.pdf");
        if (const auto failed = write(*scanPage, scan))
            throw ChipStop{failed->description()};
        const bool emptied = run.pasteboard.setText(QString());
        const auto read = runJob(run, QStringLiteral("words"), {scan});
        const QString text = run.pasteboard.text();
        run.check(QStringLiteral("a scan's words are read from its picture"),
                  emptied && text.contains(QStringLiteral("Invoice")) && read.detail.contains(QStringLiteral("scan")), text);
    }

    const QUrl big = at("Big scan.pdf");
    const QImage noise = ChipCheck::noisePicture(2400, 3200);
    if (!noise.isNull())
        writeScan(noise, big);
    const qint64 bigSize = ToolKit::FileJobPlace::size(big);
    run.check(QStringLiteral("the big test PDF is over 1 MB"), bigSize > 1000000, QString::number(bigSize));

    const auto fitted = runJob(run, QStringLiteral("fit-1mb"), {big});
    const std::optional<QUrl> small = fitted.files.isEmpty() ? std::nullopt : std::optional(fitted.files.first());
    const qint64 smallSize = small ? ToolKit::FileJobPlace::size(*small) : std::numeric_limits<qint64>::max();
    run.check(QStringLiteral("under 1 MB really is, or says it's as small as it goes"),
              (small && smallSize <= 1000000) || fitted.detail.contains(QStringLiteral("small as it goes")),
              QString::number(smallSize));
    run.check(QStringLiteral("and is named for it"), small && nameOf(*small) == u"Big scan under 1 MB.pdf",
              small ? nameOf(*small) : QString());
    run.check(QStringLiteral("and still opens"), small && pagesOf(*small) == 1);

    const auto already = runJob(run, QStringLiteral("fit-5mb"), {notes});
    run.check(QStringLiteral("a small PDF is already under, and nothing is made"),
              already.summary == u"Already under 5 MB" && already.files.isEmpty(), already.summary);

    run.check(QStringLiteral("no original was changed"), ChipCheck::unchanged(digests, originals));
}

} // namespace

QString ChipCheck::line(const QString& name, bool passed, const QString& detail)
{
    QString text = (passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) + QStringLiteral("  chip: ") + name;
    if (!detail.isEmpty())
        text += QStringLiteral("  [") + detail + QLatin1Char(']');
    return text;
}

QString ChipCheck::closingLine(int failures)
{
    return failures == 0 ? QStringLiteral("All chip checks passed.")
                         : QString::number(failures) + QStringLiteral(" chip check(s) FAILED.");
}

bool ChipCheck::run()
{
    return run(QDir(QDir::tempPath())
                   .filePath(QStringLiteral("Leafrin-chipcheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
               limit);
}

bool ChipCheck::run(const QString& folder, std::chrono::milliseconds limit)
{
    auto run = std::make_shared<ChipRun>();
    run->folder = folder;
    // The limit cancels the run unless it has finished; the worker sees it
    // at its next step.
    QTimer limiter;
    limiter.setSingleShot(true);
    QObject::connect(&limiter, &QTimer::timeout, [run] {
        QMutexLocker locked(&run->lock);
        run->cancelled = !run->finished;
    });
    limiter.start(limit);
    ToolKit::SelfTestWait::run([run] {
        const auto stopped = [&](const QString& why) {
            try {
                run->check(QStringLiteral("the PDF jobs ran to the end"), false, why);
            } catch (const ChipCancelled&) {
            }
        };
        if (!QDir().mkpath(run->folder)) {
            stopped(QStringLiteral("The folder \u201C%1\u201D could not be made.").arg(run->folder));
        } else {
            try {
                runChecks(*run);
            } catch (const ChipCancelled&) {
            } catch (const ChipStop& stop) {
                stopped(stop.message);
            } catch (const std::exception& error) {
                stopped(QString::fromUtf8(error.what()));
            }
        }
        QMutexLocker locked(&run->lock);
        run->finished = true;
    });
    limiter.stop();

    QMutexLocker locked(&run->lock);
    if (run->cancelled) {
        ++run->failures;
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(limit).count();
        const QString took = minutes >= 1
                                 ? QStringLiteral("took longer than %1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s")
                                 : QStringLiteral("took longer than %1 ms").arg(limit.count());
        std::fputs(qPrintable(line(QStringLiteral("the PDF jobs ran to the end"), false, took) + QLatin1Char('\n')),
                   stdout);
    }
    std::fputs(qPrintable(closingLine(run->failures) + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    if (QFileInfo(folder).isDir())
        QDir(folder).removeRecursively();
    return run->failures == 0;
}

bool ChipCheck::writeTextPDF(const QUrl& file, const QStringList& pages)
{
    QFile out(file.toLocalFile());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QPdfWriter writer(&out);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    // A face whose words read back whole from the PDF.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(22);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(60, 842 - 760), pages[i]);
    }
    return painter.end();
}

QImage ChipCheck::textPicture(const QString& text, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBX8888);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(ToolKit::Frost::fontFamily(false));
    font.setPixelSize(80);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(80, height - 260), text);
    return image;
}

QImage ChipCheck::noisePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBX8888);
    if (image.isNull())
        return image;
    quint64 state = 42;
    for (int y = 0; y < height; ++y) {
        uchar* byte = image.scanLine(y);
        for (int i = 0; i < width * 4; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            byte[i] = static_cast<uchar>(state >> 56);
        }
    }
    return image;
}

std::optional<QStringList> ChipCheck::folderNames(const QUrl& folder)
{
    const QDir dir(folder.toLocalFile());
    if (!dir.exists())
        return std::nullopt;
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString ChipCheck::digest(const QUrl& file)
{
    QFile in(file.toLocalFile());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return Platform::Sha256::hex(Platform::Sha256::of(in.readAll()));
}

bool ChipCheck::unchanged(const QHash<QUrl, QString>& before, const QList<QUrl>& files)
{
    for (const QUrl& file : files) {
        const auto taken = before.constFind(file);
        if (taken == before.constEnd() || taken->isEmpty() || digest(file) != *taken)
            return false;
    }
    return true;
}

} // namespace Leafrin
