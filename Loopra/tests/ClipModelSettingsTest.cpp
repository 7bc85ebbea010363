#include "ClipModelSupport.h"

using namespace Loopra;

namespace {

class ClipModelSettingsTest : public ClipModelFixture {};

TEST_F(ClipModelSettingsTest, AModelThatDoesNotPersistNeverTouchesItsStore)
{
    store->values.insert(QStringLiteral("format"), QStringLiteral("mp4"));
    store->values.insert(QStringLiteral("loops"), false);
    const auto before = store->values;
    ClipModel& m = makeModel(false);
    EXPECT_EQ(m.format(), ExportFormat::gif);
    EXPECT_TRUE(m.loops());
    m.setFormat(ExportFormat::mp4);
    GIFSettings gif;
    gif.fps = 20;
    m.setGIF(gif);
    m.setLoops(false);
    m.saveSettings();
    EXPECT_EQ(store->values, before);
}

TEST_F(ClipModelSettingsTest, RestoringWritesBackAllFourKeysOnlyWhenSomethingWasRead)
{
    struct Case {
        const char* name;
        QHash<QString, QVariant> stored;
        ExportFormat format;
        bool loops;
        bool allWritten;
    };
    const QList<Case> cases{
        {"format mp4 alone", {{"format", QStringLiteral("mp4")}}, ExportFormat::mp4, true, true},
        {"an unknown format", {{"format", QStringLiteral("webm")}}, ExportFormat::gif, true, false},
        {"loops off", {{"loops", false}}, ExportFormat::gif, false, true},
        {"nothing", {}, ExportFormat::gif, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->values = c.stored;
        model.reset();
        ClipModel& m = makeModel(true);
        EXPECT_EQ(m.format(), c.format);
        EXPECT_EQ(m.loops(), c.loops);
        if (c.allWritten) {
            EXPECT_EQ(store->values.value("gif").toByteArray(), GIFSettings().toJson());
            EXPECT_EQ(store->values.value("mp4").toByteArray(), MP4Settings().encoded());
            EXPECT_EQ(store->values.value("format").toString(), ExportFormats::raw(c.format));
            EXPECT_EQ(store->values.value("loops").toBool(), c.loops);
        } else {
            EXPECT_EQ(store->values, c.stored);
        }
    }
}

TEST_F(ClipModelSettingsTest, StoredOptionsAreReadBack)
{
    GIFSettings gif;
    gif.fps = 24;
    gif.quality = GIFSettings::Quality::best;
    MP4Settings mp4;
    mp4.codec = MP4Settings::Codec::hevc;
    mp4.removeAudio = true;
    store->values.insert("gif", gif.toJson());
    store->values.insert("mp4", mp4.encoded());
    store->values.insert("format", QStringLiteral("mp4"));
    ClipModel& m = makeModel(true);
    EXPECT_EQ(m.gif(), gif);
    EXPECT_EQ(m.mp4(), mp4);
    EXPECT_EQ(m.format(), ExportFormat::mp4);
    EXPECT_TRUE(player->isMuted());
}

TEST_F(ClipModelSettingsTest, EqualSettingsNeitherSaveNorMeasureButTheSameFormatDoesBoth)
{
    ClipModel& m = makeModel(true);
    m.didLoad(clipOf(320, 180, 4, 30));
    advance(ClipModel::estimateDelay);
    ASSERT_TRUE(waitUntil([&] { return m.estimate() == SizeEstimate::ready(1'000'000); }));
    store->values.clear();

    m.setGIF(GIFSettings(m.gif()));
    EXPECT_TRUE(store->values.isEmpty());
    EXPECT_EQ(m.estimate(), SizeEstimate::ready(1'000'000));

    m.setFormat(m.format());
    EXPECT_EQ(store->values.size(), 4);
    EXPECT_EQ(m.estimate(), SizeEstimate::working(1'000'000));
}

TEST_F(ClipModelSettingsTest, ThePlayerIsMutedUnlessAnMP4KeepsTheSound)
{
    struct Case {
        ExportFormat format;
        bool removeAudio;
        bool muted;
    };
    const QList<Case> cases{{ExportFormat::gif, false, true},
                            {ExportFormat::gif, true, true},
                            {ExportFormat::mp4, false, false},
                            {ExportFormat::mp4, true, true}};
    ClipModel& m = makeModel();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ExportFormats::raw(c.format).toStdString() << " " << c.removeAudio);
        MP4Settings mp4 = m.mp4();
        mp4.removeAudio = c.removeAudio;
        m.setMP4(mp4);
        m.setFormat(c.format);
        EXPECT_EQ(player->isMuted(), c.muted);
    }
}

TEST_F(ClipModelSettingsTest, OnlyTheChosenFormatsSpeedChangesARunningPlayer)
{
    ClipModel& m = makeModel();
    m.didLoad(clipOf(320, 180, 4, 30));
    player->finishSeeks();
    m.play();
    player->finishSeeks();
    ASSERT_TRUE(m.isPlaying());
    EXPECT_DOUBLE_EQ(player->rate(), 1.0);

    MP4Settings mp4 = m.mp4();
    mp4.speed = 3;
    m.setMP4(mp4);
    EXPECT_DOUBLE_EQ(player->rate(), 1.0);

    GIFSettings gif = m.gif();
    gif.speed = 2;
    m.setGIF(gif);
    EXPECT_DOUBLE_EQ(player->rate(), 2.0);

    m.setFormat(ExportFormat::mp4);
    EXPECT_DOUBLE_EQ(player->rate(), 3.0);
    EXPECT_DOUBLE_EQ(m.playbackRate(), 3.0);
}

} // namespace
