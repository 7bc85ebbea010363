#include "Loopra/LoopraTool.h"

#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Loopra::LoopraTool;
using ToolKit::FileJob;

QList<QUrl> urls(std::initializer_list<const char*> names)
{
    QList<QUrl> list;
    for (const char* name : names)
        list.append(QUrl::fromLocalFile(QStringLiteral("/drops/") + QString::fromUtf8(name)));
    return list;
}

QStringList ids(const QList<FileJob>& jobs)
{
    QStringList list;
    for (const FileJob& job : jobs)
        list.append(job.id);
    return list;
}

TEST(LoopraToolTest, DescribesItself)
{
    const ToolKit::ToolInfo info = LoopraTool::info();
    EXPECT_EQ(info.id, QStringLiteral("loopra"));
    EXPECT_EQ(info.name, QStringLiteral("Video to GIF"));
    EXPECT_EQ(info.tagline, QStringLiteral("Turn a video into a GIF or a small MP4"));
    EXPECT_EQ(info.symbol, QStringLiteral("film.stack"));
    EXPECT_EQ(info.tint, 0x824FEDu);
    EXPECT_EQ(info.group, ToolKit::ToolGroup::files);
    EXPECT_EQ(info.kind, ToolKit::ToolKind::window);
    EXPECT_FALSE(info.shortcut);
    EXPECT_FALSE(info.permission);
    EXPECT_FALSE(info.menuBarByDefault);
    EXPECT_TRUE(info.taglineFitsTile());
    for (const QString& keyword : info.keywords) {
        EXPECT_EQ(keyword, keyword.toLower());
        EXPECT_FALSE(keyword.contains(QStringLiteral("video to gif")));
    }
}

TEST(LoopraToolTest, OffersEveryJobForOneMovie)
{
    const QList<FileJob> expected = {
        FileJob(QStringLiteral("shrink"), QStringLiteral("Shrink it"), QStringLiteral("arrow.down.right.and.arrow.up.left"),
                false, std::nullopt, std::nullopt, false),
        FileJob(QStringLiteral("fit-email"), QStringLiteral("Small enough for email"), QStringLiteral("paperplane"), false,
                QStringLiteral("Small enough for"), QStringLiteral("Email"), true),
        FileJob(QStringLiteral("fit-whatsapp"), QStringLiteral("Small enough for WhatsApp"), QStringLiteral("paperplane"),
                false, QStringLiteral("Small enough for"), QStringLiteral("WhatsApp"), false),
        FileJob(QStringLiteral("fit-discord"), QStringLiteral("Small enough for Discord"), QStringLiteral("paperplane"),
                false, QStringLiteral("Small enough for"), QStringLiteral("Discord"), false),
        FileJob(QStringLiteral("mp4"), QStringLiteral("Make it an MP4"), QStringLiteral("film"), false, std::nullopt,
                std::nullopt, false),
        FileJob(QStringLiteral("open"), QStringLiteral("Make a GIF"), QStringLiteral("sparkles.tv"), true, std::nullopt,
                std::nullopt, false),
        FileJob(QStringLiteral("sound"), QStringLiteral("Just the sound"), QStringLiteral("waveform"), false, std::nullopt,
                std::nullopt, false),
        FileJob(QStringLiteral("frame"), QStringLiteral("Grab a picture"), QStringLiteral("camera.viewfinder"), false,
                std::nullopt, std::nullopt, false),
    };
    EXPECT_EQ(LoopraTool::fileJobs(urls({"Screen Recording.mov"})), expected);
}

TEST(LoopraToolTest, ChoosesJobsByTheDroppedFiles)
{
    struct Case {
        std::initializer_list<const char*> files;
        QStringList jobs;
        QStringList titles;  // of the jobs whose wording depends on the count, when checked
    };
    const QStringList many = {QStringLiteral("shrink"), QStringLiteral("fit-email"), QStringLiteral("fit-whatsapp"),
                              QStringLiteral("fit-discord"), QStringLiteral("mp4"), QStringLiteral("sound")};
    const QStringList oneMp4 = {QStringLiteral("shrink"), QStringLiteral("fit-email"), QStringLiteral("fit-whatsapp"),
                                QStringLiteral("fit-discord"), QStringLiteral("open"), QStringLiteral("sound"),
                                QStringLiteral("frame")};
    const QStringList m4a = {QStringLiteral("m4a")};
    const Case cases[] = {
        {{"a.mov", "b.mov"}, many, {QStringLiteral("Shrink them"), QStringLiteral("Make them MP4s")}},
        {{"a.mp4"}, oneMp4, {QStringLiteral("Shrink it")}},
        {{"a.mp4", "b.MP4"}, {QStringLiteral("shrink"), QStringLiteral("fit-email"), QStringLiteral("fit-whatsapp"),
                              QStringLiteral("fit-discord"), QStringLiteral("sound")}, {}},
        {{"a.mp4", "b.mov"}, many, {QStringLiteral("Shrink them"), QStringLiteral("Make them MP4s")}},
        {{"Clip.MOV"}, {QStringLiteral("shrink"), QStringLiteral("fit-email"), QStringLiteral("fit-whatsapp"),
                        QStringLiteral("fit-discord"), QStringLiteral("mp4"), QStringLiteral("open"),
                        QStringLiteral("sound"), QStringLiteral("frame")}, {}},
        {{"Voice memo.wav"}, m4a, {QStringLiteral("Make it smaller")}},
        {{"a.wav", "b.mp3"}, m4a, {QStringLiteral("Make them smaller")}},
        {{"a.flac", "b.aiff", "c.m4a"}, m4a, {QStringLiteral("Make them smaller")}},
        {{"a.m4a"}, {}, {}},
        {{"a.mp3"}, {}, {}},
        {{"a.m4a", "b.mp3"}, {}, {}},
        {{"a.wav", "b.mov"}, {}, {}},
        {{"a.wav", "b.ogg"}, {}, {}},
        {{"a.png"}, {}, {}},
        {{"a.mov", "b.pdf"}, {}, {}},
        {{"Folder/"}, {}, {}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const QList<QUrl> files = urls(c.files);
        SCOPED_TRACE(testing::Message() << files.size() << " files, first " << (files.isEmpty() ? "" : files.first().toString().toStdString()));
        const QList<FileJob> jobs = LoopraTool::fileJobs(files);
        EXPECT_EQ(ids(jobs), c.jobs);
        for (const QString& title : c.titles) {
            EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), [&](const FileJob& job) { return job.title == title; }))
                << title.toStdString();
        }
    }
}

TEST(LoopraToolTest, RefusesWhatItDoesNotDo)
{
    struct Case {
        QString id;
        QList<QUrl> files;
        QString message;
    };
    const Case cases[] = {
        {QStringLiteral("fit-tiktok"), urls({"a.mov"}), QStringLiteral("Video to GIF can't do that.")},
        {QStringLiteral("gif"), urls({"a.mov"}), QStringLiteral("Video to GIF can't do that.")},
        {QStringLiteral("open"), urls({"a.mov"}), QStringLiteral("Video to GIF can't do that.")},
        {QStringLiteral("mp4"), {}, QStringLiteral("There's nothing to work on.")},
        {QStringLiteral("fit-email"), {}, QStringLiteral("There's nothing to work on.")},
        {QStringLiteral("gif"), {}, QStringLiteral("There's nothing to work on.")},
    };
    const ToolKit::ToolType type = ToolKit::ToolType::of<LoopraTool>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        try {
            type.runFileJob(c.id, c.files);
            ADD_FAILURE() << "no failure";
        } catch (const ToolKit::FileJobError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // Shrinking nothing is not refused: there was just nothing to squeeze.
    const ToolKit::FileJobResult nothing = type.runFileJob(QStringLiteral("shrink"), {});
    EXPECT_EQ(nothing, ToolKit::FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {}));
}

TEST(LoopraToolTest, TakesThePictureEarlyOn)
{
    const std::pair<double, double> cases[] = {{10, 1}, {60, 2}, {0.5, 0.05}, {20, 2}, {0, 0}};
    for (const auto& [duration, time] : cases) {
        SCOPED_TRACE(duration);
        EXPECT_DOUBLE_EQ(LoopraTool::frameTime(duration), time);
    }
}

TEST(LoopraToolTest, KeepsAShrunkVideoOnlyWhenClearlySmaller)
{
    EXPECT_TRUE(LoopraTool::shrinkKeeps(900, 1000));
    EXPECT_TRUE(LoopraTool::shrinkKeeps(3'000'000, 10'000'000));
    EXPECT_FALSE(LoopraTool::shrinkKeeps(901, 1000));
    EXPECT_FALSE(LoopraTool::shrinkKeeps(950, 1000));
    EXPECT_FALSE(LoopraTool::shrinkKeeps(1, 0));
}

TEST(LoopraToolTest, PassesEachJobItsSettings)
{
    const Loopra::MP4Settings shrink = LoopraTool::shrinkSettings();
    EXPECT_EQ(shrink.mode, Loopra::MP4Settings::Mode::quality);
    EXPECT_EQ(shrink.quality, Loopra::MP4Settings::Quality::good);
    const Loopra::MP4Settings mp4 = LoopraTool::mp4Settings();
    EXPECT_EQ(mp4.quality, Loopra::MP4Settings::Quality::best);
    const QList<std::pair<QString, qint64>> limits = {{QStringLiteral("fit-email"), 18},
                                                      {QStringLiteral("fit-whatsapp"), 15},
                                                      {QStringLiteral("fit-discord"), 9}};
    ASSERT_EQ(LoopraTool::fitTargets().size(), limits.size());
    for (int i = 0; i < limits.size(); ++i) {
        EXPECT_EQ(LoopraTool::fitTargets()[i].id, limits[i].first);
        const Loopra::MP4Settings fit = LoopraTool::fitSettings(LoopraTool::fitTargets()[i].megabytes);
        EXPECT_EQ(fit.mode, Loopra::MP4Settings::Mode::fit);
        EXPECT_EQ(fit.fitMegabytes, limits[i].second);
        EXPECT_EQ(fit.codec, Loopra::MP4Settings::Codec::h264);
        EXPECT_EQ(fit.resolution, Loopra::MP4Settings::Resolution::automatic);
        EXPECT_EQ(fit.speed, 1.0);
        EXPECT_FALSE(fit.removeAudio);
    }
}

TEST(LoopraToolTest, SizeLineAddsUpBothSides)
{
    QTemporaryDir folder;
    auto write = [&](const QString& name, int bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return QUrl::fromLocalFile(file.fileName());
    };
    const QList<QUrl> originals = {write(QStringLiteral("a.mov"), 3'000'000), write(QStringLiteral("b.mov"), 2'000'000)};
    const QList<QUrl> made = {write(QStringLiteral("a.mp4"), 1'000'000)};
    EXPECT_EQ(LoopraTool::sizeLine(originals, made),
              ToolKit::FileJobPlace::size(5'000'000) + QStringLiteral(" → ") + ToolKit::FileJobPlace::size(1'000'000));
}

TEST(LoopraToolTest, LifecycleIsSafeInAnyOrder)
{
    LoopraTool tool;
    tool.stop();
    tool.open();
    tool.open(urls({"a.mov"}));
    tool.start(true);
    tool.start(false);
    tool.open(urls({"a.mov"}));
    tool.stop();
    tool.stop();
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_EQ(tool.statusLine(), QString());
}

// A tool that hands the host its editor without having been started: what
// the embedding check's first line is there to catch.
class ShowsWithoutStarting : public LoopraTool {
public:
    QWidget* makeEmbedded() override { return new QLabel(QStringLiteral("editor")); }
};

TEST(LoopraToolTest, EmbeddingCheckAsksATool)
{
    const std::string neverStarted =
        "app window: a tool that was never started has nothing to show there, and doesn't start";
    testing::internal::CaptureStdout();
    const bool real = LoopraTool::embeddingCheck();
    const std::string realLines = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(real) << realLines;
    EXPECT_NE(realLines.find("PASS  " + neverStarted), std::string::npos) << realLines;

    testing::internal::CaptureStdout();
    const bool eager = LoopraTool::embeddingCheck([] { return std::make_unique<ShowsWithoutStarting>(); });
    const std::string eagerLines = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(eager) << eagerLines;
    EXPECT_NE(eagerLines.find("FAIL  " + neverStarted), std::string::npos) << eagerLines;
    // The rest of the check still measures the preview.
    EXPECT_NE(eagerLines.find("PASS  app window: it fills the usual 950 × 700 pane"), std::string::npos) << eagerLines;
}

} // namespace
