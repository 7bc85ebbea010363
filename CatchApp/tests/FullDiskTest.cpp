// Every job that writes, and every window's export, on a disk with no room
// left: each says so in the one plain sentence and leaves nothing on the
// disk but what was there before. Each runs in a child of its own, with a
// small memory disk only that child sees.
#include "CatchApp/Registry/Rack.h"
#include "Loopra/SelfTest/MovieSpec.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Platform/Archive/Archive.h"
#include "TestSupport/OwnMounts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFull = QStringLiteral("There isn't enough space on the disk for that.");
const int kLittleRoom = 16 << 10;

// Jobs that write nothing of their own: a rename within the disk, the bin,
// the clipboard. Every other job a tool offers for the files below is run.
const QStringList kWritesNothing = {
    QStringLiteral("holdra/path"),        QStringLiteral("holdra/move-desktop"), QStringLiteral("holdra/move-documents"),
    QStringLiteral("holdra/move-downloads"), QStringLiteral("holdra/trash"),     QStringLiteral("lexmond/read"),
    QStringLiteral("leafrin/words"),
};

// A picture with something to cut out: a disc on a plain ground, grainy
// enough that no encoding makes it tiny.
QImage drawnPicture()
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(235, 235, 228));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 40, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(160, 120), 70, 70);
    painter.end();
    QRandomGenerator noise(7);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int d = int(noise.bounded(9)) - 4;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
        }
    }
    return picture;
}

// A picture of pure noise, which no encoder can make much smaller.
QImage noise(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y)
        random.fillRange(reinterpret_cast<quint32*>(picture.scanLine(y)), width);
    return picture;
}

bool writePdf(const QString& path, const QImage& picture)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawImage(QRectF(40, 40, 480, 360), picture);
        painter.drawText(QPointF(40, 460), QStringLiteral("Page %1 of the report").arg(page + 1));
    }
    return painter.end();
}

// One run on the full disk: a job of a tool, or a window's export.
struct Row {
    QString name;
    QStringList arguments;  // for the runner; "@/" stands for the disk
    int room = 0;           // bytes left free on the disk
};

// Every file the disk holds, below it.
QStringList listing(const QString& root)
{
    QStringList names;
    QDirIterator walk(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        names << QDir(root).relativeFilePath(walk.next());
    names.sort();
    return names;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        seed = QDir(work.path()).filePath(QStringLiteral("seed"));
        for (const char* folder : {"home/Desktop", "home/Documents", "home/Downloads", "Holiday"})
            ASSERT_TRUE(QDir().mkpath(QDir(seed).filePath(QString::fromLatin1(folder))));
        const QImage picture = drawnPicture();
        ASSERT_TRUE(picture.save(at(QStringLiteral("Disc.png"))));
        ASSERT_GT(QFileInfo(at(QStringLiteral("Disc.png"))).size(), 2 * kLittleRoom);
        ASSERT_TRUE(picture.save(at(QStringLiteral("Holiday/Beach.png"))));
        // Over every size the workbench fits PDFs to, so those jobs write too.
        ASSERT_TRUE(writePdf(at(QStringLiteral("Report.pdf")), noise(2600, 2000)));
        ASSERT_GT(QFileInfo(at(QStringLiteral("Report.pdf"))).size(), 5 << 20);
        ASSERT_TRUE(writePdf(at(QStringLiteral("Minutes.pdf")), picture));
        Loopra::SelfTest::MovieSpec movie;
        movie.width = 160;
        movie.height = 120;
        movie.duration = 2;
        movie.fps = 15;
        movie.speckle = 8;
        movie.sound = true;
        const auto failure = Loopra::SelfTest::makeMovie(movie, at(QStringLiteral("Clip.mov")));
        ASSERT_FALSE(failure.has_value()) << failure->message().toStdString();
        QString why;
        ASSERT_TRUE(Platform::Archive::zip({{at(QStringLiteral("Holiday")), QStringLiteral("Holiday")}},
                                           at(QStringLiteral("Notes.zip")), &why))
            << why.toStdString();
        before = listing(seed);
    }

    QString at(const QString& name) const { return QDir(seed).filePath(name); }

    // The job rows: every job each tool offers for each set of files, but
    // those that write nothing of their own.
    QList<Row> jobRows(const QList<QStringList>& sets) const
    {
        QList<Row> rows;
        for (const QStringList& set : sets) {
            QList<QUrl> files;
            QStringList onDisk;
            for (const QString& name : set) {
                files << QUrl::fromLocalFile(at(name));
                onDisk << QStringLiteral("@/") + name;
            }
            for (const ToolKit::ToolType& type : CatchApp::Rack::tools()) {
                const QString tool = type.info().id;
                for (const ToolKit::FileJob& job : type.fileJobs(files)) {
                    if (job.opens || kWritesNothing.contains(tool + u'/' + job.id))
                        continue;
                    const QString name = tool + u'/' + job.id + QStringLiteral(" on ") + set.join(QStringLiteral(", "));
                    const QStringList arguments = QStringList{QStringLiteral("job"), tool, job.id} + onDisk;
                    rows.append({name, arguments});
                    // A copy also meets a disk that takes part of it and then
                    // no more: the write that stops short must say why.
                    if (tool == u"holdra" && job.id.startsWith(QStringLiteral("copy-")))
                        rows.append({name + QStringLiteral(", a little room left"), arguments, kLittleRoom});
                }
            }
        }
        return rows;
    }

    // Runs the row in a child of its own: mounts the disk, puts the files on
    // it, fills what is left, runs the row with its home on the disk and
    // everything else of the program's off it, and lists the disk afterwards
    // (the mount goes with the child). What the row printed comes before a
    // line "--", the listing after it.
    TestSupport::ChildSaid runRow(const Row& row)
    {
        const QString script = QStringLiteral(
            "disk=\"$1\"; seed=\"$2\"; elsewhere=\"$3\"; shift 3\n"
            "mount -t tmpfs -o size=24m,mode=0700 tmpfs \"$disk\" || exit 90\n"
            "cp -a \"$seed\"/. \"$disk\"/ || exit 91\n"
            "room=\"$1\"; runner=\"$2\"; shift 2\n"
            "cat /dev/zero > \"$disk/.filler\" 2>/dev/null\n"
            "[ \"$room\" -eq 0 ] || truncate -s -\"$room\" \"$disk/.filler\" || exit 92\n"
            "for a in \"$@\"; do case \"$a\" in @/*) a=\"$disk/${a#@/}\";; esac; set -- \"$@\" \"$a\"; shift; done\n"
            "HOME=\"$disk/home\" \"$runner\" \"$@\"; status=$?\n"
            "rm \"$disk/.filler\"; echo '--'\n"
            "cd \"$disk\" && find . -mindepth 1 | sed 's|^\\./||' | sort\n"
            "exit $status\n");
        const QString elsewhere = QDir(work.path()).filePath(QStringLiteral("elsewhere"));
        QDir(elsewhere).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(elsewhere));
        EXPECT_TRUE(QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString disk = QDir(work.path()).filePath(QStringLiteral("disk"));
        EXPECT_TRUE(QDir().mkpath(disk));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                 "XDG_CACHE_HOME", "TMPDIR"})
            environment.insert(QString::fromLatin1(name), elsewhere);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("KESP_CLIPBOARD"), QStringLiteral("memory"));
        return TestSupport::runWithOwnMounts(
            script,
            QStringList{disk, seed, elsewhere, QString::number(row.room), QStringLiteral(KESP_FULL_DISK_RUN)}
                + row.arguments,
            environment);
    }

    // What the row printed, before the disk's listing.
    static QString toldBy(const TestSupport::ChildSaid& said)
    {
        return said.out.section(QStringLiteral("--\n"), 0, 0).trimmed();
    }

    // Runs each row in a child of its own on a full disk: it says the disk
    // is full, exits 1 and leaves the disk as it found it.
    void runOnFullDisk(const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name.toStdString());
            const TestSupport::ChildSaid said = runRow(row);
            ASSERT_TRUE(said.started) << said.problem.toStdString();
            ASSERT_NE(said.status, 90) << "this system cannot mount a small disk for the test: " << said.err.toStdString();
            const QString told = toldBy(said);
            EXPECT_EQ(said.status, 1) << told.toStdString() << said.err.toStdString();
            EXPECT_TRUE(told.endsWith(kFull)) << told.toStdString();
            const QStringList after = said.out.section(QStringLiteral("--\n"), 1).split(u'\n', Qt::SkipEmptyParts);
            EXPECT_EQ(after, before);
        }
    }

    QTemporaryDir work;
    QString seed;
    QStringList before;
};

// The sets of files the jobs are offered for, in two halves that run as
// tests (and CTest entries) of their own.
const QList<QStringList> kPicturesAndDocuments = {{QStringLiteral("Disc.png")},
                                                  {QStringLiteral("Report.pdf")},
                                                  {QStringLiteral("Report.pdf"), QStringLiteral("Minutes.pdf")}};
const QList<QStringList> kVideosArchivesAndFolders = {{QStringLiteral("Clip.mov")},
                                                      {QStringLiteral("Notes.zip")},
                                                      {QStringLiteral("Holiday")}};

} // namespace

TEST_F(FullDisk, TheToolsOfferTheirJobsForTheFiles)
{
    EXPECT_GE(jobRows(kPicturesAndDocuments).size() + jobRows(kVideosArchivesAndFolders).size(), 17);
}

TEST_F(FullDisk, EveryWriterOfPicturesAndDocumentsSaysTheDiskIsFullAndLeavesNothing)
{
    QList<Row> rows = jobRows(kPicturesAndDocuments);
    rows.append({QStringLiteral("the annotation editor's export"),
                 {QStringLiteral("export"), QStringLiteral("inkwen"), QStringLiteral("@/Disc.png"),
                  QStringLiteral("@/Disc marked.png")}});
    ASSERT_FALSE(rows.isEmpty());
    runOnFullDisk(rows);
}

TEST_F(FullDisk, EveryWriterOfVideosArchivesAndFoldersSaysTheDiskIsFullAndLeavesNothing)
{
    QList<Row> rows = jobRows(kVideosArchivesAndFolders);
    rows.append({QStringLiteral("the video window's GIF"),
                 {QStringLiteral("export"), QStringLiteral("loopra-gif"), QStringLiteral("@/Clip.mov"),
                  QStringLiteral("@/Clip.gif")}});
    rows.append({QStringLiteral("the video window's MP4"),
                 {QStringLiteral("export"), QStringLiteral("loopra-mp4"), QStringLiteral("@/Clip.mov"),
                  QStringLiteral("@/Clip.mp4")}});
    ASSERT_FALSE(rows.isEmpty());
    runOnFullDisk(rows);
}

// A picture dropped on the shelf and kept on a disk with little room left,
// at every room from none to enough, a page at a time: whatever the shelf
// could not write (the picture, its list, its thumbnail), it says why in
// the disk's own words. With room for the picture and none for the list,
// the list's failure once gave only the C library's terse words.
TEST_F(FullDisk, KeepingADroppedPictureOnTheShelfSaysTheDisksReasonWhateverRoomIsLeft)
{
    const int page = 4096;
    const qint64 picture = QFileInfo(at(QStringLiteral("Disc.png"))).size();
    bool refused = false;
    bool keptWithoutItsList = false;
    for (qint64 room = 0; room <= picture + 3 * page; room += page) {
        const Row row{QStringLiteral("kept with %1 bytes left").arg(room),
                      {QStringLiteral("keep"), QStringLiteral("@/Shelf"), QStringLiteral("@/Disc.png")},
                      int(room)};
        SCOPED_TRACE(row.name.toStdString());
        const TestSupport::ChildSaid said = runRow(row);
        ASSERT_TRUE(said.started) << said.problem.toStdString();
        ASSERT_NE(said.status, 90) << "this system cannot mount a small disk for the test: " << said.err.toStdString();
        ASSERT_TRUE(said.status == 0 || said.status == 1) << toldBy(said).toStdString() << said.err.toStdString();
        QStringList lines = toldBy(said).split(u'\n', Qt::SkipEmptyParts);
        if (said.status == 0) {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.takeLast(), QStringLiteral("done"));
        } else {
            EXPECT_FALSE(lines.isEmpty()) << "the picture was refused without a word";
            refused = true;
        }
        for (const QString& line : std::as_const(lines)) {
            EXPECT_TRUE(line.endsWith(kFull)) << line.toStdString();
            keptWithoutItsList = keptWithoutItsList || (said.status == 0 && line.contains(QStringLiteral("its list")));
        }
    }
    EXPECT_TRUE(refused) << "no room was too little for the picture";
    EXPECT_TRUE(keptWithoutItsList) << "no room held the picture but not the shelf's list";
}
