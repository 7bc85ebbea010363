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
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

namespace Loopra {

namespace {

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
    : WindowShell({LoopraTool::info().id, LoopraTool::info().name, QSize(contentWidth, contentHeight),
                   QSize(leastWidth, leastHeight), QKeySequence(Qt::CTRL | Qt::Key_0), [] { return toolDefaults(); },
                   QStringLiteral("Loopra.MainWindow")},
                  parent)
    , m_model(std::move(model))
    , m_questions(std::move(questions))
{
}

AppDelegate::~AppDelegate()
{
    stop();
    closeShell();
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
    // A question's wait is still on the stack, under code of the window's
    // own (the button that asked): the window goes once it has unwound.
    closeWindow(isAsking());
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

WindowActions AppDelegate::editorActions()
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
    return actions;
}

QWidget* AppDelegate::makeWindow()
{
    auto* window = new MainWindow(new MainView(m_model.get(), editorActions(), EditorContext{}), menu());
    connect(window, &MainWindow::closing, this, &AppDelegate::windowWillClose);
    return window;
}

void AppDelegate::showMainWindow()
{
    showWindow();
    validate();
}

void AppDelegate::windowWillClose()
{
    saveGeometry();
    m_model->player().pause();
    if (m_model->isPlaying())
        m_model->togglePlay();
}

void AppDelegate::fillMenu(QMenuBar* bar)
{
    // The bare keys are the key filter's: shown beside the item, never a
    // shortcut that would take a letter from a text field.
    const auto clipItem = [this](QMenu* menu, const QString& title, const QString& keys, auto slot) {
        QAction* action = menu->addAction(title + QStringLiteral("\t") + ToolKit::KeyText::fromGlyphs(keys));
        action->setData(title);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    ClipModel* model = m_model.get();

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Open Video…"), QKeySequence(Qt::CTRL | Qt::Key_O), this, &AppDelegate::chooseVideo);
    file->addSeparator();
    file->addAction(QStringLiteral("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E), this,
                    &AppDelegate::chooseExportPlace);
    file->addSeparator();
    addCloseWindow(file);

    QMenu* clip = bar->addMenu(QStringLiteral("Clip"));
    clipItem(clip, QStringLiteral("Play / Pause"), QStringLiteral("Space"), [model] { model->togglePlay(); });
    QAction* loop = clip->addAction(QStringLiteral("Loop the Selection"), QKeySequence(Qt::CTRL | Qt::Key_L), this,
                                    &AppDelegate::toggleLoop);
    loop->setCheckable(true);
    clip->addSeparator();
    clipItem(clip, QStringLiteral("Start Here"), QStringLiteral("I"), [model] { model->setStart(model->playhead()); });
    clipItem(clip, QStringLiteral("End Here"), QStringLiteral("O"), [model] { model->setEndHere(); });
    clip->addSeparator();
    clipItem(clip, QStringLiteral("Back One Frame"), QStringLiteral("Left"), [model] { model->nudge(-1); });
    clipItem(clip, QStringLiteral("Forward One Frame"), QStringLiteral("Right"), [model] { model->nudge(1); });
    clipItem(clip, QStringLiteral("Back Ten Frames"), QStringLiteral("⇧Left"), [model] { model->nudge(-10); });
    clipItem(clip, QStringLiteral("Forward Ten Frames"), QStringLiteral("⇧Right"), [model] { model->nudge(10); });

    for (QMenu* menu : {file, clip})
        connect(menu, &QMenu::aboutToShow, this, &AppDelegate::validate);
    validate();
}

bool AppDelegate::editsText() const
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QTextEdit*>(focus)
           || qobject_cast<QPlainTextEdit*>(focus);
}

void AppDelegate::validate()
{
    const bool running = m_model->exportState().isRunning();
    const bool clip = m_model->clip().has_value();
    const auto enable = [this](const QString& title, bool on) {
        if (QAction* item = action(title))
            item->setEnabled(on);
    };
    enable(QStringLiteral("Open Video…"), !running);
    enable(QStringLiteral("Export…"), clip && !running);
    // The bare keys act on the editor window when it is the active one.
    const bool editing = clip && !running && window() && window()->isActiveWindow() && !editsText()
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
    if (window() && window()->isActiveWindow())
        return window();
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
    return window();
}

void AppDelegate::chooseVideo()
{
    if (m_model->exportState().isRunning())
        return;
    // The question may outlive this controller (the tool is turned off while
    // it waits): it keeps its own questions object, and nothing of the
    // controller is touched afterwards unless the controller is still there.
    const std::shared_ptr<Questions> questions = m_questions;
    const auto answer = ask([&] { return questions->chooseVideo(questionParent()); });
    if (!answer)
        return;
    if (const auto& url = *answer; url && !m_model->isShutDown())
        m_model->open(*url);
}

void AppDelegate::chooseExportPlace()
{
    if (!m_model->clip() || m_model->exportState().isRunning())
        return;
    if (m_model->isPlaying())
        m_model->togglePlay();
    const std::shared_ptr<Questions> questions = m_questions;
    const auto answer = ask([&] {
        return questions->chooseExportPlace(questionParent(), m_model->format(), m_model->suggestedName(),
                                            m_model->clip()->path());
    });
    if (!answer)
        return;
    if (const auto& url = *answer; url && !m_model->isShutDown())
        m_model->startExport(*url);
}

bool AppDelegate::confirmQuit()
{
    if (!m_model->exportState().isRunning())
        return true;
    const std::shared_ptr<Questions> questions = m_questions;
    // The answer holds even when the tool went while the question waited.
    bool quit = false;
    ask([&] { return quit = questions->confirmQuit(questionParent(), m_model->format()); });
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
    MainView* view = nullptr;
    QWidget* pane = makeEmbeddedController(m_model.get(), editorActions(), false, &view);
    m_embedded.removeAll(nullptr);
    m_embedded.append(view);
    return pane;
}

bool AppDelegate::holdsEditor(QWidget* window) const
{
    if (window == this->window())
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
