#include "Catch/Engine/CatchFacts.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchLook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Catch;
using Kind = CatchFacts::Kind;

namespace {

class CatchFactsTest : public ::testing::Test {
protected:
    // A file of the given size in the test's folder (sparse, so big ones cost nothing).
    QUrl file(const QString& name, qint64 bytes = 0)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(bytes));
        return QUrl::fromLocalFile(f.fileName());
    }
    QUrl folder(const QString& name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        return QUrl::fromLocalFile(dir.filePath(name));
    }
    static QUrl path(const QString& p) { return QUrl::fromLocalFile(p); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CatchFactsTest, NoFilesHaveNoFacts)
{
    EXPECT_EQ(CatchFacts(QList<QUrl>{}), CatchFacts(0, 0, {}, {}, false));
}

TEST_F(CatchFactsTest, KindsAreToldInTheirFixedOrder)
{
    struct Case {
        QString path;
        Kind kind;
    };
    const QList<Case> cases{
        {"/tmp/a.HEIC", Kind::image},       {"/tmp/a.jpg", Kind::image},     {"/tmp/a.webp", Kind::image},
        {"/tmp/a.pdf", Kind::pdf},          {"/tmp/a.mov", Kind::movie},     {"/tmp/a.mp4", Kind::movie},
        {"/tmp/a.m4a", Kind::audio},        {"/tmp/a.mp3", Kind::audio},     {"/tmp/a.zip", Kind::archive},
        {"/tmp/a.tar", Kind::archive},      {"/tmp/a.tar.gz", Kind::archive}, {"/tmp/a.tgz", Kind::archive},
        {"/tmp/a.TGZ", Kind::archive},      {"/tmp/a.txt", Kind::other},     {"/tmp/README", Kind::other},
        {"/tmp/a.nosuchtype", Kind::other}, {"/tmp/Photos.jpg/", Kind::folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CatchFacts::kind(path(c.path)), c.kind);
    }
}

TEST_F(CatchFactsTest, AFolderIsAFolderWhateverItsName)
{
    const QUrl named = folder("Holiday.jpg");
    EXPECT_EQ(CatchFacts::kind(named), Kind::folder);
    const CatchFacts facts(QList<QUrl>{named});
    EXPECT_EQ(facts.kinds, QSet<Kind>{Kind::folder});
    EXPECT_EQ(facts.extensions, QSet<QString>{"jpg"});
}

TEST_F(CatchFactsTest, ScreenshotsAreToldByHowTheirNameBegins)
{
    struct Case {
        QString path;
        bool screenshot;
    };
    const QList<Case> cases{
        {"/tmp/Screenshot 2026-11-12 at 10.00.00.png", true},
        {"/tmp/Screen Shot 2020-01-01 at 09.00.00.png", true},
        {"/tmp/CleanShot 2026-03-01.png", true},
        {"/tmp/GLINT capture.jpg", true},
        {"/tmp/screenshot.heic", true},
        {"/tmp/IMG_2041.jpg", false},
        {"/tmp/My screenshot.png", false},
        {"/tmp/Screenshot notes.txt", false},
        {"/tmp/Screenshot", false},
        {"/tmp/Screenshot.png/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(CatchFacts::isScreenshot(path(c.path)), c.screenshot);
    }
}

TEST_F(CatchFactsTest, FactsOfFilesOnDisk)
{
    const QUrl shot = file("Screenshot 1.png", 1'000);
    const QUrl shot2 = file("screen shot 2.PNG", 5'000);
    const QUrl photo = file("IMG_2041.HEIC", 3'000'000);
    const QUrl notes = file("notes", 10);

    const CatchFacts shots(QList<QUrl>{shot, shot2});
    EXPECT_EQ(shots, CatchFacts(2, 5'000, {"png"}, {Kind::image}, true));

    const CatchFacts mixed(QList<QUrl>{shot, photo});
    EXPECT_EQ(mixed, CatchFacts(2, 3'000'000, {"png", "heic"}, {Kind::image}, false));

    const CatchFacts withNotes(QList<QUrl>{notes, photo});
    EXPECT_EQ(withNotes.extensions, (QSet<QString>{"", "heic"}));
    EXPECT_EQ(withNotes.kinds, (QSet<Kind>{Kind::other, Kind::image}));
}

TEST_F(CatchFactsTest, UnreadableFilesCountNothingButKeepTheKindOfTheirName)
{
    const CatchFacts facts(QList<QUrl>{path(dir.filePath("gone.mov")), path(dir.filePath("gone.pdf"))});
    EXPECT_EQ(facts, CatchFacts(2, 0, {"mov", "pdf"}, {Kind::movie, Kind::pdf}, false));
}

TEST_F(CatchFactsTest, AFolderCountsItsOwnSizeNotItsContents)
{
    const QUrl box = folder("box");
    QFile inner(QDir(box.toLocalFile()).filePath("big.bin"));
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    ASSERT_TRUE(inner.resize(50'000'000));
    inner.close();
    const CatchFacts facts(QList<QUrl>{box});
    EXPECT_LT(facts.biggest, 50'000'000);
    EXPECT_EQ(facts.biggest, QFileInfo(box.toLocalFile()).size());
}

TEST_F(CatchFactsTest, AFolderUrlWithItsSlashIsAFolderToo)
{
    const QUrl box = folder("box");
    const QUrl withSlash = QUrl::fromLocalFile(box.toLocalFile() + "/");
    const CatchFacts facts(QList<QUrl>{withSlash});
    EXPECT_EQ(facts.kinds, QSet<Kind>{Kind::folder});
    EXPECT_EQ(facts.extensions, QSet<QString>{""});
}

TEST_F(CatchFactsTest, FactsAgreeWithTheKindOfEachFile)
{
    QList<QUrl> files{file("a.jpg"), file("b.pdf"), file("c.mov"), file("d.zip"), folder("e"), file("f.txt"),
                      file("g.m4a")};
    QSet<Kind> each;
    for (const QUrl& url : files)
        each.insert(CatchFacts::kind(url));
    EXPECT_EQ(CatchFacts(files).kinds, each);
    EXPECT_EQ(each.size(), 7);
}

TEST(CatchValuesTest, KindsReadAndWriteTheirRawValues)
{
    for (Kind kind : {Kind::image, Kind::pdf, Kind::movie, Kind::audio, Kind::archive, Kind::folder, Kind::other})
        EXPECT_EQ(CatchFacts::kindFromRawValue(CatchFacts::rawValue(kind)), kind);
    EXPECT_EQ(CatchFacts::rawValue(Kind::movie), "movie");
    EXPECT_FALSE(CatchFacts::kindFromRawValue("video").has_value());
}

TEST(CatchValuesTest, AJobsIdIsItsToolAndItsOwnIdAndItsPlaceCounts)
{
    const ToolKit::FileJob shrink("shrink", "Shrink it", "a", false, {}, {}, false);
    const CatchJob a("photrel", shrink, 0);
    const CatchJob b("photrel", shrink, 3);
    EXPECT_EQ(a.id(), "photrel.shrink");
    EXPECT_EQ(b.id(), "photrel.shrink");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, CatchJob("photrel", shrink, 0));
    EXPECT_EQ(CatchJob("leafrin", ToolKit::FileJob("v1.2", "x", "a", false, {}, {}, false), 0).id(), "leafrin.v1.2");
}

TEST(CatchValuesTest, LooksListTheirCasesWithNames)
{
    EXPECT_EQ(CatchLooks::allCases(), (QList<CatchLook>{CatchLook::chip, CatchLook::quiet}));
    EXPECT_EQ(CatchLooks::name(CatchLook::chip), "A Chip");
    EXPECT_EQ(CatchLooks::name(CatchLook::quiet), "Quiet bubble");
    EXPECT_EQ(CatchLooks::id(CatchLook::quiet), "quiet");
    EXPECT_EQ(CatchLooks::fromRawValue("chip"), CatchLook::chip);
    EXPECT_FALSE(CatchLooks::fromRawValue("loud").has_value());
}
