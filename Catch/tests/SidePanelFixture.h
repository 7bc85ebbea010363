#pragma once

#include "Catch/Side/CatchPanel.h"
#include "Catch/Side/CatchView.h"
#include "Catch/Side/Catcher.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/ManualScheduler.h"
#include "CatcherDesk.h"
#include "RunFolders.h"
#include "TestTools.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The side-panel catcher on in-memory desktop services and a manual clock:
// one 1512 x 982 screen with a 32-point bar at the top, a pointer the test
// moves (desktop coordinates), a drag pasteboard the test fills, and the
// test tool. Motion is reduced, so the stage is at rest at once.
class SidePanelFixture : public CatcherDesk<Catch::Catcher> {
public:
    using Event = Platform::MouseMonitor::Event;
    using Stage = Catch::CatchModel::Stage;
    using Kind = Catch::CatchModel::Stage::Kind;

    void makeCatcher() override
    {
        catcher.reset();
        Catch::CatcherServices services = deskServices();
        services.reduceMotion = true;
        catcher = std::make_unique<Catch::Catcher>(provider, defaults, QStringLiteral("catch.enabled"), services);
        catcher->start();
    }

    void press() { global->send(Event::leftDown); }
    void release() { global->send(Event::leftUp); }
    void dragTo(const QPointF& at)
    {
        screens->at = at;
        global->send(Event::leftDragged);
    }
    // Presses, starts a drag of the files and moves once.
    void startDrag(const QList<QUrl>& files, const QPointF& at = QPointF(200, 500))
    {
        screens->at = at;
        press();
        board->setFileURLs(files);
        dragTo(at);
    }
    void advance(double seconds)
    {
        scheduler->advance(seconds);
        scheduler->flush();
    }
    // A file drag with the panel out for it.
    void showFor(const QList<QUrl>& files, const QPointF& at = QPointF(200, 500))
    {
        startDrag(files, at);
        advance(0.25);
    }
    // Lets the worker threads finish and brings their answers to the main thread.
    void settle()
    {
        Platform::LongTask::waitForAll();
        scheduler->flush();
    }
    bool panelOut() const { return catcher->panel() && catcher->panel()->isOrderedIn(); }
    Catch::CatchModel& model() { return catcher->model(); }
    Catch::CatchView& view() { return *catcher->view(); }
    // The drop of these files on the panel.
    bool drop(const QList<QUrl>& files)
    {
        Platform::MemoryPasteboard dropped;
        dropped.setFileURLs(files);
        return view().dropped(dropped);
    }
};
