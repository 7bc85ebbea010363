#pragma once

#include "ToolKit/Contract/Tool.h"
#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <memory>

namespace Holdra {

class ShelfController;

// The file shelf as a tool: it parks files mid-drag and offers the shelf's
// everyday jobs at the notch (zip, unzip, copy paths, move or copy to the
// usual folders, move to the bin). It owns only the running shelf; its jobs
// are ChipJobs and its checks SelfTest and ChipCheck.
class HoldraTool : public ToolKit::Tool {
    Q_OBJECT
public:
    HoldraTool();
    ~HoldraTool() override;

    static ToolKit::ToolInfo info();
    static QList<ToolKit::QuickAction> quickActions();
    static QList<ToolKit::FileJob> fileJobs(const QList<QUrl>& files);
    static ToolKit::FileJobResult runFileJob(const QString& id, const QList<QUrl>& files);
    // The shelf's own checks and then the job checks, always both.
    static bool selfTest();
    // The tool's settings suite, "com.tavrel.holdra", made once.
    static std::shared_ptr<ToolKit::DefaultsStore> shelfDefaults();
    // The shelf's pictures into the folder; true when every one was written.
    static bool snapshot(const QString& directory);
    // The settings over a sample shelf, for a host that shows the tool without starting it.
    static QWidget* embeddedPreview();

    void start(bool byUser) override;
    void stop() override;
    void open() override;
    QString statusLine() const override;
    void open(const QList<QUrl>& files) override;
    void perform(const QString& actionId) override;
    // The settings of the running shelf for a host's window; none while the shelf is off.
    QWidget* makeEmbedded() override;

    // The running shelf; none before a start and after a stop.
    ShelfController* controller() const { return m_controller.get(); }

private:
    std::unique_ptr<ShelfController> m_controller;
    bool m_showingAtStop = false;
};

} // namespace Holdra
