/*
 * Checks the interface that is handed out for embedding in another window, first over a sample
 * model and then through the tool's own life cycle. The sample part builds a preview model and a
 * view over it, confirms that the sample files are gone, and passes the view on for checks of
 * content and size. The life-cycle part asks one AppDelegate for interfaces before it has a model,
 * twice while it has one, and again after close(). That order matters, because each answer depends
 * on the state the previous step left.
 */
#include "Leafrin/LeafrinTool.h"
#include "Leafrin/Model/AppModel.h"
#include "Leafrin/Model/ScriptedQuestions.h"
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/Snapshot/PreviewModel.h"
#include "Leafrin/Views/HostingController.h"
#include "Leafrin/Views/MainView.h"
#include "Leafrin/Views/ThumbnailCache.h"
#include "Leafrin/Window/AppDelegate.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Leafrin::SelfTest {

// Gathers the parent folders of the open file and the merge items in a set, so a shared folder is
// tested once. A model that shows no files gives an empty set and the answer false.
bool sampleFilesLeftBehind(const AppModel& model)
{
    // The preview's own demo folder is where the files it shows lie. The
    // shared temporary folder is not compared before and after: another
    // program (or another run of this tool) may make its own demo folder
    // there at the same time.
    QSet<QString> folders;
    if (const auto& file = model.file())
        folders.insert(QFileInfo(file->url.toLocalFile()).absolutePath());
    for (const MergeItem& item : model.mergeItems())
        folders.insert(QFileInfo(item.url.toLocalFile()).absolutePath());
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) { return QFileInfo::exists(folder); });
}

// Takes ownership of the widget. A null pointer and a widget of another type fail alike, because
// the cast gives null for both.
void sampleInterfaceChecks(Checks& checks, std::unique_ptr<QWidget> made)
{
    auto* view = qobject_cast<MainView*>(made.get());
    if (!view) {
        checks.check(QStringLiteral("embed: the sample interface is made"), false);
        return;
    }
    checks.check(QStringLiteral("embed: the sample shows a document at work, drawn for the app's window"),
                 view->embedded() && view->model() && view->model()->file() &&
                     view->model()->tool() == Tool::organise);

    const QSizeF fitting = view->sizeThatFits(QSizeF(950, 700));
    // Each side may differ by up to 1, so a width of 949.5 passes and 951.5 does not.
    checks.check(QStringLiteral("embed: the sample interface fills the app window's room"),
                 std::abs(fitting.width() - 950) <= 1 && std::abs(fitting.height() - 700) <= 1,
                 ToolKit::ValueText::of(fitting));

    // Laid out in a window that is never shown, the view takes the window's room.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // The style's default margins would shrink the view: 9 on each side would leave 932 by 682 and
    // fail the exact comparison below.
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the window the widget's parent, and the window deletes it on return. The
    // unique_ptr must let go, or the widget would be deleted twice; view stays usable while the
    // window lives.
    layout->addWidget(made.release());
    window.resize(950, 700);
    // A window that is never shown does not get laid out by itself, so the layout is run by hand
    // before the size is read.
    layout->activate();
    const QSizeF given = view->size();
    checks.check(QStringLiteral("embed: \u2026and takes the size it is given, not one of its own"),
                 given == QSizeF(950, 700), ToolKit::ValueText::of(given));
}

void embedChecks(Checks& checks)
{
    Q_ASSERT(qobject_cast<QApplication*>(QCoreApplication::instance()));
    {
        LeafrinTool neverStarted;
        const std::unique_ptr<QWidget> none(neverStarted.makeEmbedded());
        checks.check(QStringLiteral("embed: a tool that was never started has no interface to embed"), !none);
    }

    // Declared before the model and the interface that use it, so it is destroyed after them.
    ThumbnailCache cache;
    const auto model = PreviewModel::makeEmbedded(cache);
    // The tool's own way of embedding, over the preview's model.
    std::unique_ptr<QWidget> made(model ? HostingController::make(model.get(), &cache) : nullptr);
    if (!model || !qobject_cast<MainView*>(made.get())) {
        checks.check(QStringLiteral("embed: the sample interface is made"), false);
        return;
    }
    // Asked while the model is still alive, so the files must already be gone by now and not
    // merely when the model is destroyed.
    checks.check(QStringLiteral("embed: \u2026and leaves no sample files behind"), !sampleFilesLeftBehind(*model));
    sampleInterfaceChecks(checks, std::move(made));

    AppDelegate owner;
    {
        const std::unique_ptr<QWidget> none(owner.makeEmbedded());
        checks.check(QStringLiteral("embed: nothing to embed before the tool starts"), !none);
    }
    // A model is put in place only if there is none yet. The fresh UUID gives the signature store
    // a path that other runs do not share.
    if (!owner.model())
        owner.setModel(std::make_unique<AppModel>(
            SignatureStore(QDir(QDir::tempPath())
                               .filePath(QStringLiteral("Leafrin-none-") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
            nullptr, std::make_shared<ScriptedQuestions>()));
    // Both interfaces are kept alive together, so different addresses prove two separate widgets.
    // Being declared after owner, they are also destroyed before it.
    const std::unique_ptr<QWidget> one(owner.makeEmbedded());
    const std::unique_ptr<QWidget> two(owner.makeEmbedded());
    const auto* first = qobject_cast<MainView*>(one.get());
    const auto* second = qobject_cast<MainView*>(two.get());
    checks.check(QStringLiteral("embed: a started tool makes a fresh interface each time, on one shared model"),
                 first && second && first != second && first->model() == second->model());
    owner.close();
    const std::unique_ptr<QWidget> after(owner.makeEmbedded());
    checks.check(QStringLiteral("embed: \u2026and none once stopped"), !after);
}

} // namespace Leafrin::SelfTest
