// Kesp's notch jobs against the command-line tools people would use instead:
// libvips, ImageMagick, Ghostscript, bsdtar and Tesseract. Every job runs as
// a whole process on the same generated input in the same run, Kesp and the
// peer alternating, in each of the modes asked for:
//
//   all    every core free to use
//   two    pinned to two cores (taskset -c 0,1)
//   busy   pinned to one core (--core, 0 unless told) while stress-ng keeps
//          every other core busy
//
// For each mode it prints the medians of wall time and processor time (user
// and system, every thread) of Kesp's whole process, of the job inside it run
// first and run again warm in the same process, and of the peer's whole
// process, each with its ratio to the peer's; the load averages before and
// after; each side's peak resident size and what each side made.
//
//   peers_bench [--rows shrink,jpg,...] [--rounds N] [--work DIR]
//               [--modes all,two,busy] [--core N]
//
// The rows: shrink, jpg, fit, png, pdf-shrink, pdf-fit, zip, unzip, text16,
// text11 (the picture dropped on the read job's tile the moment the pointer
// reaches it) and text16-rest, text11-rest (dropped after the pointer rested
// on the tile for 0.3 s). The modes all and two run unless told otherwise.
//
// Kesp's side is this program started again with --kesp ROW; the peak sizes
// come from one more run of each side, on the first mode's cores, under
// /usr/bin/time (or, without it, under --measure, which waits for its child
// with wait4). A peer that is not installed skips its row with a note.

#include "Leafrin/Jobs/FitJob.h"
#include "Leafrin/Jobs/ShrinkJob.h"
#include "Lexmond/Engine/ReadJob.h"
#include "Lexmond/LexmondTool.h"
#include "Photrel/Jobs/NotchJobs.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <optional>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using vips::VImage;

// ---------------------------------------------------------------- the child sides

// Starts the command, waits for it and prints its peak resident size in KiB
// on stderr's last line. Runs before Qt starts, so it adds next to nothing.
int measure(char** command)
{
    pid_t pid = 0;
    if (posix_spawnp(&pid, command[0], nullptr, nullptr, command, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", command[0]);
        return 127;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 127;
    std::fprintf(stderr, "\nPEAK_KIB %ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Keeps what the reading job copies, for the parent to compare.
class TextClipboard : public Platform::Clipboard {
public:
    void setText(const QString& text) override { m_text = text; }
    QString text() const override { return m_text; }
    void setImage(const QImage&) override {}
    QImage image() const override { return {}; }
    void setUrls(const QList<QUrl>&) override {}
    QList<QUrl> urls() const override { return {}; }
    void setData(const QString&, const QByteArray&) override {}
    QByteArray data(const QString&) const override { return {}; }
    void setAllData(const QMap<QString, QByteArray>&) override {}
    QStringList formats() const override { return {}; }
    int changeCount() const override { return 0; }

private:
    QString m_text;
};

void printMade(const QList<QUrl>& files)
{
    for (const QUrl& file : files)
        std::printf("MADE %s\n", QFile::encodeName(file.toLocalFile()).constData());
}

double processorSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ownProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return processorSeconds(usage);
}

// One Kesp job, the way the notch runs it: input in, output beside it (or
// in `target` for the archive jobs). What it made, for the next round to
// clear.
QList<QUrl> runJob(const QString& row, const QString& input, const QString& target)
{
    const QList<QUrl> files = {QUrl::fromLocalFile(input)};
    if (row == u"shrink" || row == u"jpg" || row == u"png" || row == u"fit") {
        const QString id = row == u"fit" ? QStringLiteral("fit-200kb") : row;
        return Photrel::NotchJobs::run(id, files).files;
    }
    if (row == u"pdf-shrink")
        return Leafrin::ShrinkJob::run(files).files;
    if (row == u"pdf-fit")
        return Leafrin::FitJob::fit(files, 2'000'000, QStringLiteral("2 MB")).files;
    if (row == u"zip") {
        QString error;
        if (!Platform::Archive::zip({{input, QFileInfo(input).fileName()}}, target, &error))
            throw ToolKit::FileJobError(error);
        return {QUrl::fromLocalFile(target)};
    }
    if (row == u"unzip") {
        QString error;
        if (!Platform::Archive::unzip(input, target, &error))
            throw ToolKit::FileJobError(error);
        return {};
    }
    if (row.startsWith(u"text")) {
        TextClipboard clipboard;
        Lexmond::ReadJob::run(files, clipboard);
        std::printf("%s\n", clipboard.text().toUtf8().constData());
        return {};
    }
    throw ToolKit::FileJobError(QStringLiteral("no such row: %1").arg(row));
}

// Puts things back as they were before a job, for the next to do the same work.
void undoJob(const QString& row, const QList<QUrl>& made, const QString& target)
{
    for (const QUrl& file : made)
        QFile::remove(file.toLocalFile());
    if (row == u"unzip") {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
    }
}

// The text rows: "text11" is dropped the moment the pointer reaches the
// tile, "text11-rest" after the pointer rested on it for 0.3 s.
double restBeforeDrop(const QString& row) { return row.endsWith(u"-rest") ? 0.3 : 0.0; }

// Runs the job `times` times in this one process: the first run is what a
// resident program's first job of the kind costs, the later ones what it
// costs once warm. Each run prints its wall and processor time (every
// thread of the process, user and system).
int runKesp(const QString& row, const QString& input, const QString& target, int times)
{
    // What the process holds before the job: its libraries and Qt's start.
    rusage started{};
    getrusage(RUSAGE_SELF, &started);
    std::fprintf(stderr, "\nSTART_KIB %ld\n", started.ru_maxrss);
    // The first job's processor time counts what was started for it before
    // the drop.
    double processor = ownProcessorSeconds();
    if (row.startsWith(u"text")) {
        // The catcher tells the tool when the pointer comes onto its tile;
        // the drop follows at once or after a rest.
        Lexmond::LexmondTool::fileJobNear(QStringLiteral("read"));
        if (const double rest = restBeforeDrop(row); rest > 0)
            QThread::usleep(static_cast<unsigned long>(rest * 1e6));
    }
    for (int run = 1; run <= times; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (run > 1)
            processor = ownProcessorSeconds();
        QList<QUrl> made;
        try {
            made = runJob(row, input, target);
        } catch (const ToolKit::FileJobError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::fprintf(stderr, "\nJOB %d %.6f %.6f\n", run, seconds, ownProcessorSeconds() - processor);
        if (run == times)
            printMade(made);
        else
            undoJob(row, made, target);
    }
    return 0;
}

// ---------------------------------------------------------------- the inputs

// A photo-like picture: a colour wash with grain, so the encoders have real
// work to do. `tint` moves the wash so pictures of a set differ.
VImage photoPixels(int width, int height, double tint)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage wash = (xy.extract_band(0) * (200.0 / width) + tint)
                            .bandjoin(xy.extract_band(1) * (160.0 / height))
                            .bandjoin(VImage::black(width, height) + 90 - tint / 2);
    auto grain = [&] { return VImage::gaussnoise(width, height, VImage::option()->set("sigma", 12.0)); };
    return (wash + grain().bandjoin(grain()).bandjoin(grain()) - 128)
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

const QStringList& wordPool()
{
    static const QStringList words = QStringLiteral(
        "the quick brown fox jumps over lazy dog while seven bright stars shine above quiet harbour town "
        "every morning baker opens small shop near river bridge selling fresh bread warm rolls sweet cakes "
        "children walk school along narrow street paved grey stones windows painted green yellow blue "
        "letters arrive noon postman carries heavy bag full parcels notes from distant friends family")
                                             .split(u' ');
    return words;
}

QStringList sampleWords(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(wordPool()[int(random.bounded(quint32(wordPool().size())))]);
    return words;
}

// A document of 19 photos, one a page, and a page of text.
void writeDocument(const QString& path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(150);
    QPainter painter(&writer);
    const QRect page(0, 0, writer.width(), writer.height());
    for (int i = 0; i < 19; ++i) {
        VipsBlob* blob = photoPixels(1600, 1200, 4.0 * i).jpegsave_buffer(VImage::option()->set("Q", 90));
        size_t length = 0;
        const void* data = vips_blob_get(blob, &length);
        const QImage picture = QImage::fromData(QByteArray(static_cast<const char*>(data), qsizetype(length)));
        vips_area_unref(VIPS_AREA(blob));
        const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
        writer.newPage();
    }
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.drawText(page.adjusted(100, 100, -100, -100), Qt::TextWordWrap, sampleWords(400, 7).join(u' '));
}

// About a thousand files of text of different lengths and one large file
// that does not compress (a clip's worth of random bytes).
void writeFolder(const QString& path)
{
    QRandomGenerator random(11);
    for (int group = 0; group < 10; ++group) {
        const QString sub = QDir(path).filePath(QStringLiteral("part %1").arg(group));
        QDir().mkpath(sub);
        for (int i = 0; i < 100; ++i) {
            QByteArray text;
            const int target = 5000 + int(random.bounded(120000));
            while (text.size() < target) {
                text += wordPool()[int(random.bounded(quint32(wordPool().size())))].toLatin1();
                text += random.bounded(12) == 0 ? '\n' : ' ';
            }
            QFile file(QDir(sub).filePath(QStringLiteral("note %1.txt").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(text);
        }
    }
    QFile clip(QDir(path).filePath(QStringLiteral("clip.mp4")));
    if (clip.open(QIODevice::WriteOnly)) {
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 64; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            clip.write(block);
        }
    }
}

// Words at a pixel size, dark on grey, the way a screenshot shows them.
QStringList writeTextPicture(const QString& path, int pixelSize, quint32 seed)
{
    const QStringList words = sampleWords(160, seed);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    const int width = pixelSize * 48;
    const QFontMetrics metrics(font);
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, words.join(u' '));
    QImage picture(width + 2 * pixelSize, bounds.height() + 2 * pixelSize, QImage::Format_RGB32);
    picture.fill(QColor(0xd4, 0xd4, 0xd4));
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(QRect(pixelSize, pixelSize, width, bounds.height()), Qt::TextWordWrap, words.join(u' '));
    painter.end();
    picture.save(path);
    return words;
}

// ---------------------------------------------------------------- measuring

struct Run {
    double seconds = 0;
    double processor = 0;  // user and system time of the whole process, its children included
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// How a side runs: on which cores, and whether the others are kept busy.
struct Mode {
    QString id;
    QString name;
    QString cores;  // a taskset list; empty for every core
    bool busy = false;
};

Run runCommand(QStringList command, const QProcessEnvironment& environment, const Mode& mode)
{
    if (!mode.cores.isEmpty())
        command = QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), mode.cores} + command;
    QProcess process;
    process.setProcessEnvironment(environment);
    // The child's processor time is added to this process's children's
    // once it is reaped; only one child runs at a time, the busy load apart,
    // which is reaped at the very end.
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer timer;
    timer.start();
    process.start(command.first(), command.mid(1));
    process.waitForFinished(-1);
    Run run;
    run.seconds = timer.nsecsElapsed() / 1e9;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    run.processor = processorSeconds(after) - processorSeconds(before);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A job's own wall and processor time in the Kesp child, run by run.
struct JobTime {
    double seconds = 0;
    double processor = 0;
};

QList<JobTime> jobTimes(const QByteArray& err)
{
    QList<JobTime> times;
    for (const QByteArray& line : err.split('\n')) {
        if (!line.startsWith("JOB "))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4)
            times.append({fields[2].toDouble(), fields[3].toDouble()});
    }
    return times;
}

qint64 kibAfter(const QByteArray& err, const QByteArray& label)
{
    const qsizetype at = err.lastIndexOf(label);
    return at < 0 ? -1 : err.mid(at + label.size()).trimmed().split('\n').first().toLongLong();
}
qint64 peakKib(const QByteArray& err) { return kibAfter(err, "PEAK_KIB "); }
qint64 startKib(const QByteArray& err) { return kibAfter(err, "START_KIB "); }

QStringList madeFiles(const QByteArray& out)
{
    QStringList files;
    for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("MADE "))
            files.append(QFile::decodeName(line.mid(5)));
    }
    return files;
}

QStringList normalWords(const QString& text)
{
    QStringList words;
    for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts))
        words.append(word);
    return words;
}

// The share of the words drawn that the reading has, each counted once.
double wordShare(const QStringList& truth, const QString& read)
{
    QStringList found = normalWords(read);
    int hits = 0;
    for (const QString& word : truth) {
        const qsizetype at = found.indexOf(word);
        if (at >= 0) {
            found.removeAt(at);
            ++hits;
        }
    }
    return truth.isEmpty() ? 0 : double(hits) / truth.size();
}

QString mib(qint64 bytes) { return QString::number(bytes / 1048576.0, 'f', 2) + QStringLiteral(" MB"); }

qint64 treeBytes(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.size();
    qint64 total = 0;
    for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        total += treeBytes(entry.filePath());
    return total;
}

struct Row {
    QString id;
    QString input;
    QString target;                        // where the archive jobs write; cleared before each run
    std::function<QStringList()> peer;     // asked after Kesp's first run
    QProcessEnvironment peerEnvironment = QProcessEnvironment::systemEnvironment();
    QString peerOutput;                    // removed after each peer run
    std::function<QString(const Run&, bool kesp)> describe;  // what a run made, after its first run
};

Row makeRow(const QString& id, const QString& input, const QString& target = {})
{
    Row row;
    row.id = id;
    row.input = input;
    row.target = target;
    return row;
}

void clear(const QString& path)
{
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void afterRun(const Row& row, const Run& run, bool kesp)
{
    if (kesp) {
        for (const QString& file : madeFiles(run.out))
            QFile::remove(file);
    } else {
        clear(row.peerOutput);
    }
    clear(row.target);
}

void beforeRun(const Row& row)
{
    clear(row.target);
    clear(row.peerOutput);
    if (row.id == u"unzip") {
        QDir().mkpath(row.target);
        QDir().mkpath(row.peerOutput);
    }
}

QString imageFacts(const QString& path, qint64 budget = 0)
{
    Platform::VipsRuntime::ensureStarted();
    try {
        const VImage image = VImage::new_from_file(QFile::encodeName(path).constData());
        QString facts = QStringLiteral("%1 x %2, %3").arg(image.width()).arg(image.height()).arg(mib(QFileInfo(path).size()));
        if (budget > 0)
            facts += QStringLiteral(", %1 % of the budget").arg(100.0 * QFileInfo(path).size() / budget, 0, 'f', 1);
        return facts;
    } catch (const vips::VError&) {
        vips_error_clear();
        return QStringLiteral("unreadable");
    }
}

// The load averages over 1, 5 and 15 minutes, as the kernel gives them.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]) : QStringLiteral("?");
}

// Every core but the job's kept busy by stress-ng's processor workers for as
// long as this lives, the way a browser or a build keeps a desktop busy.
// They run at the lowest priority, so other work on the machine keeps its
// share; on the job's own core nothing of theirs runs.
class BusyLoad {
public:
    BusyLoad(const QString& freeCore, QString* error)
    {
        const int cores = QThread::idealThreadCount();
        QStringList others;
        for (int core = 0; core < cores; ++core) {
            if (QString::number(core) != freeCore)
                others.append(QString::number(core));
        }
        const QString stress = QStandardPaths::findExecutable(QStringLiteral("stress-ng"));
        if (stress.isEmpty() || others.isEmpty()) {
            *error = stress.isEmpty() ? QStringLiteral("stress-ng is not installed") : QStringLiteral("no other core");
            return;
        }
        // The workers end with this program, even if it is killed.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_process.start(QStringLiteral("nice"), {QStringLiteral("-n"), QStringLiteral("19"), stress, QStringLiteral("--quiet"),
                                                 QStringLiteral("--cpu"), QString::number(others.size()),
                                                 QStringLiteral("--taskset"), others.join(u',')});
        if (!m_process.waitForStarted())
            *error = QStringLiteral("stress-ng did not start");
    }
    ~BusyLoad()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    QProcess m_process;
};

// One mode's runs of a row.
struct Measured {
    QList<double> kespWall, kespProcessor;    // the Kesp process, start to end
    QList<double> firstWall, firstProcessor;  // its first job
    QList<double> warmWall, warmProcessor;    // the same job again in the same process
    QList<double> peerWall, peerProcessor;    // the peer's process
    QString loadBefore, loadAfter;
};

void report(QTextStream& out, const Row& row, bool skipped, const QString& note, const QList<Mode>& modes,
            const QList<Measured>& measured, qint64 kespPeak, qint64 peerPeak, qint64 kespStart = -1)
{
    out << QStringLiteral("%1\n").arg(row.id);
    if (skipped) {
        out << QStringLiteral("  skipped: %1\n").arg(note);
        out.flush();
        return;
    }
    for (qsizetype m = 0; m < modes.size() && m < measured.size(); ++m) {
        const Measured& times = measured[m];
        if (times.kespWall.isEmpty())
            continue;
        const double peerWall = median(times.peerWall);
        const double peerProcessor = median(times.peerProcessor);
        out << QStringLiteral("  %1 (load %2 before, %3 after; medians of %4)\n")
                   .arg(modes[m].name, times.loadBefore, times.loadAfter)
                   .arg(times.kespWall.size());
        out << QStringLiteral("                  wall s  processor s  wall ratio  processor ratio\n");
        const auto line = [&](const char* what, const QList<double>& wall, const QList<double>& processor) {
            if (wall.isEmpty())
                return;
            const double w = median(wall);
            const double p = median(processor);
            out << QStringLiteral("    %1 %2 %3 %4 %5\n")
                       .arg(QLatin1String(what), -12)
                       .arg(w, 8, 'f', 3)
                       .arg(p, 12, 'f', 3)
                       .arg(peerWall > 0 ? w / peerWall : 0, 11, 'f', 2)
                       .arg(peerProcessor > 0 ? p / peerProcessor : 0, 16, 'f', 2);
        };
        line("kesp process", times.kespWall, times.kespProcessor);
        line("job, first", times.firstWall, times.firstProcessor);
        line("job, warm", times.warmWall, times.warmProcessor);
        out << QStringLiteral("    %1 %2 %3\n")
                   .arg(QLatin1String("peer"), -12)
                   .arg(peerWall, 8, 'f', 3)
                   .arg(peerProcessor, 12, 'f', 3);
    }
    out << QStringLiteral("  peak (%1)\n").arg(modes.isEmpty() || modes.first().cores.isEmpty()
                                                   ? QStringLiteral("on every core")
                                                   : QStringLiteral("on cores %1").arg(modes.first().cores));
    out << QStringLiteral("            kesp %1 MiB  peer %2 MiB  ratio %3\n")
               .arg(kespPeak / 1024.0, 0, 'f', 1)
               .arg(peerPeak / 1024.0, 0, 'f', 1)
               .arg(peerPeak > 0 ? double(kespPeak) / peerPeak : 0, 0, 'f', 2);
    // A notch job runs in the resident program, which holds its libraries
    // already: what the job itself adds is the peak over the process's start.
    if (kespStart > 0 && kespPeak >= kespStart)
        out << QStringLiteral("            (kesp %1 MiB at its start: the job adds %2 MiB, ratio %3)\n")
                   .arg(kespStart / 1024.0, 0, 'f', 1)
                   .arg((kespPeak - kespStart) / 1024.0, 0, 'f', 1)
                   .arg(peerPeak > 0 ? double(kespPeak - kespStart) / peerPeak : 0, 0, 'f', 2);
    out << note;
    out.flush();
}

int drive(const QStringList& arguments)
{
    QTextStream out(stdout);
    QStringList wanted;
    int rounds = 3;
    QString workPath;
    QStringList modeIds{QStringLiteral("all"), QStringLiteral("two")};
    QString core = QStringLiteral("0");
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--rows")
            wanted = arguments[i + 1].split(u',');
        else if (arguments[i] == u"--rounds")
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == u"--work")
            workPath = arguments[i + 1];
        else if (arguments[i] == u"--modes")
            modeIds = arguments[i + 1].split(u',');
        else if (arguments[i] == u"--core")
            core = arguments[i + 1];
    }
    QTemporaryDir scratch;
    if (workPath.isEmpty())
        workPath = scratch.path();
    QDir work(workPath);
    work.mkpath(QStringLiteral("peer"));
    work.mkpath(QStringLiteral("kesp"));
    const bool canPin = !QStandardPaths::findExecutable(QStringLiteral("taskset")).isEmpty();
    QList<Mode> modes;
    for (const QString& id : modeIds) {
        if (id == u"all")
            modes.append({id, QStringLiteral("all cores"), {}, false});
        else if (id == u"two" && canPin)
            modes.append({id, QStringLiteral("2 cores (0,1)"), QStringLiteral("0,1"), false});
        else if (id == u"busy" && canPin)
            modes.append({id, QStringLiteral("1 core (%1), every other core busy").arg(core), core, true});
        else
            out << QStringLiteral("no mode %1%2\n").arg(id, canPin ? QString() : QStringLiteral(": taskset is not installed"));
    }
    const auto want = [&](const QString& id) { return wanted.isEmpty() || wanted.contains(id); };
    const auto tool = [](const QString& name) {
        if (name == u"convert" && QFileInfo::exists(QStringLiteral("/usr/bin/convert")))
            return QStringLiteral("/usr/bin/convert");
        return QStandardPaths::findExecutable(name);
    };

    // The inputs, each made once.
    Platform::VipsRuntime::ensureStarted();
    const QString photo = work.filePath(QStringLiteral("photo.jpg"));
    const QString photoPng = work.filePath(QStringLiteral("photo.png"));
    if (!QFileInfo::exists(photo))
        photoPixels(4000, 3000, 0).jpegsave(QFile::encodeName(photo).constData(), VImage::option()->set("Q", 92));
    if ((want(QStringLiteral("jpg"))) && !QFileInfo::exists(photoPng))
        VImage::new_from_file(QFile::encodeName(photo).constData())
            .pngsave(QFile::encodeName(photoPng).constData(), VImage::option()->set("compression", 6));
    const QString document = work.filePath(QStringLiteral("photos.pdf"));
    if ((want(QStringLiteral("pdf-shrink")) || want(QStringLiteral("pdf-fit"))) && !QFileInfo::exists(document))
        writeDocument(document);
    const QString folder = work.filePath(QStringLiteral("folder"));
    const QString zipped = work.filePath(QStringLiteral("folder.zip"));
    if ((want(QStringLiteral("zip")) || want(QStringLiteral("unzip"))) && !QFileInfo::exists(folder))
        writeFolder(folder);
    if (want(QStringLiteral("unzip")) && !QFileInfo::exists(zipped)) {
        QString error;
        Platform::Archive::zip({{folder, QStringLiteral("folder")}}, zipped, &error);
    }
    QStringList truth16;
    QStringList truth11;
    const QString text16 = work.filePath(QStringLiteral("text16.png"));
    const QString text11 = work.filePath(QStringLiteral("text11.png"));
    if (want(QStringLiteral("text16")) || want(QStringLiteral("text16-rest")))
        truth16 = writeTextPicture(text16, 16, 3);
    if (want(QStringLiteral("text11")) || want(QStringLiteral("text11-rest")))
        truth11 = writeTextPicture(text11, 11, 5);

    const QString peerDir = work.filePath(QStringLiteral("peer"));
    const auto peerFile = [&](const QString& name) { return QDir(peerDir).filePath(name); };
    const auto imageNote = [](const QString& peerOut) {
        return [peerOut](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            return made.isEmpty() ? QStringLiteral("nothing made") : imageFacts(made.first());
        };
    };

    QList<Row> rows;
    {
        Row row = makeRow(QStringLiteral("shrink"), photo);
        row.peerOutput = peerFile(QStringLiteral("shrink.jpg"));
        row.peer = [&, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("vips")), QStringLiteral("thumbnail"), photo,
                               out + QStringLiteral("[Q=75,strip,optimize-coding]"), QStringLiteral("2560")};
        };
        row.describe = imageNote(row.peerOutput);
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("jpg"), photoPng);
        row.peerOutput = peerFile(QStringLiteral("jpg.jpg"));
        row.peer = [&, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("vips")), QStringLiteral("copy"), photoPng,
                               out + QStringLiteral("[Q=88,optimize-coding]")};
        };
        row.describe = imageNote(row.peerOutput);
        rows.append(row);
    }
    auto fitSize = std::make_shared<QString>();
    {
        Row row = makeRow(QStringLiteral("fit"), photo);
        row.peerOutput = peerFile(QStringLiteral("fit.jpg"));
        row.peer = [&, fitSize, out = row.peerOutput] {
            QStringList command{tool(QStringLiteral("convert")), photo};
            if (!fitSize->isEmpty())
                command << QStringLiteral("-resize") << *fitSize + u'!';
            return command << QStringLiteral("-define") << QStringLiteral("jpeg:extent=200000") << out;
        };
        row.describe = [fitSize, peerOut = row.peerOutput](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            if (made.isEmpty() || !QFileInfo::exists(made.first()))
                return QStringLiteral("nothing made");
            // The peer is asked for the same pixel size as Kesp's picture.
            if (kesp) {
                const VImage picture = VImage::new_from_file(QFile::encodeName(made.first()).constData());
                *fitSize = QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height());
            }
            return imageFacts(made.first(), 200000);
        };
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("png"), photo);
        row.peerOutput = peerFile(QStringLiteral("png.png"));
        row.peer = [&, out = row.peerOutput] { return QStringList{tool(QStringLiteral("convert")), photo, out}; };
        row.describe = [peerOut = row.peerOutput](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            return made.isEmpty() ? QStringLiteral("nothing made") : imageFacts(made.first());
        };
        rows.append(row);
    }
    const auto pdfPeer = [&](const QString& out) {
        return [&, out] {
            return QStringList{tool(QStringLiteral("gs")), QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                               QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
                               QStringLiteral("-dPDFSETTINGS=/screen"), QStringLiteral("-sOutputFile=") + out, document};
        };
    };
    const auto fileNote = [](const QString& peerOut) {
        return [peerOut](const Run& run, bool kesp) {
            const QStringList made = kesp ? madeFiles(run.out) : QStringList{peerOut};
            return made.isEmpty() ? QStringLiteral("nothing made") : mib(QFileInfo(made.first()).size());
        };
    };
    for (const QString& id : {QStringLiteral("pdf-shrink"), QStringLiteral("pdf-fit")}) {
        Row row = makeRow(id, document);
        row.peerOutput = peerFile(id + QStringLiteral(".pdf"));
        row.peer = pdfPeer(row.peerOutput);
        row.describe = fileNote(row.peerOutput);
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("zip"), folder, work.filePath(QStringLiteral("kesp/folder.zip")));
        row.peerOutput = peerFile(QStringLiteral("folder.zip"));
        row.peer = [&, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("bsdtar")), QStringLiteral("-a"), QStringLiteral("-cf"), out,
                               QStringLiteral("-C"), work.path(), QStringLiteral("folder")};
        };
        row.describe = fileNote(row.peerOutput);
        rows.append(row);
    }
    {
        Row row = makeRow(QStringLiteral("unzip"), zipped, work.filePath(QStringLiteral("kesp/unzipped")));
        row.peerOutput = peerFile(QStringLiteral("unzipped"));
        row.peer = [&, out = row.peerOutput] {
            return QStringList{tool(QStringLiteral("bsdtar")), QStringLiteral("-xf"), zipped, QStringLiteral("-C"), out};
        };
        row.describe = [target = row.target, peerOut = row.peerOutput](const Run&, bool kesp) {
            return mib(treeBytes(kesp ? target : peerOut)) + QStringLiteral(" unpacked");
        };
        rows.append(row);
    }
    for (const QString& id : {QStringLiteral("text16"), QStringLiteral("text16-rest"), QStringLiteral("text11"),
                              QStringLiteral("text11-rest")}) {
        const int size = id.startsWith(u"text16") ? 16 : 11;
        Row row = makeRow(id, size == 16 ? text16 : text11);
        row.peer = [&, input = row.input] {
            return QStringList{tool(QStringLiteral("tesseract")), input, QStringLiteral("-")};
        };
        row.peerEnvironment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
        const QStringList truth = size == 16 ? truth16 : truth11;
        row.describe = [truth](const Run& run, bool) {
            return QStringLiteral("%1 % of the words").arg(100.0 * wordShare(truth, QString::fromUtf8(run.out)), 0, 'f', 1);
        };
        rows.append(row);
    }

    const QString self = QCoreApplication::applicationFilePath();
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    // GNU time forks from a small process; this program's own wrapper would
    // hand its children the high-water mark of its own libraries.
    const bool gnuTime = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
    const QStringList measuring = gnuTime ? QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                                                        QStringLiteral("\nPEAK_KIB %M")}
                                          : QStringList{self, QStringLiteral("--measure")};
    if (!gnuTime)
        out << "/usr/bin/time is not installed: peaks include this program's own libraries\n";
    for (const Row& row : rows) {
        if (!want(row.id))
            continue;
        QList<Measured> measured(modes.size());
        const auto kesp = [&](int times) {
            return QStringList{self, QStringLiteral("--kesp"), row.id, row.input, row.target, QString::number(times)};
        };

        // First a run of each side under the measuring wrapper: its peak and
        // what it made. It runs on the first mode's cores (the others kept
        // free): a job on one core keeps no thread busy on others, nor their
        // buffers.
        Mode measuredMode;
        if (!modes.isEmpty())
            measuredMode.cores = modes.first().cores;
        beforeRun(row);
        const Run kespMeasured = runCommand(measuring + kesp(1), plain, measuredMode);
        if (kespMeasured.exitCode != 0) {
            report(out, row, true, QStringLiteral("Kesp failed: ") + QString::fromUtf8(kespMeasured.err).trimmed(), modes,
                   measured, 0, 0);
            afterRun(row, kespMeasured, true);
            continue;
        }
        QString note = QStringLiteral("  kesp made: %1\n").arg(row.describe(kespMeasured, true));
        afterRun(row, kespMeasured, true);

        const QStringList peer = row.peer();
        if (peer.first().isEmpty()) {
            report(out, row, true, QStringLiteral("the peer tool is not installed"), modes, measured, 0, 0);
            continue;
        }
        beforeRun(row);
        const Run peerMeasured = runCommand(measuring + peer, row.peerEnvironment, measuredMode);
        if (peerMeasured.exitCode != 0) {
            report(out, row, true, QStringLiteral("the peer failed: ") + QString::fromUtf8(peerMeasured.err).trimmed(),
                   modes, measured, 0, 0);
            afterRun(row, peerMeasured, false);
            continue;
        }
        note += QStringLiteral("  peer made: %1\n").arg(row.describe(peerMeasured, false));
        afterRun(row, peerMeasured, false);

        for (qsizetype m = 0; m < modes.size(); ++m) {
            const Mode& mode = modes[m];
            Measured& times = measured[m];
            QString busyError;
            std::optional<BusyLoad> busy;
            if (mode.busy)
                busy.emplace(mode.cores, &busyError);
            if (!busyError.isEmpty()) {
                note += QStringLiteral("  no run in the mode %1: %2\n").arg(mode.name, busyError);
                continue;
            }
            times.loadBefore = loadAverage();
            for (int round = 0; round < rounds; ++round) {
                // Alternating which side goes first, so neither always meets a warm or a cold cache.
                for (int turn = 0; turn < 2; ++turn) {
                    const bool kespTurn = (turn == 0) == (round % 2 == 0);
                    beforeRun(row);
                    // Kesp's side runs its job twice: first, then warm.
                    const Run run = kespTurn ? runCommand(kesp(2), plain, mode) : runCommand(peer, row.peerEnvironment, mode);
                    if (kespTurn) {
                        times.kespWall.append(run.seconds);
                        times.kespProcessor.append(run.processor);
                        const QList<JobTime> jobs = jobTimes(run.err);
                        if (!jobs.isEmpty()) {
                            times.firstWall.append(jobs.first().seconds);
                            times.firstProcessor.append(jobs.first().processor);
                        }
                        if (jobs.size() > 1) {
                            times.warmWall.append(jobs.last().seconds);
                            times.warmProcessor.append(jobs.last().processor);
                        }
                    } else {
                        times.peerWall.append(run.seconds);
                        times.peerProcessor.append(run.processor);
                    }
                    afterRun(row, run, kespTurn);
                }
            }
            times.loadAfter = loadAverage();
        }
        report(out, row, false, note, modes, measured, peakKib(kespMeasured.err), peakKib(peerMeasured.err),
               startKib(kespMeasured.err));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string_view(argv[1]) == "--measure")
        return measure(argv + 2);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the drawing of the inputs needs fonts; the jobs, the reading of
    // words included, need no more than the core.
    if (argc > 4 && std::string_view(argv[1]) == "--kesp") {
        // The heap as Kesp's own main sets it up.
        Platform::HeapPolicy::setUp();
        QCoreApplication app(argc, argv);
        const QStringList arguments = app.arguments();
        return runKesp(arguments[2], arguments[3], arguments.value(4), std::max(1, arguments.value(5).toInt()));
    }
    QGuiApplication app(argc, argv);
    return drive(app.arguments());
}
