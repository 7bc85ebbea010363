#include "Loopra/Window/AppDelegate.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/Views/MainView.h"
#include "Loopra/Window/MainWindow.h"
#include "Loopra/Window/Questions.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Keys/KeyText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include <cmath>

namespace Loopra {

namespace {

const QString kGeometryKey = QStringLiteral("Loopra.MainWindow");

QString formatWord(ExportFormat format) { return format == ExportFormat::mp4 ? QStringLiteral("MP4") : QStringLiteral("GIF"); }

} // namespace

AppDelegate::EditorKey AppDelegate::editorKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return EditorKey::none;
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_O:
        return EditorKey::endHere;
    case Qt::Key_I:
        return EditorKey::startHere;
    case Qt::Key_Space:
        return EditorKey::playPause;
    case Qt::Key_Left:
        return shift ? EditorKey::backFar : EditorKey::back;
    case Qt::Key_Right:
        return shift ? EditorKey::forwardFar : EditorKey::forward;
    default:
        return EditorKey::none;
    }
}

AppDelegate::AppDelegate(std::shared_ptr<ClipModel> model, std::shared_ptr<Questions> questions, QObject* parent)
    : QObject(parent), m_model(std::move(model)), m_questions(std::move(questions))
{
}

AppDelegate::~AppDelegate()
{
    stop();
    delete m_menu;
}

void AppDelegate::start()
{
    if (m_started)
        return;
    m_started = true;
    qApp->installEventFilter(this);
    connect(m_model.get(), &ClipModel::exportChanged, this, &AppDelegate::refreshStatus, Qt::QueuedConnection);
    connect(m_model.get(), &ClipModel::clipChanged, this, &AppDelegate::refreshStatus, Qt::QueuedConnection);
    connect(m_model.get(), &ClipModel::changed, this, &AppDelegate::validate);
}

void AppDelegate::stop()
{
    m_model->disconnect(this);
    m_model->shutdown();
    if (m_started) {
        qApp->removeEventFilter(this);
        m_started = false;
    }
    // A question still waiting ends as cancelled, so what it would start never starts.
    m_questions->endOpenQuestion();
    if (m_window) {
        saveGeometry();
        if (m_menu)
            m_menu->setParent(nullptr);
        MainWindow* window = m_window;
        m_window = nullptr;
        window->hide();
        // A question's wait is still on the stack, under code of the window's
        // own (the button that asked): the window goes once it has unwound.
        if (m_asking > 0)
            window->deleteLater();
        else
            delete window;
    }
}

QString AppDelegate::statusLine() const
{
    const ExportState& state = m_model->exportState();
    switch (state.which) {
    case ExportState::Case::running: {
        const int percent = state.progress <= 0 ? 0 : static_cast<int>(std::floor(std::min(state.progress, 1.0) * 100));
        return QStringLiteral("Exporting ") + formatWord(m_model->format()) + QStringLiteral("… ")
               + QString::number(percent) + QStringLiteral("%");
    }
    case ExportState::Case::done:
        return QStringLiteral("Saved “") + QFileInfo(state.outcome->url.toLocalFile()).fileName() + QStringLiteral("”");
    case ExportState::Case::failed:
        return QStringLiteral("The export didn't finish");
    case ExportState::Case::idle:
        break;
    }
    return m_model->clip() ? QFileInfo(m_model->clip()->path()).fileName() : QString();
}

void AppDelegate::refreshStatus()
{
    const QString line = statusLine();
    if (line == m_lastStatus)
        return;
    m_lastStatus = line;
    ToolKit::ToolHost::shared().statusChanged(LoopraTool::info().id);
}

void AppDelegate::showMainWindow()
{
    if (!m_window) {
        WindowActions actions;
        const QPointer<AppDelegate> self(this);
        actions.open = [self] {
            if (self)
                self->chooseVideo();
        };
        actions.exportClip = [self] {
            if (self)
                self->chooseExportPlace();
        };
        auto* window = new MainWindow(new MainView(m_model.get(), actions, EditorContext{}), menu());
        window->setWindowTitle(LoopraTool::info().name);
        const int bar = menu()->sizeHint().height();
        window->resize(contentWidth, contentHeight + bar);
        window->setMinimumSize(leastWidth, leastHeight + bar);
        const auto stored = toolDefaults()->data(kGeometryKey);
        if (!(stored && window->restoreGeometry(*stored))) {
            if (QScreen* screen = QGuiApplication::primaryScreen())
                window->move(screen->availableGeometry().center() - QPoint(contentWidth / 2, (contentHeight + bar) / 2));
        }
        connect(window, &MainWindow::closing, this, &AppDelegate::windowWillClose);
        ToolKit::ToolHost::adopt(window, LoopraTool::info().id);
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    validate();
}

void AppDelegate::windowWillClose()
{
    saveGeometry();
    m_model->player().pause();
    if (m_model->isPlaying())
        m_model->togglePlay();
}

void AppDelegate::saveGeometry()
{
    if (m_window)
        toolDefaults()->set(m_window->saveGeometry(), kGeometryKey);
}

QMenuBar* AppDelegate::menu()
{
    if (m_menu)
        return m_menu;
    m_menu = new QMenuBar;
    auto& host = ToolKit::ToolHost::shared();
    QMenu* application = host.makeAppMenu();
    application->setTitle(host.appName);
    application->setParent(m_menu, application->windowFlags());
    m_menu->addMenu(application);

    const auto add = [this](QMenu* menu, const QString& title, const QKeySequence& keys, auto slot) {
        QAction* action = menu->addAction(title);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // The bare keys are the key filter's: shown beside the item, never a
    // shortcut that would take a letter from a text field.
    const auto clipItem = [this](QMenu* menu, const QString& title, const QString& keys, auto slot) {
        QAction* action = menu->addAction(title + QStringLiteral("\t") + ToolKit::KeyText::fromGlyphs(keys));
        action->setData(title);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    ClipModel* model = m_model.get();

    QMenu* file = m_menu->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Open Video…"), QKeySequence(Qt::CTRL | Qt::Key_O), &AppDelegate::chooseVideo);
    file->addSeparator();
    add(file, QStringLiteral("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E), &AppDelegate::chooseExportPlace);
    file->addSeparator();
    add(file, QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
        if (m_window)
            m_window->close();
    });

    QMenu* clip = m_menu->addMenu(QStringLiteral("Clip"));
    clipItem(clip, QStringLiteral("Play / Pause"), QStringLiteral("Space"), [model] { model->togglePlay(); });
    QAction* loop = add(clip, QStringLiteral("Loop the Selection"), QKeySequence(Qt::CTRL | Qt::Key_L), &AppDelegate::toggleLoop);
    loop->setCheckable(true);
    clip->addSeparator();
    clipItem(clip, QStringLiteral("Start Here"), QStringLiteral("I"), [model] { model->setStart(model->playhead()); });
    clipItem(clip, QStringLiteral("End Here"), QStringLiteral("O"), [model] { model->setEndHere(); });
    clip->addSeparator();
    clipItem(clip, QStringLiteral("Back One Frame"), QStringLiteral("Left"), [model] { model->nudge(-1); });
    clipItem(clip, QStringLiteral("Forward One Frame"), QStringLiteral("Right"), [model] { model->nudge(1); });
    clipItem(clip, QStringLiteral("Back Ten Frames"), QStringLiteral("⇧Left"), [model] { model->nudge(-10); });
    clipItem(clip, QStringLiteral("Forward Ten Frames"), QStringLiteral("⇧Right"), [model] { model->nudge(10); });

    QMenu* window = m_menu->addMenu(QStringLiteral("Window"));
    add(window, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [this] {
        if (m_window)
            m_window->showMinimized();
    });
    add(window, QStringLiteral("Zoom"), QKeySequence(), [this] {
        if (m_window)
            m_window->isMaximized() ? m_window->showNormal() : m_window->showMaximized();
    });
    window->addSeparator();
    add(window, LoopraTool::info().name, QKeySequence(Qt::CTRL | Qt::Key_0), &AppDelegate::showMainWindow);

    for (QMenu* menu : {file, clip, window})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validate);
    validate();
    return m_menu;
}

QAction* AppDelegate::action(const QString& title) const
{
    if (!m_menu)
        return nullptr;
    for (QAction* top : m_menu->actions())
        if (top->menu())
            for (QAction* item : top->menu()->actions())
                if (item->text() == title || item->data().toString() == title)
                    return item;
    return nullptr;
}

bool AppDelegate::editsText() const
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QTextEdit*>(focus)
           || qobject_cast<QPlainTextEdit*>(focus);
}

void AppDelegate::validate()
{
    if (!m_menu)
        return;
    const bool running = m_model->exportState().isRunning();
    const bool clip = m_model->clip().has_value();
    const auto enable = [this](const QString& title, bool on) {
        if (QAction* item = action(title))
            item->setEnabled(on);
    };
    enable(QStringLiteral("Open Video…"), !running);
    enable(QStringLiteral("Export…"), clip && !running);
    // The bare keys act on the editor window when it is the active one.
    const bool editing = clip && !running && m_window && m_window->isActiveWindow() && !editsText()
                         && !QApplication::activeModalWidget();
    for (const char* title : {"Play / Pause", "Start Here", "End Here", "Back One Frame", "Forward One Frame",
                              "Back Ten Frames", "Forward Ten Frames"})
        enable(QString::fromUtf8(title), editing);
    if (QAction* loop = action(QStringLiteral("Loop the Selection"))) {
        loop->setEnabled(true);
        loop->setChecked(m_model->loops());
    }
}

void AppDelegate::toggleLoop()
{
    m_model->setLoops(!m_model->loops());
    m_model->saveSettings();
    validate();
}

QWidget* AppDelegate::questionParent() const
{
    if (m_window && m_window->isActiveWindow())
        return m_window;
    QWidget* first = nullptr;
    for (const QPointer<QWidget>& view : m_embedded) {
        if (!view)
            continue;
        QWidget* host = view->window();
        if (host->isActiveWindow())
            return host;
        if (!first)
            first = host;
    }
    if (first)
        return first;
    return m_window;
}

void AppDelegate::chooseVideo()
{
    if (m_model->exportState().isRunning())
        return;
    const QPointer<AppDelegate> self(this);
    // The question may outlive this controller (the tool is turned off while
    // it waits): it keeps its own questions object, and nothing of the
    // controller is touched afterwards unless the controller is still there.
    const std::shared_ptr<Questions> questions = m_questions;
    ++m_asking;
    const auto url = questions->chooseVideo(questionParent());
    if (!self)
        return;
    --m_asking;
    if (url && !m_model->isShutDown())
        m_model->open(*url);
}

void AppDelegate::chooseExportPlace()
{
    if (!m_model->clip() || m_model->exportState().isRunning())
        return;
    if (m_model->isPlaying())
        m_model->togglePlay();
    const QPointer<AppDelegate> self(this);
    const std::shared_ptr<Questions> questions = m_questions;
    ++m_asking;
    const auto url = questions->chooseExportPlace(questionParent(), m_model->format(), m_model->suggestedName(),
                                                  m_model->clip()->path());
    if (!self)
        return;
    --m_asking;
    if (url && !m_model->isShutDown())
        m_model->startExport(*url);
}

bool AppDelegate::confirmQuit()
{
    if (!m_model->exportState().isRunning())
        return true;
    const QPointer<AppDelegate> self(this);
    const std::shared_ptr<Questions> questions = m_questions;
    ++m_asking;
    const bool quit = questions->confirmQuit(questionParent(), m_model->format());
    if (self)
        --m_asking;
    return quit;
}

QWidget* AppDelegate::makeEmbeddedController(ClipModel* model, WindowActions actions, bool staticMode, MainView** view)
{
    auto* editor = new MainView(model, std::move(actions), EditorContext{staticMode, false, true});
    auto* root = new ToolKit::FrostRoot(ToolKit::FrostRoot::Kind::window);
    root->setContent(editor);
    if (view)
        *view = editor;
    return new ToolKit::EmbeddedPane(root);
}

QWidget* AppDelegate::makeEmbedded()
{
    WindowActions actions;
    const QPointer<AppDelegate> self(this);
    actions.open = [self] {
        if (self)
            self->chooseVideo();
    };
    actions.exportClip = [self] {
        if (self)
            self->chooseExportPlace();
    };
    MainView* view = nullptr;
    QWidget* pane = makeEmbeddedController(m_model.get(), actions, false, &view);
    m_embedded.removeAll(nullptr);
    m_embedded.append(view);
    return pane;
}

bool AppDelegate::holdsEditor(QWidget* window) const
{
    if (window == m_window)
        return true;
    for (const QPointer<QWidget>& view : m_embedded)
        if (view && view->window() == window)
            return true;
    return false;
}

bool AppDelegate::handleKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    if (!window || !holdsEditor(window))
        return false;
    if (QApplication::activeWindow() != window || QApplication::activeModalWidget())
        return false;
    if (editsText() || !m_model->clip())
        return false;
    switch (editorKey(key, modifiers)) {
    case EditorKey::none:
        return false;
    case EditorKey::endHere:
        m_model->setEndHere();
        break;
    case EditorKey::startHere:
        m_model->setStart(m_model->playhead());
        break;
    case EditorKey::playPause:
        m_model->togglePlay();
        break;
    case EditorKey::back:
        m_model->nudge(-1);
        break;
    case EditorKey::forward:
        m_model->nudge(1);
        break;
    case EditorKey::backFar:
        m_model->nudge(-10);
        break;
    case EditorKey::forwardFar:
        m_model->nudge(10);
        break;
    }
    return true;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    return handleKey(widget->window(), key->key(), key->modifiers());
}

} // namespace Loopra
