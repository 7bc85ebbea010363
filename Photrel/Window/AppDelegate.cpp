/*
 * Runs the converter's window: commands from the menu bar, the main view and embedded panes end in
 * the same few methods, which ask through the prompts object and then act on the batch model. The
 * model is the shared state. Its change signal decides which menu items are enabled, and its
 * progress signal refreshes the host's status line once watchProgress has been called. The
 * controller can go away while a question is on screen, so the paths that ask work from weak
 * pointers or local copies and check them before touching members again.
 */
#include "Photrel/Window/AppDelegate.h"

#include "Photrel/Batch/BatchModel.h"
#include "Photrel/Embedding/EmbeddedController.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/Window/MainWindow.h"
#include "Photrel/Window/Prompts.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace Photrel {

AppDelegate::AppDelegate(BatchModel* model, std::shared_ptr<Prompts> prompts, QObject* parent)
    : WindowShell({PhotrelTool::info().id, PhotrelTool::info().name,
                   QSize(MainWindow::contentWidth, MainWindow::contentHeight),
                   QSize(MainWindow::leastWidth, MainWindow::leastHeight), QKeySequence(Qt::CTRL | Qt::Key_0),
                   [] { return PhotrelTool::defaults(); }, QStringLiteral("Photrel.MainWindow")},
                  parent)
    , m_model(model)
    , m_prompts(std::move(prompts))
{
    connect(model, &BatchModel::changed, this, &AppDelegate::validate);
}

AppDelegate::~AppDelegate()
{
    // Done in the body, while the members still exist, because the window's closing signal sets a
    // flag here.
    closeShell();
}

void AppDelegate::watchProgress()
{
    // The host reads the status line again whenever the run or its count moves.
    m_progress = connect(m_model, &BatchModel::progressChanged, this,
                         [] { ToolKit::ToolHost::shared().statusChanged(PhotrelTool::info().id); });
}

// The texts double as keys: validate finds the actions by the same strings, so an item renamed
// here must be renamed there too, or its enabled state stops following the model.
void AppDelegate::fillMenu(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Add Images…"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &AppDelegate::addImages);
    file->addSeparator();
    file->addAction(QStringLiteral("Convert"), QKeySequence(Qt::CTRL | Qt::Key_Return), this, &AppDelegate::convert);
    file->addAction(QStringLiteral("Show Converted Images in File Manager"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this, &AppDelegate::reveal);
    file->addSeparator();
    file->addAction(QStringLiteral("Clear List"), QKeySequence(Qt::CTRL | Qt::Key_Backspace), this,
                    &AppDelegate::clearList);
    file->addSeparator();
    addCloseWindow(file);

    QMenu* edit = addEditMenu(bar);

    // Checking again as a menu opens catches what the model's signal doesn't tell, such as a
    // window that has been made since.
    for (QMenu* each : {file, edit})
        connect(each, &QMenu::aboutToShow, this, &AppDelegate::validate);
    validate();
}

// The lookups are tested for null because the model's signal is connected in the constructor,
// before fillMenu has run.
void AppDelegate::validate()
{
    const bool running = m_model->isRunning();
    if (QAction* add = action(QStringLiteral("Add Images…")))
        add->setEnabled(window() != nullptr);
    // Failed pictures count as pending, so Convert stays available for another try at them.
    if (QAction* start = action(QStringLiteral("Convert")))
        start->setEnabled(!running && m_model->pendingCount() > 0);
    if (QAction* show = action(QStringLiteral("Show Converted Images in File Manager")))
        show->setEnabled(!m_model->outputs().isEmpty());
    if (QAction* clear = action(QStringLiteral("Clear List")))
        clear->setEnabled(!running && !m_model->items().isEmpty());
}

// The window is passed as a function so that it is looked up when an action runs. The weak pointer
// turns an action into nothing if its view outlives this controller.
WindowActions AppDelegate::actionsFor(std::function<QWidget*()> presenting)
{
    const QPointer<AppDelegate> self(this);
    WindowActions actions;
    actions.addImages = [self, presenting] {
        if (self)
            self->chooseImages(presenting());
    };
    actions.chooseFolder = [self, presenting] {
        if (self)
            self->chooseOutputFolder(presenting());
    };
    actions.convert = [self, presenting] {
        if (self)
            self->startConversion(presenting());
    };
    return actions;
}

QWidget* AppDelegate::makeWindow()
{
    const QPointer<AppDelegate> self(this);
    auto* window = new MainWindow(m_model, menu(),
                                  actionsFor([self]() -> QWidget* { return self ? self->window() : nullptr; }));
    // The signal comes before the window hides, so the geometry is saved while it is still
    // showing.
    connect(window, &MainWindow::closing, this, [this] {
        m_windowWasClosed = true;
        saveGeometry();
    });
    return window;
}

void AppDelegate::showMainWindow()
{
    // A replace destination never survives the window being closed and opened again.
    if (m_windowWasClosed)
        m_model->forgetReplaceDestination();
    // Cleared at once, so showing the window again without a close in between keeps a replace
    // destination chosen since.
    m_windowWasClosed = false;
    if (showWindow())
        validate();
}

// Empty while idle; with 3 of 10 pictures finished it reads "Converting 3 of 10".
QString AppDelegate::statusLine() const
{
    if (!m_model->isRunning())
        return {};
    return QStringLiteral("Converting ") + QString::number(m_model->runFinished()) + QStringLiteral(" of ")
         + QString::number(m_model->runTotal());
}

bool AppDelegate::shouldQuit(const std::function<bool(qint64)>& ask) const
{
    if (!m_model->isRunning())
        return true;
    // With 10 in the run and 3 finished, the question is asked for 7. Without a function to ask
    // with, quitting goes ahead.
    return ask ? ask(m_model->runTotal() - m_model->runFinished()) : true;
}

bool AppDelegate::confirmQuit(qint64 notYetConverted)
{
    // The copy keeps the prompts object alive until the answer is back, even if this controller is
    // gone by then.
    const std::shared_ptr<Prompts> prompts = m_prompts;
    return prompts->confirmQuit(PhotrelTool::quitMessage(), PhotrelTool::quitInformative(notYetConverted));
}

void AppDelegate::tearDown()
{
    // Cut first, so that stopping the batch sends no more status updates to the host. If
    // watchProgress was never called, this does nothing.
    disconnect(m_progress);
    m_model->tearDown();
    // Turning the tool off never waits; quitting waits only for the pictures
    // being written, so none is cut off when the process ends.
    if (ToolKit::ToolHost::shared().isQuitting)
        m_model->finishWriting();
    closeWindow();
}

void AppDelegate::addImages() { chooseImages(window()); }

void AppDelegate::convert() { startConversion(window()); }

void AppDelegate::reveal() { m_model->revealOutputs(); }

void AppDelegate::clearList() { emptyList(); }

void AppDelegate::emptyList() { m_model->clear(); }

void AppDelegate::chooseImages(QWidget* presenting)
{
    const QPointer<AppDelegate> self(this);
    // The answer may come long after this method has returned, so it is dropped if the controller
    // has gone.
    m_prompts->chooseImages(presenting, [self](const QList<QUrl>& urls) {
        if (self)
            self->m_model->add(urls);
    });
}

void AppDelegate::chooseOutputFolder(QWidget* presenting)
{
    // The tool may be turned off while the panel waits: the prompts object
    // lives through the question, and nothing here is touched after it
    // unless this controller is still there.
    const std::shared_ptr<Prompts> prompts = m_prompts;
    // The outer optional tells whether there is an answer to act on, the inner one whether a
    // folder was chosen. Both are tested before a member is read again.
    const auto answer = ask([&] { return prompts->chooseFolder(presenting, m_model->settings().outputFolder); });
    if (!answer || !*answer)
        return;
    // Two assignments, each through the model's change rule: the folder, then the destination.
    ConvertSettings settings = m_model->settings();
    settings.outputFolder = **answer;
    m_model->apply(settings);
    // Read back rather than reused, so whatever the model made of the first change is kept.
    settings = m_model->settings();
    settings.destination = Destination::folder;
    m_model->apply(settings);
}

QString AppDelegate::replaceMessage(qint64 pending)
{
    return pending == 1 ? QStringLiteral("Replace the original image?")
                        : QStringLiteral("Replace ") + QString::number(pending) + QStringLiteral(" original images?");
}

QString AppDelegate::replaceInformative()
{
    return QStringLiteral("Each original is moved to the Trash and the converted file takes its place. You can get the "
                          "originals back from the Trash until you empty it.");
}

void AppDelegate::startConversion(QWidget* presenting)
{
    if (m_model->isRunning() || m_model->pendingCount() < 1)
        return;
    // A field being edited commits its value first.
    if (presenting)
        if (QWidget* focus = presenting->focusWidget())
            focus->clearFocus();
    // Read after the focus change, since a value committed there may have altered the settings.
    switch (m_model->settings().destination) {
    case Destination::subfolder:
        break;
    case Destination::folder:
        if (!m_model->settings().outputFolder) {
            // The chooser returns nothing, so this pointer is how the method learns that the
            // controller went away meanwhile.
            const QPointer<AppDelegate> self(this);
            chooseOutputFolder(presenting);
            if (!self)
                return;
        }
        // Still empty when the chooser was cancelled; the run is then given up.
        if (!m_model->settings().outputFolder)
            return;
        break;
    case Destination::replace: {
        const std::shared_ptr<Prompts> prompts = m_prompts;
        const auto replace = ask([&] {
            return prompts->confirmReplace(presenting, replaceMessage(m_model->pendingCount()), replaceInformative());
        });
        // Anything but a clear yes leaves the originals alone, and no member is read on this way
        // out.
        if (!replace || !*replace)
            return;
        break;
    }
    }
    m_model->convertAll();
}

QWidget* AppDelegate::makeEmbedded()
{
    const QPointer<AppDelegate> self(this);
    // The host's window is looked up when an action runs, not now.
    QWidget* view = makeEmbeddedController(
        m_model, actionsFor([self]() -> QWidget* { return self ? self->m_embedded.hostWindow() : nullptr; }));
    m_embedded.add(view);
    return view;
}

} // namespace Photrel
