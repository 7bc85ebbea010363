#pragma once

#include "Relabo/Model/AppModel.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "Fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace RelaboTest {

// A model on in-memory settings and a store folder inside the test's folder.
class ModelTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        defaults = std::make_shared<ToolKit::MemoryDefaults>();
    }

    QString store() const { return path("store"); }

    std::unique_ptr<Relabo::AppModel> makeModel() const
    {
        return std::make_unique<Relabo::AppModel>(defaults, store());
    }

    QList<QUrl> urls(const QStringList& relative) const
    {
        QList<QUrl> result;
        for (const QString& name : relative)
            result.append(QUrl::fromLocalFile(path(name)));
        return result;
    }

public:
    static QStringList names(const Relabo::AppModel& model)
    {
        QStringList result;
        for (const Relabo::FileItem& entry : model.items())
            result.append(entry.name);
        return result;
    }

    static QStringList newNames(const Relabo::AppModel& model)
    {
        QStringList result;
        for (const Relabo::Proposal& proposal : model.preview())
            result.append(proposal.newName);
        return result;
    }

    static QString bannerText(const Relabo::AppModel& model)
    {
        return model.banner() ? model.banner()->text : QString();
    }

    // Serves the event loop until the model's background scans are in.
    static void waitForScans(const Relabo::AppModel& model)
    {
        QDeadlineTimer safety(20000);
        while (model.scanning() && !safety.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_FALSE(model.scanning()) << "the scan never came back";
    }

protected:
    std::shared_ptr<ToolKit::MemoryDefaults> defaults;
};

} // namespace RelaboTest
