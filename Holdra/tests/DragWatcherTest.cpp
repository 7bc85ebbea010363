#include "Holdra/Panel/DragMonitor.h"
#include "Holdra/Panel/DragWatcher.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Time/ManualClock.h"

#include <QMimeData>

#include <gtest/gtest.h>

using Holdra::DragWatcher;
using Content = DragWatcher::Content;
using Verdict = DragWatcher::Verdict;

namespace {

// A drag pasteboard the watcher looks at, counting the looks.
struct FakeLook {
    qint64 count = 0;
    Content content = Content::nothing;
    int looks = 0;
    DragWatcher::Looker looker()
    {
        return [this] {
            ++looks;
            return DragWatcher::Look{count, content};
        };
    }
};

} // namespace

TEST(DragWatcher, HeldAndMovedWithNoNewChangeIsNothing)
{
    DragWatcher watcher;
    FakeLook look{5, Content::files};
    watcher.pressed(5);
    for (double t = 0; t < 1; t += 0.1)
        EXPECT_EQ(watcher.moved(t, true, false, look.looker()), Verdict::none);
    EXPECT_EQ(watcher.phase.kind, DragWatcher::Phase::Kind::pressed);
    EXPECT_FALSE(watcher.released());
}

TEST(DragWatcher, AFileDragShowsOnceSettlesAndHidesAnEmptyShelfOnce)
{
    DragWatcher watcher;
    FakeLook look{1, Content::nothing};
    watcher.pressed(1);
    look.count = 2;
    look.content = Content::files;
    EXPECT_EQ(watcher.moved(0.1, true, false, look.looker()), Verdict::show);
    EXPECT_TRUE(watcher.raisedByDrag);
    const int looks = look.looks;
    EXPECT_EQ(watcher.moved(0.5, true, true, look.looker()), Verdict::none);
    EXPECT_EQ(look.looks, looks) << "no more looks once the drag is known";
    EXPECT_TRUE(watcher.released());
    EXPECT_EQ(watcher.phase.kind, DragWatcher::Phase::Kind::idle);
    EXPECT_EQ(watcher.settle(0, true), Verdict::hide);
    EXPECT_EQ(watcher.settle(0, true), Verdict::none);
}

TEST(DragWatcher, SettleCases)
{
    struct Case {
        const char* name;
        bool raised;
        int receiving;
        bool empty;
        Verdict verdict;
        bool raisedAfter;
    };
    const Case cases[] = {
        {"shelf with items stays", true, 0, false, Verdict::none, false},
        {"a promised file still arriving", true, 1, true, Verdict::none, true},
        {"the promise came to nothing", true, 0, true, Verdict::hide, false},
        {"user decided meanwhile", false, 0, true, Verdict::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragWatcher watcher;
        watcher.raisedByDrag = c.raised;
        EXPECT_EQ(watcher.settle(c.receiving, c.empty), c.verdict);
        EXPECT_EQ(watcher.raisedByDrag, c.raisedAfter);
    }
}

TEST(DragWatcher, TextOnlyAndAppearOffAndVisibleShelf)
{
    {
        DragWatcher watcher;
        FakeLook look{1, Content::other};
        watcher.pressed(0);
        EXPECT_EQ(watcher.moved(0, true, false, look.looker()), Verdict::none);
        EXPECT_EQ(watcher.phase.kind, DragWatcher::Phase::Kind::carryingOther);
        watcher.moved(1, true, false, look.looker());
        EXPECT_EQ(look.looks, 1);
        EXPECT_FALSE(watcher.released());
    }
    {
        DragWatcher watcher;
        FakeLook look{1, Content::files};
        watcher.pressed(0);
        EXPECT_EQ(watcher.moved(0, false, false, look.looker()), Verdict::none);
        EXPECT_FALSE(watcher.raisedByDrag);
        EXPECT_TRUE(watcher.released());
        EXPECT_EQ(watcher.settle(0, true), Verdict::none);
    }
    {
        DragWatcher watcher;
        FakeLook look{1, Content::files};
        watcher.pressed(0);
        EXPECT_EQ(watcher.moved(0, true, true, look.looker()), Verdict::none);
        EXPECT_FALSE(watcher.raisedByDrag);
    }
}

TEST(DragWatcher, LooksAtMostOncePerIntervalAlsoWhenTheClockGoesBack)
{
    struct Step {
        double time;
        int looksAfter;
    };
    const Step steps[] = {{1.00, 1}, {1.01, 1}, {1.049, 1}, {1.05, 2}, {0.5, 3}, {0.52, 3}};
    DragWatcher watcher;
    FakeLook look{7, Content::files};
    watcher.pressed(7);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        watcher.moved(step.time, true, false, look.looker());
        EXPECT_EQ(look.looks, step.looksAfter);
    }
}

TEST(DragWatcher, APressBeforeTheWatchTakesTheCountAsItsBaseline)
{
    DragWatcher watcher;
    FakeLook look{3, Content::files};
    EXPECT_EQ(watcher.moved(0, true, false, look.looker()), Verdict::none);
    EXPECT_EQ(watcher.phase.baseline, 3);
    EXPECT_EQ(watcher.moved(1, true, false, look.looker()), Verdict::none);
    look.count = 4;
    EXPECT_EQ(watcher.moved(2, true, false, look.looker()), Verdict::show);
}

TEST(DragWatcher, CaughtWhileThePasteboardIsEmptyLooksAgainLater)
{
    DragWatcher watcher;
    FakeLook look{2, Content::nothing};
    watcher.pressed(1);
    EXPECT_EQ(watcher.moved(0, true, false, look.looker()), Verdict::none);
    EXPECT_EQ(watcher.phase.kind, DragWatcher::Phase::Kind::pressed);
    look.content = Content::files;
    EXPECT_EQ(watcher.moved(0.1, true, false, look.looker()), Verdict::show);
}

TEST(DragMonitor, ContentRule)
{
    using Platform::PasteboardType;
    EXPECT_EQ(Holdra::DragMonitor::content(QStringList()), Content::nothing);
    EXPECT_EQ(Holdra::DragMonitor::content({PasteboardType::url(), PasteboardType::fileURL()}), Content::files);
    EXPECT_EQ(Holdra::DragMonitor::content({PasteboardType::directSave()}), Content::files);
    EXPECT_EQ(Holdra::DragMonitor::content({PasteboardType::url()}), Content::other);

    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
    EXPECT_EQ(Holdra::DragMonitor::content(web), Content::other);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    EXPECT_EQ(Holdra::DragMonitor::content(file), Content::files);
    EXPECT_EQ(Holdra::DragMonitor::content(QMimeData()), Content::nothing);
}

TEST(DragMonitor, TurnsTheMouseIntoEventsWithTheClocksTime)
{
    auto mouse = std::make_shared<Platform::MemoryMouseMonitor>();
    auto pasteboard = std::make_shared<Platform::MemoryPasteboard>();
    Platform::ManualClock clock;
    Holdra::DragMonitor monitor(mouse, pasteboard, clock);
    QList<Holdra::DragMonitor::Event> events;
    monitor.onEvent = [&](const Holdra::DragMonitor::Event& event) { events << event; };
    ASSERT_TRUE(monitor.start());
    ASSERT_TRUE(monitor.start());
    EXPECT_EQ(mouse->installs(), 1);
    clock.advance(2.5);
    mouse->send(Platform::MouseMonitor::Event::leftDown);
    mouse->send(Platform::MouseMonitor::Event::leftDragged);
    mouse->send(Platform::MouseMonitor::Event::moved);
    mouse->send(Platform::MouseMonitor::Event::leftUp);
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].kind, Holdra::DragMonitor::Event::Kind::down);
    EXPECT_EQ(events[0].changeCount, pasteboard->changeCount());
    EXPECT_EQ(events[1].kind, Holdra::DragMonitor::Event::Kind::dragged);
    EXPECT_DOUBLE_EQ(events[1].time, clock.seconds());
    EXPECT_EQ(events[2].kind, Holdra::DragMonitor::Event::Kind::up);
    monitor.stop();
    EXPECT_FALSE(mouse->isInstalled());
}
