#include "Catch/Side/Bubble.h"
#include "Catch/Side/CatchStage.h"
#include "Catch/Side/SideFace.h"
#include "Platform/Motion/Track.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Time/ManualDisplayLink.h"

#include "SidePanelFixture.h"

#include <QPointer>

#include <algorithm>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <utility>

using Catch::CatchJob;
using Platform::Curve;

namespace {

// Where a value moving from one place to another along a curve is after t seconds.
double along(const Curve& curve, double from, double to, double t)
{
    Platform::Track track = Platform::Track::resting(from, 0, curve);
    track.retarget(to, curve, 0);
    track.bringUpTo(t);
    return track.x;
}

double seen(double opacity) { return std::clamp(opacity, 0.0, 1.0); }

// Every thread of prompt work held, so an undo asked for waits its turn and
// the face shows it at work until the test lets it go.
class HeldPromptWork {
public:
    void hold()
    {
        QThreadPool* pool = Platform::PromptTask::pool();
        const int threads = pool->maxThreadCount();
        auto begun = std::make_shared<std::latch>(threads);
        for (int each = 0; each < threads; ++each)
            (void)Platform::PromptTask::run([begun, freed = m_freed] {
                begun->count_down();
                freed.wait();
            });
        begun->wait();
    }
    void release()
    {
        if (!std::exchange(m_released, true))
            m_letGo.set_value();
    }
    ~HeldPromptWork() { release(); }

private:
    std::promise<void> m_letGo;
    const std::shared_future<void> m_freed = m_letGo.get_future().share();
    bool m_released = false;
};

} // namespace

// The side-panel catcher with motion on (or reduced, as a test asks), its
// stage stepped by the manual clock.
class SidePanelMotion : public SidePanelFixture {
public:
    void makeCatcher() override
    {
        catcher.reset();
        Catch::CatcherServices services = deskServices();
        services.reduceMotion = reduced;
        services.displayLink = [](QObject* parent) { return new Platform::ManualDisplayLink(parent); };
        catcher = std::make_unique<Catch::Catcher>(provider, defaults, QStringLiteral("catch.enabled"), services);
        catcher->start();
    }

    void offer(const QStringList& ids)
    {
        provider->offered.clear();
        for (const QString& id : ids)
            provider->offered << testJob(id);
    }

    const CatchJob* offered(const QString& id)
    {
        for (const Catch::CatchRanker::Row& row : model().rows())
            for (const CatchJob& job : row.jobs)
                if (job.job.id == id)
                    return &job;
        return nullptr;
    }

    // One change of stage: what makes it, the curve it is shown along, the
    // card it brings (none: the spots) and how many cards it sends away.
    struct Step {
        const char* name;
        std::function<void()> change;
        Curve curve;
        const char* card;
        int leaving;
    };

    // Makes the change and follows the face's pose, the new card and the
    // cards going, at the start, half-way along the curve and at the end.
    void expectShown(const Step& step)
    {
        SCOPED_TRACE(step.name);
        Catch::CatchStage& stage = *catcher->stage();
        stage.relayout();
        ASSERT_TRUE(stage.leavingCards().isEmpty()) << "the change before is still under way";
        const double fromScale = stage.face()->scale();
        step.change();
        stage.relayout();

        const double toScale = model().stage().is(Kind::near) ? 1.04 : 1.0;
        QWidget* card = stage.card();
        if (step.card) {
            ASSERT_NE(card, nullptr);
            EXPECT_STREQ(card->metaObject()->className(), step.card);
        } else {
            EXPECT_EQ(card, nullptr);
        }
        const QList<QWidget*> leaving = stage.leavingCards();
        QList<QPointer<QWidget>> going;
        for (QWidget* each : leaving)
            going << each;

        if (reduced) {
            // Everything is at once where the stage puts it.
            EXPECT_TRUE(leaving.isEmpty());
            if (card) {
                EXPECT_EQ(Catch::CatchStage::fade(card), 1);
            }
            EXPECT_DOUBLE_EQ(stage.face()->scale(), toScale);
            return;
        }

        EXPECT_EQ(leaving.size(), step.leaving);
        if (card) {
            EXPECT_EQ(Catch::CatchStage::fade(card), 0);
        }
        for (QWidget* each : leaving)
            EXPECT_EQ(Catch::CatchStage::fade(each), 1);
        EXPECT_DOUBLE_EQ(stage.face()->scale(), fromScale);

        // A quarter and half of the way: between where it was and where it goes,
        // on the curve (a spring's value depends a little on how often it was read).
        double elapsed = 0;
        for (const double t : {step.curve.seconds / 4, step.curve.seconds / 2}) {
            SCOPED_TRACE(testing::Message() << "at " << t << " s");
            advance(t - elapsed);
            elapsed = t;
            stage.relayout();
            if (card) {
                const double fade = Catch::CatchStage::fade(card);
                EXPECT_NEAR(fade, seen(along(step.curve, 0, 1, t)), 1e-4);
                EXPECT_GT(fade, 1e-3);
                EXPECT_LT(fade, 1 - 1e-3);
            }
            for (QWidget* each : leaving) {
                const double fade = Catch::CatchStage::fade(each);
                EXPECT_NEAR(fade, seen(along(step.curve, 1, 0, t)), 1e-4);
                EXPECT_GT(fade, 1e-3);
                EXPECT_LT(fade, 1 - 1e-3);
            }
            if (fromScale != toScale) {
                const double scale = stage.face()->scale();
                EXPECT_NEAR(scale, along(step.curve, fromScale, toScale, t), 1e-4);
                EXPECT_GT(std::abs(scale - fromScale), 1e-3 * std::abs(toScale - fromScale));
                EXPECT_GT(std::abs(scale - toScale), 1e-3 * std::abs(toScale - fromScale));
            }
        }

        // Settled: the new card drawn straight, the old ones gone, the face posed.
        advance(1 - elapsed);
        stage.relayout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (card) {
            EXPECT_EQ(Catch::CatchStage::fade(card), 1);
        }
        EXPECT_TRUE(stage.leavingCards().isEmpty());
        for (const QPointer<QWidget>& each : going)
            EXPECT_TRUE(each.isNull());
        EXPECT_DOUBLE_EQ(stage.face()->scale(), toScale);
    }

    // Every stage change of the catch road, in the order a catch goes.
    void walkTheRoad()
    {
        const Curve near = Curve::spring(0.3, 0.72);
        const Curve choosing = Curve::spring(0.34, 0.78);
        const Curve outcome = Curve::spring(0.32, 0.75);
        const Curve working = Curve::ease(0.2);

        // A job that ends well, then undone.
        HeldPromptWork undoing;
        offer({"copy", "input"});
        showFor({photo()});
        const Step kept[] = {
            {"near", [&] { view().entered(); }, near, nullptr, 1},
            {"choosing", [&] { EXPECT_TRUE(drop({photo()})); }, choosing, "Catch::ChoiceList", 0},
            {"working",
             [&] {
                 TestJobs::shared().hold = true;
                 const CatchJob* copy = offered(QStringLiteral("copy"));
                 ASSERT_NE(copy, nullptr);
                 model().run(*copy);
             },
             working, "Catch::Bubble", 1},
            {"done",
             [&] {
                 TestJobs::shared().release();
                 settle();
                 ASSERT_EQ(model().stage().kind, Kind::done);
             },
             outcome, "Catch::DoneCard", 1},
            {"undoing",
             [&] {
                 undoing.hold();
                 model().undo();
                 ASSERT_EQ(model().stage(), Stage::working(QStringLiteral("Putting things back")));
             },
             working, "Catch::Bubble", 1},
            {"undone",
             [&] {
                 undoing.release();
                 settle();
                 ASSERT_EQ(model().stage().kind, Kind::undone);
             },
             outcome, "Catch::Bubble", 1},
        };
        for (const Step& step : kept)
            expectShown(step);
        advance(5);
        ASSERT_FALSE(model().shown());

        // A job that fails.
        release();
        offer({"fail"});
        showFor({photo()});
        const Step failing[] = {
            {"working a job that fails",
             [&] {
                 TestJobs::shared().hold = true;
                 EXPECT_TRUE(drop({photo()}));
             },
             working, "Catch::Bubble", 1},
            {"failed",
             [&] {
                 TestJobs::shared().release();
                 settle();
                 ASSERT_EQ(model().stage(), Stage::failed(TestJobs::shared().message));
             },
             outcome, "Catch::Bubble", 1},
        };
        for (const Step& step : failing)
            expectShown(step);
        advance(6);
        ASSERT_FALSE(model().shown());

        // Files no job takes.
        release();
        offer({});
        showFor({photo()});
        expectShown({"nothing to do",
                     [&] {
                         EXPECT_TRUE(drop({photo()}));
                         ASSERT_EQ(model().stage(), Stage::failed("There's nothing I can do with that one."));
                     },
                     outcome, "Catch::Bubble", 1});
    }

    bool reduced = false;
};

// Each change of stage moves the panel along its own curve: the face's pose
// and the cards fading out and in.
TEST_F(SidePanelMotion, EachStageChangeMovesAlongItsOwnCurve)
{
    walkTheRoad();
}

// Under reduce motion every change lands at once.
TEST_F(SidePanelMotion, UnderReduceMotionEveryStageChangeLandsAtOnce)
{
    reduced = true;
    makeCatcher();
    walkTheRoad();
}
