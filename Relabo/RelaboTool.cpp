#include "Relabo/RelaboTool.h"

#include "Relabo/SelfTest/SelfTest.h"
#include "ToolKit/Host/ToolStore.h"

#include <QGuiApplication>

namespace Relabo {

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

std::shared_ptr<ToolKit::DefaultsStore> RelaboTool::defaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> store =
        ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.") + info().id);
    return store;
}

void RelaboTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    if (m_model)
        return;
    m_model = std::make_unique<AppModel>(defaults(), AppModel::defaultFolder());
    // Files may have appeared or gone while another program was in front.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_activation = connect(app, &QGuiApplication::applicationStateChanged, m_model.get(),
                               [model = m_model.get()](Qt::ApplicationState state) {
                                   if (state == Qt::ApplicationActive)
                                       model->recheckFolders();
                               });
    }
}

void RelaboTool::stop()
{
    if (!m_model)
        return;
    disconnect(m_activation);
    m_activation = {};
    m_model.reset();
}

void RelaboTool::open() {}

void RelaboTool::open(const QList<QUrl>& files)
{
    if (!m_model)
        return;
    QList<QUrl> local;
    for (const QUrl& file : files) {
        if (file.isLocalFile())
            local.append(file);
    }
    m_model->add(local);
    open();
}

} // namespace Relabo
