#include "Relabo/RelaboTool.h"

#include "Relabo/SelfTest/SelfTest.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "Relabo/Snapshot/Snapshot.h"
#include "Relabo/Views/MainView.h"
#include "Relabo/Window/AppDelegate.h"
#include "ToolKit/Host/ToolStore.h"


namespace Relabo {

RelaboTool::RelaboTool() = default;
RelaboTool::~RelaboTool() { stop(); }

ToolKit::ToolInfo RelaboTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("relabo");
    info.name = QStringLiteral("Batch Rename");
    info.tagline = QStringLiteral("Rename many files at once, with a preview");
    info.symbol = QStringLiteral("character.cursor.ibeam");
    info.tint = 0x16A34A;
    info.group = ToolKit::ToolGroup::files;
    info.kind = ToolKit::ToolKind::window;
    info.shortcut = std::nullopt;
    info.permission = std::nullopt;
    info.keywords = {QStringLiteral("rename"), QStringLiteral("files"), QStringLiteral("number")};
    info.menuBarByDefault = false;
    return info;
}

QList<ToolKit::FileJob> RelaboTool::fileJobs(const QList<QUrl>& files)
{
    if (files.size() < 2)
        return {};
    return {ToolKit::FileJob(QStringLiteral("open"), QStringLiteral("Rename them"), QStringLiteral("pencil"), true,
                             std::nullopt, std::nullopt, false)};
}

bool RelaboTool::selfTest() { return SelfTest::run(); }

bool RelaboTool::snapshot(const QString& directory) { return Snapshot::run(directory); }

std::shared_ptr<ToolKit::DefaultsStore> RelaboTool::defaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store =
        ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.") + info().id);
    return store;
}

void RelaboTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    if (m_controller)
        return;
    m_controller = std::make_unique<AppDelegate>(std::make_unique<AppModel>(defaults(), AppModel::defaultFolder()),
                                                 defaults());
    m_controller->watchActivation();
}

void RelaboTool::stop()
{
    if (!m_controller)
        return;
    m_controller->close();
    m_controller.reset();
}

void RelaboTool::useController(std::unique_ptr<AppDelegate> controller)
{
    stop();
    m_controller = std::move(controller);
}

AppModel* RelaboTool::model() const { return m_controller ? m_controller->model() : nullptr; }

void RelaboTool::open()
{
    if (m_controller)
        m_controller->showWindow();
}

void RelaboTool::open(const QList<QUrl>& files)
{
    if (m_controller)
        m_controller->open(files);
}

QMenuBar* RelaboTool::mainMenu() { return m_controller ? m_controller->menu() : nullptr; }

QWidget* RelaboTool::makeEmbedded()
{
    if (!m_controller)
        return nullptr;
    return new MainView(m_controller->model(), true);
}

QWidget* RelaboTool::embeddedPreview()
{
    std::unique_ptr<AppModel> sample = SampleModel::preview();
    auto* view = new MainView(sample.get(), true);
    // The view keeps its sample model for as long as it lives.
    sample.release()->setParent(view);
    return view;
}

} // namespace Relabo
