// Runs under an X server (scripts/x11-run): the real kesp program, started
// afresh with a home of its own, and ten drags in a row of files that another
// program promises through direct save (a picture, a PDF, a text in turn),
// each up to the notch and onto the tile of a job for its kind of file. Each
// drag must open the island with its file's jobs, and each drop must have the
// file asked for, written into the program's holding folder, and the tile's
// job run on it. The program is watched from outside, as a person sees it:
// its panel's input region says where the island takes the pointer, the drag
// source hears whether a point takes the drop and what was asked of it, and
// the files say what was made. Where the job's tile lies comes from the
// program's own ranking of the jobs for the promised file. Each step waits
// for the state the next one needs, never for a time.
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/KespProgram.h"
#include "TestSupport/Live/NotchDrag.h"
#include "TestSupport/Live/NotchTiles.h"
#include "TestSupport/Live/OtherProgram.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using TestSupport::waitFor;

// One kind of promised file: what the source proposes, the job whose tile it
// is dropped on, and whether a file in Downloads is what that job made of it.
struct Kind {
    const char* name;       // proposed, with a number before the extension
    const char* extension;
    const char* job;        // "photrel.jpg"
    QString (*make)(const QDir& folder);
    bool (*made)(const QString& path);
};

QString makePicture(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("drawn.png"));
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(236, 232, 226));
    QPainter painter(&image);
    painter.setBrush(QColor(40, 120, 220));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(160, 100), 60, 60);
    painter.end();
    return image.save(path) ? path : QString();
}

QString makePdf(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("written.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    painter.drawText(QRect(200, 200, 4000, 800), QStringLiteral("Minutes of the harbour meeting"));
    writer.newPage();
    painter.drawText(QRect(200, 200, 4000, 800), QStringLiteral("The second page"));
    painter.end();
    return QFileInfo(path).size() > 0 ? path : QString();
}

QString makeText(const QDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("written.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("Buy bread, ropes and a lantern.\n");
    return path;
}

bool fileStartsWith(const QString& path, const QByteArray& start)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(start.size()) == start;
}

const Kind kKinds[] = {
    {"Harbour", "png", "photrel.jpg", &makePicture,
     [](const QString& path) { return QImageReader(path).format() == "jpeg"; }},
    {"Minutes", "pdf", "leafrin.shrink", &makePdf, [](const QString& path) { return fileStartsWith(path, "%PDF"); }},
    {"Errands", "txt", "holdra.zip", &makeText, [](const QString& path) { return fileStartsWith(path, "PK"); }},
};

// The line the source printed after the prefix, or nothing.
std::optional<QByteArray> lineAfter(const QByteArray& output, const QByteArray& prefix)
{
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return std::nullopt;
}

class PromisedDragsLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(inputs.isValid());
        ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
        program = std::make_unique<TestSupport::KespProgram>(QStringLiteral(KESP_PROGRAM), home.path());
        ASSERT_TRUE(program->start()) << "kesp did not start";
        ASSERT_TRUE(program->waitUntilWelcomed())
            << "kesp never showed its welcome window: " << program->output().toStdString();
    }

    void TearDown() override
    {
        source.stop();
        program.reset();
        windowManager.stop();
    }

    // One promised drag from the source up to the notch and onto the first
    // tile; the reason it went wrong, or empty when everything came.
    QString dragOnce(int number, const Kind& kind)
    {
        const QString file = kind.make(QDir(inputs.path()));
        if (file.isEmpty())
            return QStringLiteral("the test could not make its file");
        const QByteArray base = QByteArray(kind.name) + ' ' + QByteArray::number(number);
        const QByteArray name = base + '.' + kind.extension;
        // Where the job's tile lies comes from the program's own ranking of
        // the jobs for the promised file, which it knows by a stand-in name.
        const QList<QUrl> standIn{QUrl::fromLocalFile(QStringLiteral("/promised/promised-1.") +
                                                      QString::fromLatin1(kind.extension))};
        const std::optional<QPoint> tileInPanel = TestSupport::notchTileOf(QString::fromLatin1(kind.job), standIn);
        if (!tileInPanel)
            return QStringLiteral("the island has no tile for ") + QString::fromLatin1(kind.job);
        if (!source.startDirectSaveSource(name, QStringLiteral("S"), file))
            return QStringLiteral("the source did not start");
        if (const QString failure = TestSupport::dropOnNotchTile(*program, source, pointer, *tileInPanel);
            !failure.isEmpty())
            return failure + QStringLiteral("; the source said: ") + said();

        // The drop: the source is asked for its file, writes it, and hears the drop is done.
        if (!waitFor([&] { return source.output().contains("finished") || source.output().contains("cancelled"); },
                     30000))
            return QStringLiteral("the source never heard the drop was over");
        const std::optional<QByteArray> asked = lineAfter(source.output(), "asked ");
        if (!asked)
            return QStringLiteral("the drop was refused without asking for the file; the source said: ") + said();
        if (!source.output().contains("finished 1"))
            return QStringLiteral("the source was told the drop was not taken");
        const QString written = QUrl::fromEncoded(*asked).toLocalFile();
        // A fresh folder of its own inside the program's holding folder.
        const QString holding = QFileInfo(QFileInfo(written).path()).path();
        if (QFileInfo(holding).fileName() != u"ChipHolding" || !holding.startsWith(home.path() + u'/'))
            return QStringLiteral("the file was asked for outside the holding folder: ") + written;
        if (QFileInfo(written).fileName() != QString::fromUtf8(name))
            return QStringLiteral("the file was asked for under another name: ") + written;

        // The tile's job made its file of this kind in Downloads.
        const auto made = [&] {
            const QFileInfoList files = QDir(program->downloads()).entryInfoList(QDir::Files);
            return std::any_of(files.begin(), files.end(), [&](const QFileInfo& each) {
                return each.fileName().startsWith(QString::fromUtf8(base)) && kind.made(each.filePath());
            });
        };
        if (!waitFor(made))
            return QStringLiteral("%1 made nothing of the file in Downloads (%2)")
                .arg(QString::fromLatin1(kind.job), QDir(program->downloads()).entryList(QDir::Files).join(u", "));
        return {};
    }

    // What the source told of the drag, without its answers to the test's markers.
    QString said()
    {
        QStringList lines;
        for (const QByteArray& line : source.output().split('\n'))
            if (!line.isEmpty() && !line.startsWith("handled "))
                lines << QString::fromUtf8(line);
        return lines.join(QStringLiteral("; "));
    }

    // The island is done with the drag: it shows its result (the done face,
    // far smaller than the open island) or has folded away, so the next drag
    // starts a catch of its own.
    bool settled()
    {
        return waitFor([&] { return TestSupport::islandSettled(*program); });
    }

    QTemporaryDir home;
    QTemporaryDir inputs;
    TestSupport::WindowManager windowManager;
    TestSupport::OtherProgram source;
    TestSupport::XTestInput pointer;
    std::unique_ptr<TestSupport::KespProgram> program;
};

} // namespace

TEST_F(PromisedDragsLive, TenPromisedDragsInARowFromAFreshStartEachOpenTheIslandAndEachDropReceivesTheFile)
{
    constexpr int kDrags = 10;
    QStringList failures;
    for (int number = 1; number <= kDrags; ++number) {
        const Kind& kind = kKinds[(number - 1) % std::size(kKinds)];
        QString failure = dragOnce(number, kind);
        if (!settled() && failure.isEmpty())
            failure = QStringLiteral("the island never showed the result");
        if (!failure.isEmpty())
            failures << QStringLiteral("drag %1 (%2): %3").arg(number).arg(QString::fromLatin1(kind.extension), failure);
        source.stop();
        ASSERT_TRUE(program->running()) << "kesp ended: " << program->output().toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << kDrags << " drags went wrong:\n"
                                    << failures.join(u'\n').toStdString() << "\nkesp said:\n"
                                    << program->output().toStdString();
}
