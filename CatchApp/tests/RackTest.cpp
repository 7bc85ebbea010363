#include "CatchApp/Registry/Rack.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using CatchApp::Rack;

namespace {

// Stand-in tools that count how often they are made, started, opened and stopped.
struct Counts {
    int made = 0;
    int started = 0;
    int opened = 0;
    int stopped = 0;
    bool quit = true;
};
// The counters are globals because a template can take a reference just to something with static
// storage, and because they must outlast the tools that count in them.
Counts offering;
Counts quiet;

template <Counts& counts>
class CountingTool : public ToolKit::Tool {
public:
    CountingTool() { ++counts.made; }
    // Counts a start made by the user and no other, so a count of 1 also shows that the rack
    // passed true.
    void start(bool byUser) override { counts.started += byUser ? 1 : 0; }
    void stop() override { ++counts.stopped; }
    void open() override {}
    void open(const QList<QUrl>&) override { ++counts.opened; }
    bool shouldQuit() override { return counts.quit; }
};

class OfferingTool : public CountingTool<offering> {
public:
    static ToolKit::ToolInfo info()
    {
        ToolKit::ToolInfo info;
        info.id = "offering";
        info.name = "Offering";
        return info;
    }
    static bool selfTest() { return true; }
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files)
    {
        if (files.isEmpty())
            return {};
        return {ToolKit::FileJob("open", "Open it", "photo", true, {}, {}, false)};
    }
};

// Declares no jobs of its own, so it must be missing from the offers and yet be known to the rack
// by its id.
class QuietTool : public CountingTool<quiet> {
public:
    static ToolKit::ToolInfo info()
    {
        ToolKit::ToolInfo info;
        info.id = "quiet";
        info.name = "Quiet";
        return info;
    }
    static bool selfTest() { return true; }
};

// A tool whose own menu turns it off: the slot runs on after the turn-off
// (twice, as a closing window would ask again) and looks at itself.
Counts selfOff;
CatchApp::Rack* selfOffRack = nullptr;
bool aliveAfterTurnOff = false;

class SelfOffTool : public CountingTool<selfOff> {
public:
    SelfOffTool()
    {
        // Any QObject sends this signal when its name changes, so a test can run a slot of the
        // tool by calling setObjectName. Within one thread the slot runs before that call returns.
        connect(this, &QObject::objectNameChanged, this, [this] {
            QPointer<QObject> self(this);
            selfOffRack->turnOff("self-off");
            selfOffRack->turnOff("self-off");
            // The guarded pointer turns null if the tool is deleted, and is looked at first, so
            // the name isn't read from a dead object.
            aliveAfterTurnOff = self && objectName() == "turn off";
        });
    }
    static ToolKit::ToolInfo info()
    {
        ToolKit::ToolInfo info;
        info.id = "self-off";
        info.name = "Self Off";
        return info;
    }
    static bool selfTest() { return true; }
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>&) { return {}; }
};

class RackTest : public ::testing::Test {
protected:
    // The counters outlive each test. Assigning {} sets them to 0 and also puts quit back to true,
    // which the quit test turns to false.
    void SetUp() override
    {
        offering = {};
        quiet = {};
        selfOff = {};
    }
    Rack rack{[&] { ++settingsShown; }, [&] { ++windowChanges; },
              {ToolKit::ToolType::of<OfferingTool>(), ToolKit::ToolType::of<QuietTool>(),
               ToolKit::ToolType::of<SelfOffTool>()}};
    int settingsShown = 0;
    int windowChanges = 0;
    const QList<QUrl> photo{QUrl::fromLocalFile("/tmp/a.png")};
    const Catch::CatchJob job{"offering", ToolKit::FileJob("open", "Open it", "photo", true, {}, {}, false), 0};
};

} // namespace

TEST_F(RackTest, ToolsWithNothingToOfferAreLeftOut)
{
    const Catch::CatchOffers offers = rack.jobs(photo);
    EXPECT_EQ(offers.keys(), QStringList{"offering"});
    EXPECT_TRUE(rack.jobs({}).isEmpty());
    // The job came from the static function, and no tool was made for it.
    EXPECT_EQ(offering.made, 0);  // offering jobs needs no live tool
}

TEST_F(RackTest, OpeningTwiceMakesAndStartsTheToolOnce)
{
    rack.open(job, photo);
    rack.open(job, photo);
    EXPECT_EQ(offering.made, 1);
    EXPECT_EQ(offering.started, 1);
    EXPECT_EQ(offering.opened, 2);
    EXPECT_EQ(windowChanges, 2);
}

TEST_F(RackTest, TurnedOffToolIsMadeAfreshWhenOpenedAgain)
{
    rack.open(job, photo);
    rack.turnOff("offering");
    EXPECT_EQ(offering.stopped, 1);
    EXPECT_FALSE(rack.isLive("offering"));
    rack.open(job, photo);
    EXPECT_EQ(offering.made, 2);
    EXPECT_EQ(offering.started, 2);
    rack.turnOff("never-live");
    // The total matches one report for each of the four calls, two opens and two turn-offs,
    // including the one for a tool that wasn't live.
    EXPECT_EQ(windowChanges, 4);
}

TEST_F(RackTest, AToolTurnedOffFromItsOwnSignalLivesUntilTheSignalHasReturned)
{
    selfOffRack = &rack;
    rack.open(Catch::CatchJob{"self-off", job.job, 0}, photo);
    QPointer<ToolKit::Tool> tool = rack.live("self-off");
    ASSERT_TRUE(tool);
    tool->setObjectName("turn off");
    EXPECT_TRUE(aliveAfterTurnOff) << "the tool was deleted while its own slot ran";
    EXPECT_EQ(selfOff.stopped, 1) << "a second turn-off does nothing more";
    EXPECT_FALSE(rack.isLive("self-off"));
    // Stands in for the return to the event loop: the deletion waits among the posted events until
    // the slot is done.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(tool) << "it goes once the event is done";
    selfOffRack = nullptr;
}

TEST_F(RackTest, UnknownToolOpensNothing)
{
    rack.open(Catch::CatchJob{"missing", job.job, 0}, photo);
    EXPECT_EQ(windowChanges, 0);
    // Looks among the known types, not the live tools: "quiet" is found although nothing opened
    // it.
    EXPECT_FALSE(rack.tool("missing"));
    EXPECT_TRUE(rack.tool("quiet"));
}

TEST_F(RackTest, QuitIsHeldByARefusingToolAndStopAllStopsEveryone)
{
    EXPECT_TRUE(rack.shouldQuit());
    rack.open(job, photo);
    offering.quit = false;
    EXPECT_FALSE(rack.shouldQuit());
    rack.stopAll();
    EXPECT_EQ(offering.stopped, 1);
    // The tool's answer is still false, but after stopAll it is no longer live and isn't asked.
    EXPECT_TRUE(rack.shouldQuit());
}

TEST_F(RackTest, FacesAndSettings)
{
    EXPECT_EQ(Rack::face(std::nullopt).name, "Noir");
    EXPECT_EQ(Rack::face(QString("lexmond")).chip, "circuit");
    EXPECT_EQ(Rack::face(QString("photrel")).name, "Chrome");
    EXPECT_EQ(rack.face(QList<Catch::CatchJob>{})->chip, "noir");
    rack.openSettings();
    EXPECT_EQ(settingsShown, 1);
}

TEST(RackTools, EightToolsInTheirFixedOrder)
{
    QStringList ids;
    for (const ToolKit::ToolType& type : Rack::tools())
        ids << type.info().id;
    EXPECT_EQ(ids, (QStringList{"photrel", "leafrin", "lexmond", "loopra", "kadrel", "inkwen", "relabo", "holdra"}));
    EXPECT_FALSE(Rack::toolType("nope"));
    const Catch::CatchOffers photo = Rack::allJobs({QUrl::fromLocalFile("/tmp/IMG_1.heic")});
    // A tool with nothing to offer must have no key at all, not an empty list.
    for (auto it = photo.begin(); it != photo.end(); ++it)
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    EXPECT_TRUE(photo.contains("photrel"));
    EXPECT_FALSE(photo.contains("relabo"));  // renaming needs two files
}
