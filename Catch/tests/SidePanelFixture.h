#pragma once

#include "Catch/Side/CatchPanel.h"
#include "Catch/Side/CatchView.h"
#include "Catch/Side/Catcher.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Time/ManualScheduler.h"
#include "RunFolders.h"
#include "TestTools.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

// The side-panel catcher on in-memory desktop services and a manual clock:
// one 1512 x 982 screen with a 32-point bar at the top, a pointer the test
// moves (desktop coordinates), a drag pasteboard the test fills, and the
// test tool. Motion is reduced, so the stage is at rest at once.
class SidePanelFixture : public ::testing::Test {
public:
    using Event = Platform::MouseMonitor::Event;
    using Stage = Catch::CatchModel::Stage;
    using Kind = Catch::CatchModel::Stage::Kind;

    void SetUp() override
    {
        TestJobs::shared().reset();
        ASSERT_TRUE(folder.isValid());
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
        screens->screens = {{QRectF(0, 0, 1512, 982), QRectF(0, 32, 1512, 950), QStringLiteral("one"), nullptr}};
        frontmost->app = Platform::FrontmostApp::App{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
        makeCatcher();
    }

    void TearDown() override
    {
        TestJobs::shared().release();
        QThreadPool::globalInstance()->waitForDone();
        catcher.reset();
        RunFolders::empty();
    }

    void makeCatcher()
    {
        catcher.reset();
        Catch::CatcherServices services;
        services.pasteboard = board;
        services.global = global;
        services.local = local;
        services.screens = screens;
        services.frontmost = frontmost;
        services.scheduler = scheduler;
        services.reveal = [this](const QList<QUrl>& files) {
            revealed = files;
            return true;
        };
        services.reduceMotion = true;
        catcher = std::make_unique<Catch::Catcher>(provider, defaults, QStringLiteral("catch.enabled"), services);
        catcher->start();
    }

    QUrl photo(const QString& name = QStringLiteral("Sunset.png"))
    {
        const QString path = folder.filePath(name);
        if (!QFile::exists(path)) {
            QImage image(24, 16, QImage::Format_RGB32);
            image.fill(QColor(200, 120, 40));
            image.save(path);
        }
        return QUrl::fromLocalFile(path);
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
        QThreadPool::globalInstance()->waitForDone();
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

    QTemporaryDir folder;
    std::shared_ptr<Platform::MemoryPasteboard> board = std::make_shared<Platform::MemoryPasteboard>();
    std::shared_ptr<Platform::MemoryMouseMonitor> global = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryMouseMonitor> local = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryScreens> screens = std::make_shared<Platform::MemoryScreens>();
    std::shared_ptr<Platform::MemoryFrontmostApp> frontmost = std::make_shared<Platform::MemoryFrontmostApp>();
    std::shared_ptr<Platform::ManualScheduler> scheduler = std::make_shared<Platform::ManualScheduler>();
    std::shared_ptr<ToolKit::MemoryDefaults> defaults = std::make_shared<ToolKit::MemoryDefaults>();
    std::shared_ptr<TestProvider> provider = std::make_shared<TestProvider>();
    QList<QUrl> revealed;
    std::unique_ptr<Catch::Catcher> catcher;
};
