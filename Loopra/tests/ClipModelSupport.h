#pragma once

#include "Loopra/Model/ClipModel.h"

#include "Platform/Media/ManualMediaPlayer.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMutex>
#include <QSemaphore>

#include <functional>
#include <memory>

// A model on stand-ins: a manual player and clock, an in-memory store and
// an estimator that records what it was asked.
class ClipModelFixture : public ::testing::Test {
protected:
    struct EstimateLog {
        QMutex lock;
        QList<Loopra::Selection> selections;
        QList<Loopra::ExportFormat> formats;
        bool fail = false;
        qint64 bytes = 1'000'000;
        // When set, a measurement, once recorded, waits for one release of it.
        std::shared_ptr<QSemaphore> hold;
    };

    void TearDown() override;

    // A model made now; `exporter` empty means the engine's.
    Loopra::ClipModel& makeModel(bool persist = false, Loopra::ClipModel::Exporter exporter = {});

    // A clip of the given shape that needs no file.
    static Loopra::Clip clipOf(double width, double height, double seconds, double fps, bool sound = false,
                               const QString& name = QStringLiteral("screen.mov"));

    // Runs posted work and the event loop until the condition holds (or a
    // generous bound passes, failing the test).
    bool waitUntil(const std::function<bool()>& condition);
    // Moves the manual clock on, running what falls due.
    void advance(double seconds) { scheduler.advance(seconds); }

    std::shared_ptr<ToolKit::MemoryDefaults> store = std::make_shared<ToolKit::MemoryDefaults>();
    Platform::ManualScheduler scheduler;
    std::shared_ptr<EstimateLog> estimates = std::make_shared<EstimateLog>();
    Platform::ManualMediaPlayer* player = nullptr;
    std::unique_ptr<Loopra::ClipModel> model;
};
