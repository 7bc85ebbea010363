#pragma once

#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/Controller/Services.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Sound/SoundBox.h"

#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/HotKeys/MemoryHotKeyBackend.h"
#include "Platform/Input/MemoryMouseMonitor.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Sound/MemorySoundOutput.h"
#include "Platform/Time/ManualScheduler.h"

#include <QApplication>
#include <QTemporaryDir>

#include "QtPrinting.h"

#include <gtest/gtest.h>

// A grabber on stand-ins only: settings in memory, a history file in a
// folder of the test's own, the memory clipboard, screens and sound, a
// manual clock and a shortcut registry of its own.
class GrabberFixture : public ::testing::Test {
protected:
    GrabberFixture()
        : suite(std::make_shared<ToolKit::MemoryDefaults>())
        , settings(suite)
        , history(folder.filePath(QStringLiteral("history.json")))
        , sound([this]() -> std::unique_ptr<Platform::SoundOutput> {
            ++outputsMade;
            auto output = std::make_unique<Platform::MemorySoundOutput>();
            soundOutput = output.get();
            return output;
        })
    {
        auto keyBackend = std::make_unique<Platform::MemoryHotKeyBackend>();
        keys = keyBackend.get();
        hotKeys = std::make_unique<ToolKit::HotKeys>(std::move(keyBackend));
        capture.setScreens({Platform::MemoryScreenCapture::plainScreen(QRect(0, 0, 1512, 982), 2, 7)});
    }

    Lexmond::Services services() { return servicesOn(clipboard); }
    // The same with another clipboard.
    Lexmond::Services servicesOn(Platform::Clipboard& board)
    {
        return Lexmond::Services{settings, history,   board, capture, sound, scheduler, *hotKeys,
                                 [this] { return tray; }, [this](QWidget*) { return chosenFile; }, false, pointer, drags};
    }

    std::unique_ptr<Lexmond::AppDelegate> started(bool byUser)
    {
        auto controller = std::make_unique<Lexmond::AppDelegate>(services());
        controller->start(byUser);
        return controller;
    }

    // Lets queued work of the event loop run (deferred reads, rebuilt panels).
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    int ownedKeys() const { return hotKeys->count(QStringLiteral("lexmond")); }

    QTemporaryDir folder;
    std::shared_ptr<ToolKit::MemoryDefaults> suite;
    Lexmond::Settings settings;
    Lexmond::GrabHistory history;
    Platform::MemoryClipboard clipboard;
    Platform::MemoryScreenCapture capture;
    int outputsMade = 0;
    Platform::MemorySoundOutput* soundOutput = nullptr;
    Lexmond::SoundBox sound;
    Platform::ManualScheduler scheduler;
    Platform::MemoryHotKeyBackend* keys = nullptr;
    std::unique_ptr<ToolKit::HotKeys> hotKeys;
    bool tray = false;
    std::optional<QUrl> chosenFile;
    // The desktop's left button and drags, for the tray panel.
    std::shared_ptr<Platform::MemoryMouseMonitor> pointer = std::make_shared<Platform::MemoryMouseMonitor>();
    std::shared_ptr<Platform::MemoryPasteboard> drags = std::make_shared<Platform::MemoryPasteboard>();
};
