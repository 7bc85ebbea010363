#pragma once

#include "Catch/Engine/CatchProvider.h"
#include "ToolKit/Contract/ToolType.h"

#include <QHash>
#include <functional>
#include <memory>

namespace CatchApp {

// The only place that knows the eight tools. It offers their jobs to the
// catcher, keeps the tools the user opened alive until they are turned off,
// asks them before quitting and stops them at the end. Main thread only.
class Rack : public Catch::CatchProvider {
public:
    // The tool types in their fixed order.
    static const QList<ToolKit::ToolType>& tools();
    // Every tool with something to offer, under its id; never an empty list.
    static Catch::CatchOffers allJobs(const QList<QUrl>& files);
    static std::optional<ToolKit::ToolType> toolType(const QString& id);
    static Catch::CatchFace face(const std::optional<QString>& toolId);

    // tools: the registry's tool types (the real ones by default; tests pass stand-ins).
    Rack(std::function<void()> showSettings, std::function<void()> windowsChanged,
         QList<ToolKit::ToolType> tools = Rack::tools());
    ~Rack() override;

    void turnOff(const QString& toolId);
    bool shouldQuit();
    void stopAll();
    bool isLive(const QString& toolId) const { return m_live.contains(toolId); }
    ToolKit::Tool* live(const QString& toolId) const;

    // CatchProvider
    Catch::CatchOffers jobs(const QList<QUrl>& files) override;
    std::optional<ToolKit::ToolType> tool(const QString& id) override;
    void open(const Catch::CatchJob& job, const QList<QUrl>& files) override;
    std::optional<Catch::CatchFace> face(const QList<Catch::CatchJob>& jobs) override;
    void openSettings() override;

private:
    std::optional<ToolKit::ToolType> typeFor(const QString& id) const;

    std::function<void()> m_showSettings;
    std::function<void()> m_windowsChanged;
    QList<ToolKit::ToolType> m_tools;
    QList<QString> m_order;  // live tools in the registry's order
    QHash<QString, std::shared_ptr<ToolKit::Tool>> m_live;
};

} // namespace CatchApp
