#pragma once

#include "Kadrel/Model/FilePanels.h"
#include "Kadrel/Model/WorkQueue.h"

#include <QList>
#include <functional>

namespace KadrelTest {

// A queue that keeps its jobs until the test runs them.
class HeldQueue : public Kadrel::WorkQueue {
public:
    void submit(std::function<void()> job) override
    {
        jobs.append(std::move(job));
        ++submitted;
    }
    bool runNext()
    {
        if (jobs.isEmpty())
            return false;
        auto job = jobs.takeFirst();
        job();
        return true;
    }
    void runAll()
    {
        while (runNext()) {
        }
    }
    QList<std::function<void()>> jobs;
    int submitted = 0;
};

// Panels that answer from a script and remember what they were asked.
class ScriptedPanels : public Kadrel::FilePanels {
public:
    std::optional<QUrl> screenshot;
    std::optional<SaveTarget> target;
    QString askedName;
    std::optional<Kadrel::ExportFormat> askedFormat;
    int saveAsked = 0;

    std::optional<QColor> colour;

    std::optional<QUrl> chooseScreenshot() override { return screenshot; }
    std::optional<QColor> chooseColour(const QColor&) override { return colour; }
    std::optional<SaveTarget> chooseSaveTarget(const QString& name, Kadrel::ExportFormat initial) override
    {
        ++saveAsked;
        askedName = name;
        askedFormat = initial;
        return target;
    }
};

} // namespace KadrelTest
