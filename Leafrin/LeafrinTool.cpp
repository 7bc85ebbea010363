/*
 * Connects the PDF workbench to its host. The static calls need no instance and mostly pass
 * straight on to the job list, the dispatcher, the checks or the picture writer. start() builds
 * the controller and hands it a model made on the settings from defaults(). Later instance calls
 * go through m_controller, and its being null is what makes them do nothing, or return null,
 * before start and after stop.
 */
#include "Leafrin/LeafrinTool.h"

#include "Leafrin/Jobs/JobDispatch.h"
#include "Leafrin/Jobs/JobList.h"
#include "Leafrin/SelfTest/ChipCheck.h"
#include "Leafrin/SelfTest/SelfTest.h"
#include "Leafrin/Snapshot/PreviewView.h"
#include "Leafrin/Snapshot/WorkbenchPictures.h"
#include "Leafrin/Window/AppDelegate.h"
#include "Leafrin/Window/DialogQuestions.h"
#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Host/ToolStore.h"

namespace Leafrin {

LeafrinTool::LeafrinTool(QObject* parent) : ToolKit::Tool(parent) {}

LeafrinTool::~LeafrinTool() = default;

ToolKit::ToolInfo LeafrinTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("leafrin");
    info.name = QStringLiteral("PDF Tools");
    info.tagline = QStringLiteral("Merge, split, compress and sign PDFs");
    info.symbol = QStringLiteral("doc.on.doc.fill");
    info.tint = 0xC81E1E;
    info.group = ToolKit::ToolGroup::files;
    info.kind = ToolKit::ToolKind::window;
    info.shortcut = std::nullopt;
    info.permission = std::nullopt;
    info.keywords = {QStringLiteral("pdf"), QStringLiteral("merge"), QStringLiteral("split"),
                     QStringLiteral("sign"), QStringLiteral("compress"), QStringLiteral("pages")};
    info.menuBarByDefault = false;
    return info;
}

std::shared_ptr<ToolKit::DefaultsStore> LeafrinTool::defaults()
{
    // A function-local static is initialised once even when threads race here, so callers on any
    // thread share one store.
    static const std::shared_ptr<ToolKit::DefaultsStore> store =
        ToolKit::ToolStore::defaults(QStringLiteral("com.tavrel.leafrin"));
    return store;
}

QList<ToolKit::FileJob> LeafrinTool::fileJobs(const QList<QUrl>& files) { return JobList::fileJobs(files); }

ToolKit::FileJobResult LeafrinTool::runFileJob(const QString& id, const QList<QUrl>& files)
{
    return JobDispatch::runJob(id, files, Platform::Clipboard::system());
}

bool LeafrinTool::selfTest()
{
    // Both always run; the tool passes only when both do.
    const bool checked = SelfTest::run();
    const bool chips = ChipCheck::run();
    return checked && chips;
}

void LeafrinTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    // A repeated start ends here, so the running controller and its open document are not
    // replaced.
    if (!m_life.start())
        return;
    // The controller comes first because the questions hold a raw pointer to it. They ask it for
    // the window at the time of a question, not now.
    m_controller = std::make_unique<AppDelegate>(defaults());
    // The questions are modal on the workbench window once there is one.
    auto questions = std::make_shared<DialogQuestions>([controller = m_controller.get()] { return controller->window(); });
    m_controller->setModel(
        std::make_unique<AppModel>(SignatureStore(SignatureStore::defaultFolder()), defaults(), std::move(questions)));
}

void LeafrinTool::stop()
{
    if (!m_life.stop())
        return;
    // Closed while the object still exists; the reset then destroys it, and model() gives null
    // from there on.
    if (m_controller)
        m_controller->close();
    m_controller.reset();
}

AppModel* LeafrinTool::model() const { return m_controller ? m_controller->model() : nullptr; }

void LeafrinTool::open()
{
    if (m_controller)
        m_controller->openWindow();
}

void LeafrinTool::open(const QList<QUrl>& files)
{
    if (!m_controller || !m_controller->model())
        return;
    // The window opens before the files arrive, because receiving a locked PDF can ask for its
    // password at once.
    m_controller->openWindow();
    // The host opens the tool with files only for the "Sign or split" tile.
    m_controller->model()->receiveFromTile(files);
}

QMenuBar* LeafrinTool::mainMenu() { return m_controller ? m_controller->menu() : nullptr; }

QWidget* LeafrinTool::embeddedPreview() { return PreviewView::make(); }

bool LeafrinTool::snapshot(const QString& directory) { return WorkbenchPictures::write(directory); }

QWidget* LeafrinTool::makeEmbedded() { return m_controller ? m_controller->makeEmbedded() : nullptr; }

} // namespace Leafrin
