#pragma once

#include "Catch/Catcher/CatcherServices.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryDropAnswer.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "Platform/Screens/MemoryScreens.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/ManualScheduler.h"
#include "RunFolders.h"
#include "TestTools.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// The desktop both catcher faces are tested on: in-memory desktop services
// and a manual clock, one 1512 x 982 screen with a 32-point bar at the top,
// a pointer the test moves, a drag pasteboard the test fills, the test tool,
// and a folder of the test's own. The face's fixture makes its catcher.
template <typename Face>
class CatcherDesk : public ::testing::Test {
public:
    void SetUp() override
    {
        TestJobs::shared().reset();
        ASSERT_TRUE(folder.isValid());
        // The bin lives in the run's own data folder, which must be there.
        QDir().mkpath(QDir::homePath() + QStringLiteral("/.local/share"));
        screens->screens = {{QRectF(0, 0, 1512, 982), QRectF(0, 32, 1512, 950), QStringLiteral("one"), nullptr}};
        frontmost->app = Platform::FrontmostApp::App{QStringLiteral("org.example.Editor"), QStringLiteral("Editor")};
        makeCatcher();
    }

    void TearDown() override
    {
        TestJobs::shared().release();
        Platform::LongTask::waitForAll();
        catcher.reset();
        RunFolders::empty();
    }

    virtual void makeCatcher() = 0;

    // The services on the in-memory desktop; reveal notes what it was asked to show.
    Catch::CatcherServices deskServices()
    {
        Catch::CatcherServices services;
        services.pasteboard = board;
        services.global = global;
        services.local = local;
        services.screens = screens;
        services.frontmost = frontmost;
        services.scheduler = scheduler;
        services.dropAnswer = dropAnswer;
        services.reveal = [this](const QList<QUrl>& files) {
            revealed = files;
            return true;
        };
        return services;
    }

    // A small photo in the test's folder.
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

    QTemporaryDir folder;
    std::shared_ptr<Platform::MemoryPasteboard> board = std::make_shared<Platform::MemoryPasteboard>();
    std::shared_ptr<Platform::MemoryMouseMonitor> global = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryMouseMonitor> local = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryScreens> screens = std::make_shared<Platform::MemoryScreens>();
    std::shared_ptr<Platform::MemoryFrontmostApp> frontmost = std::make_shared<Platform::MemoryFrontmostApp>();
    std::shared_ptr<Platform::ManualScheduler> scheduler = std::make_shared<Platform::ManualScheduler>();
    // What the panel told the program whose drag is over it between its questions.
    std::shared_ptr<Platform::MemoryDropAnswer> dropAnswer = std::make_shared<Platform::MemoryDropAnswer>();
    std::shared_ptr<ToolKit::MemoryDefaults> defaults = std::make_shared<ToolKit::MemoryDefaults>();
    std::shared_ptr<TestProvider> provider = std::make_shared<TestProvider>();
    QList<QUrl> revealed;
    std::unique_ptr<Face> catcher;
};
