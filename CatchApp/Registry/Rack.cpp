#include "CatchApp/Registry/Rack.h"

#include "Holdra/HoldraTool.h"
#include "Inkwen/InkwenTool.h"
#include "Kadrel/KadrelTool.h"
#include "Leafrin/LeafrinTool.h"
#include "Lexmond/LexmondTool.h"
#include "Loopra/LoopraTool.h"
#include "Photrel/PhotrelTool.h"
#include "Relabo/RelaboTool.h"

#include <QApplication>
#include <QWidget>

namespace CatchApp {
namespace {

Catch::CatchOffers offersOf(const QList<ToolKit::ToolType>& types, const QList<QUrl>& files)
{
    Catch::CatchOffers offers;
    for (const ToolKit::ToolType& type : types) {
        const QList<ToolKit::FileJob> jobs = type.fileJobs(files);
        if (!jobs.isEmpty())
            offers.insert(type.info().id, jobs);
    }
    return offers;
}

std::optional<ToolKit::ToolType> find(const QList<ToolKit::ToolType>& types, const QString& id)
{
    for (const ToolKit::ToolType& type : types) {
        if (type.info().id == id)
            return type;
    }
    return std::nullopt;
}

} // namespace

const QList<ToolKit::ToolType>& Rack::tools()
{
    static const QList<ToolKit::ToolType> types{
        ToolKit::ToolType::of<Photrel::PhotrelTool>(), ToolKit::ToolType::of<Leafrin::LeafrinTool>(),
        ToolKit::ToolType::of<Lexmond::LexmondTool>(), ToolKit::ToolType::of<Loopra::LoopraTool>(),
        ToolKit::ToolType::of<Kadrel::KadrelTool>(),   ToolKit::ToolType::of<Inkwen::InkwenTool>(),
        ToolKit::ToolType::of<Relabo::RelaboTool>(),   ToolKit::ToolType::of<Holdra::HoldraTool>(),
    };
    return types;
}

Catch::CatchOffers Rack::allJobs(const QList<QUrl>& files) { return offersOf(tools(), files); }

std::optional<ToolKit::ToolType> Rack::toolType(const QString& id) { return find(tools(), id); }

Catch::CatchFace Rack::face(const std::optional<QString>& toolId)
{
    static const QStringList chrome{QStringLiteral("photrel"), QStringLiteral("loopra"), QStringLiteral("kadrel"),
                                    QStringLiteral("inkwen")};
    if (toolId && chrome.contains(*toolId))
        return {QStringLiteral("chrome"), QStringLiteral("Chrome")};
    if (toolId && *toolId == u"lexmond")
        return {QStringLiteral("circuit"), QStringLiteral("Trace")};
    return {QStringLiteral("noir"), QStringLiteral("Noir")};
}

Rack::Rack(std::function<void()> showSettings, std::function<void()> windowsChanged, QList<ToolKit::ToolType> tools)
    : m_showSettings(std::move(showSettings)), m_windowsChanged(std::move(windowsChanged)), m_tools(std::move(tools))
{
}

Rack::~Rack() { stopAll(); }

std::optional<ToolKit::ToolType> Rack::typeFor(const QString& id) const { return find(m_tools, id); }

ToolKit::Tool* Rack::live(const QString& toolId) const
{
    const auto it = m_live.constFind(toolId);
    return it == m_live.constEnd() ? nullptr : it->get();
}

void Rack::open(const Catch::CatchJob& job, const QList<QUrl>& files)
{
    const auto type = typeFor(job.tool);
    if (!type)
        return;
    auto tool = m_live.value(job.tool);
    if (!tool) {
        tool = std::shared_ptr<ToolKit::Tool>(type->make().release());
        tool->start(true);
        m_live.insert(job.tool, tool);
        m_order.clear();
        for (const ToolKit::ToolType& each : m_tools) {
            if (m_live.contains(each.info().id))
                m_order << each.info().id;
        }
    }
    tool->open(files);
    if (QWidget* window = QApplication::activeWindow())
        window->raise();
    if (m_windowsChanged)
        m_windowsChanged();
}

void Rack::turnOff(const QString& toolId)
{
    // A tool is often turned off from its own menu, from inside one of its
    // signals: it goes away once that has returned, not under its own feet.
    // Taking it out first makes a second turn-off (its stop closing its
    // window, say) find nothing to do.
    if (auto tool = m_live.take(toolId)) {
        tool->stop();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [tool = std::move(tool)] {}, Qt::QueuedConnection);
    }
    m_order.removeAll(toolId);
    if (m_windowsChanged)
        m_windowsChanged();
}

bool Rack::shouldQuit()
{
    for (const QString& id : std::as_const(m_order)) {
        if (auto tool = m_live.value(id); tool && !tool->shouldQuit())
            return false;
    }
    return true;
}

void Rack::stopAll()
{
    const QList<QString> order = m_order;
    for (const QString& id : order) {
        if (auto tool = m_live.value(id))
            tool->stop();
    }
    m_live.clear();
    m_order.clear();
}

Catch::CatchOffers Rack::jobs(const QList<QUrl>& files) { return offersOf(m_tools, files); }

std::optional<ToolKit::ToolType> Rack::tool(const QString& id) { return typeFor(id); }

std::optional<Catch::CatchFace> Rack::face(const QList<Catch::CatchJob>& jobs)
{
    return face(jobs.isEmpty() ? std::nullopt : std::optional<QString>(jobs.first().tool));
}

void Rack::openSettings()
{
    if (m_showSettings)
        m_showSettings();
}

} // namespace CatchApp
