#include "Holdra/HoldraTool.h"

#include "Holdra/Jobs/ChipCheck.h"
#include "Holdra/Jobs/ChipJobs.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Snapshots/Snapshot.h"
#include "Holdra/Settings/DefaultsKeyValueStore.h"
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Views/SettingsView.h"
#include "ToolKit/Host/ToolStore.h"

#include <QPointer>
#include <QTimer>

namespace Holdra {

HoldraTool::HoldraTool() = default;
HoldraTool::~HoldraTool() = default;

ToolKit::ToolInfo HoldraTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("holdra");
    info.name = QStringLiteral("Holdra");
    info.tagline = QStringLiteral("Park files mid-drag, then drop them where they belong");
    info.symbol = QStringLiteral("tray.full.fill");
    info.tint = 0x000000;
    info.group = ToolKit::ToolGroup::desk;
    info.kind = ToolKit::ToolKind::background;
    info.shortcut = QStringLiteral("⌃⌥⌘I");
    info.permission = std::nullopt;
    info.keywords = {QStringLiteral("shelf"), QStringLiteral("drag"),  QStringLiteral("drop"),
                     QStringLiteral("park"),  QStringLiteral("hold"),  QStringLiteral("stash"),
                     QStringLiteral("tray"),  QStringLiteral("files")};
    info.menuBarByDefault = false;
    return info;
}

QList<ToolKit::QuickAction> HoldraTool::quickActions()
{
    return {{QStringLiteral("shelf"), QStringLiteral("Show the shelf"), QStringLiteral("tray.full"), false, true}};
}

QList<ToolKit::FileJob> HoldraTool::fileJobs(const QList<QUrl>& files) { return ChipJobs::jobs(files); }

ToolKit::FileJobResult HoldraTool::runFileJob(const QString& id, const QList<QUrl>& files)
{
    return ChipJobs::run(id, files);
}

bool HoldraTool::selfTest()
{
    const bool shelf = SelfTest::run();
    const bool jobs = ChipCheck::run();
    return shelf && jobs;
}

std::shared_ptr<ToolKit::DefaultsStore> HoldraTool::shelfDefaults()
{
    static const std::shared_ptr<ToolKit::DefaultsStore> suite = ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.holdra"));
    return suite;
}

bool HoldraTool::snapshot(const QString& directory) { return Snapshot::run(directory); }

QWidget* HoldraTool::embeddedPreview() { return Snapshot::embeddedPreview(); }

void HoldraTool::start(bool byUser)
{
    if (m_controller)
        return;
    m_controller = std::make_unique<ShelfController>(ShelfStore::standardFolder(),
                                                     std::make_unique<DefaultsKeyValueStore>(shelfDefaults()),
                                                     ShelfServices::system());
    m_controller->start(byUser, m_showingAtStop);
    m_showingAtStop = false;
}

void HoldraTool::stop()
{
    if (!m_controller)
        return;
    m_showingAtStop = m_controller->isShowing();
    m_controller->stop();
    m_controller.reset();
}

void HoldraTool::open()
{
    if (m_controller)
        m_controller->showSettings();
}

QWidget* HoldraTool::makeEmbedded()
{
    if (!m_controller)
        return nullptr;
    SettingsActions actions;
    QPointer<ShelfController> controller(m_controller.get());
    actions.toggleShelf = [controller] {
        if (controller)
            controller->toggleShelf();
    };
    actions.turnOff = [controller] {
        // A later turn of the main loop: the host stops the tool, and with it this view's owner.
        QTimer::singleShot(0, [controller] {
            if (controller)
                controller->turnOff();
        });
    };
    return SettingsView::makeEmbedded(m_controller->prefs(), m_controller->store(), m_controller->state(), actions);
}

QString HoldraTool::statusLine() const { return m_controller ? m_controller->statusLine() : QString(); }

void HoldraTool::open(const QList<QUrl>& files)
{
    if (!m_controller)
        return;
    m_controller->openFiles(files);
}

void HoldraTool::perform(const QString& actionId)
{
    if (m_controller && actionId == u"shelf")
        m_controller->toggleShelf();
}

} // namespace Holdra
