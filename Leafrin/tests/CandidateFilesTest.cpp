// Where the documents a shrink or a fit tries are written: beside the
// result, hidden and noted as partial files, never in the temporary folder.
// A full or read-only temporary folder changes nothing of what the jobs
// write, a full disk where they write fails them with its reason, and a
// job killed half-way leaves nothing once the program starts again.
#include "PdfTestSupport.h"

#include "Leafrin/LeafrinTool.h"
#include "Platform/Files/PartialFile.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/OwnMounts.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QRandomGenerator>

#include <csignal>

using namespace Leafrin;

namespace {

// Three pages of photos at high quality: a shrink and every fit have work.
QByteArray photos() { return SampleDocuments::photoPdf(3, QSize(1600, 1200), 95); }

// Two pages of photos and, on the first, a stream of random bytes that no
// preset makes smaller: every document the jobs try holds well over 1 MB.
QByteArray photosAndNoise()
{
    auto document = Platform::PdfDocument::open(SampleDocuments::photoPdf(2, QSize(1600, 1200), 95));
    QByteArray noise(1'500'000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    auto page = document.pages().front().getObjectHandle();
    page.replaceKey("/KespNoise", QPDFObjectHandle::newStream(&document.qpdf(), noise.toStdString()));
    return document.bytes();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A job's result as the child tells it: summary, detail, then the files.
struct Told {
    int status = -1;
    QStringList lines;
    QString error;
    QStringList left;  // what the mounted folder holds afterwards
};

// Mounts a small memory disk of the child's own at `disk` and runs the job
// child there, as `kind` says:
//   full, read-only  the disk is the temporary folder: filled to the last
//                    byte, or mounted read-only; the PDF is elsewhere
//   output-full      the PDF lies on the disk, which is then filled
const QString kMountAndRun = QStringLiteral(
    "disk=\"$1\"; kind=\"$2\"; child=\"$3\"; job=\"$4\"; pdf=\"$5\"\n"
    "options=size=4m,mode=0777; [ \"$kind\" = read-only ] && options=ro,$options\n"
    "mount -t tmpfs -o \"$options\" tmpfs \"$disk\" || exit 90\n"
    "case \"$kind\" in\n"
    "  full) cat /dev/zero > \"$disk/filler\" 2>/dev/null; export TMPDIR=\"$disk\" ;;\n"
    "  read-only) export TMPDIR=\"$disk\" ;;\n"
    "  output-full) cp \"$pdf\" \"$disk/\" || exit 91; pdf=\"$disk/$(basename \"$pdf\")\";\n"
    "               cat /dev/zero > \"$disk/filler\" 2>/dev/null ;;\n"
    "esac\n"
    "\"$child\" \"$job\" \"$pdf\"; status=$?\n"
    "echo '--'\n"
    "ls -A \"$disk\"\n"
    "exit $status\n");

Told runOnOwnDisk(const QString& kind, const QString& job, const QString& pdf, const QString& disk)
{
    // The program's private folder goes in a runtime folder of its own, not
    // in the temporary folder.
    QTemporaryDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    const TestSupport::ChildSaid said = TestSupport::runWithOwnMounts(
        kMountAndRun, {disk, kind, QStringLiteral(KESP_LEAFRIN_JOB_CHILD), job, pdf}, environment);
    Told told;
    if (!said.started || said.status == 90)
        return told;
    told.status = said.status;
    told.lines = said.out.section(QStringLiteral("--\n"), 0, 0).split(u'\n', Qt::SkipEmptyParts);
    told.left = said.out.section(QStringLiteral("--\n"), 1).split(u'\n', Qt::SkipEmptyParts);
    told.error = said.err.trimmed();
    return told;
}

} // namespace

class CandidateFiles : public PdfTest {};

TEST_F(CandidateFiles, AFullOrReadOnlyTemporaryFolderChangesNothingOfWhatShrinkAndFitWrite)
{
    const QUrl file = save(QStringLiteral("Holiday.pdf"), photos());
    ASSERT_GT(QFileInfo(file.toLocalFile()).size(), 1'000'000);
    const QString disk = dir().filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    for (const QString& job : {QStringLiteral("shrink"), QStringLiteral("fit-1mb")}) {
        SCOPED_TRACE(job.toStdString());
        // What the job writes with room to spare.
        const ToolKit::FileJobResult roomy = LeafrinTool::runFileJob(job, {file});
        ASSERT_EQ(roomy.files.size(), 1);
        const QString output = roomy.files.first().toLocalFile();
        const QByteArray expected = read(roomy.files.first());
        ASSERT_TRUE(QFile::remove(output));

        for (const QString& kind : {QStringLiteral("full"), QStringLiteral("read-only")}) {
            SCOPED_TRACE(kind.toStdString());
            const Told told = runOnOwnDisk(kind, job, file.toLocalFile(), disk);
            ASSERT_NE(told.status, -1) << "this system cannot mount a small disk for the test";
            EXPECT_EQ(told.status, 0) << told.error.toStdString();
            EXPECT_EQ(told.lines, (QStringList{roomy.summary, roomy.detail, output}));
            const QByteArray written = read(QUrl::fromLocalFile(output));
            EXPECT_EQ(written.size(), expected.size());
            EXPECT_TRUE(pictureStreams(written) == pictureStreams(expected)) << "not the same pictures";
            // Nothing was left in the temporary folder, nor beside the PDF.
            EXPECT_EQ(told.left, kind == u"full" ? QStringList{"filler"} : QStringList{});
            QFile::remove(output);
            EXPECT_EQ(entries(), (QStringList{"Holiday.pdf", "disk"}));
        }
    }
}

TEST_F(CandidateFiles, AFullDiskWhereTheResultGoesFailsTheJobWithItsReasonAndLeavesNothing)
{
    const QUrl file = save(QStringLiteral("Holiday.pdf"), photos());
    const QString disk = dir().filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    for (const QString& job : {QStringLiteral("shrink"), QStringLiteral("fit-1mb"), QStringLiteral("fit-2mb")}) {
        SCOPED_TRACE(job.toStdString());
        const Told told = runOnOwnDisk(QStringLiteral("output-full"), job, file.toLocalFile(), disk);
        ASSERT_NE(told.status, -1) << "this system cannot mount a small disk for the test";
        EXPECT_EQ(told.status, 1) << told.lines.join(u'\n').toStdString();
        EXPECT_TRUE(told.error.endsWith(QStringLiteral("could not be written. There isn't enough space on the disk "
                                                       "for that.")))
            << told.error.toStdString();
        EXPECT_EQ(told.left, (QStringList{"Holiday.pdf", "filler"}));
    }
}

// The child is killed with SIGKILL the moment a file it writes grows past
// a size that only what it writes beside the PDF reaches: for a shrink or a
// fit 1 MB, which only the document it tries grows to (the pictures it sets
// aside hold far less); for pages to pictures 100 kB, which the first page's
// picture passes in the hidden folder they gather in. Once the program
// starts again (its sweep of partial files), nothing of the user's pages is
// left anywhere.
struct KilledJob {
    const char* name;
    const char* job;
    rlim_t limit;
};

void PrintTo(const KilledJob& job, std::ostream* out) { *out << job.name; }

class CandidateFilesKilled : public ::testing::TestWithParam<KilledJob> {};

TEST_P(CandidateFilesKilled, WhileWritingLeavesNothingOnceTheProgramStartsAgain)
{
    const QString job = QString::fromLatin1(GetParam().job);
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("Holiday.pdf"));
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    // The program's private folder goes in a runtime folder of its own, not
    // in the temporary folder.
    const QString runtime = folder.filePath(QStringLiteral("run"));
    if (!folder.inherited()) {
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(photosAndNoise());
        out.close();
        ASSERT_GT(QFileInfo(pdf).size(), 2'000'000);
        ASSERT_TRUE(QDir().mkpath(temporary));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    const QByteArray previous = qgetenv("TMPDIR");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", temporary.toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            struct sigaction killed {};
            killed.sa_handler = [](int) { ::raise(SIGKILL); };
            ::sigaction(SIGXFSZ, &killed, nullptr);
            LeafrinTool::runFileJob(job, {QUrl::fromLocalFile(pdf)});
            return std::string("finished");
        },
        {GetParam().limit, true});
    for (const auto& [name, value] : {std::pair{"TMPDIR", previous}, std::pair{"XDG_RUNTIME_DIR", previousRuntime}}) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    EXPECT_EQ(outcome.signal, SIGKILL) << outcome.answer;
    EXPECT_EQ(entriesOf(temporary), QStringList{});
    // The document it was writing was beside the PDF, and the sweep takes it.
    const QStringList swept = Platform::PartialFile::sweep();
    ASSERT_EQ(swept.size(), 1);
    EXPECT_EQ(QFileInfo(swept.first()).path(), folder.path());
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{"Holiday.pdf", "run", "tmp"}));
}

INSTANTIATE_TEST_SUITE_P(Jobs, CandidateFilesKilled,
                         ::testing::Values(KilledJob{"Shrink", "shrink", 1'000'000}, KilledJob{"Fit", "fit-1mb", 1'000'000},
                                           KilledJob{"PagesToPictures", "pictures", 100'000}),
                         [](const ::testing::TestParamInfo<KilledJob>& info) { return std::string(info.param.name); });
