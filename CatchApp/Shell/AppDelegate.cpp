#include "CatchApp/Shell/AppDelegate.h"

#include "CatchApp/Registry/Rack.h"
#include "CatchApp/Shell/AppAppearance.h"
#include "CatchApp/Shell/DrawnAppIcon.h"
#include "CatchApp/Shell/Window.h"
#include "CatchApp/Windows/SettingsView.h"
#include "CatchApp/Windows/WelcomeView.h"
#include "Catch/Catcher/NotchCatcher.h"
#include "Catch/Island/NotchStage.h"
#include "Platform/App/Bundle.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/App/SingleInstance.h"
#include "Platform/Desktop/DesktopNotifier.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Symbols/TrayIcon.h"
#include "Platform/Threads/EndOfRun.h"
#include "Platform/Threads/LooseThreads.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSystemTrayIcon>
#include <QUrlQuery>

namespace CatchApp {
namespace {

const QString kWelcomed = QStringLiteral("catch.welcomed");
const QString kSupportAddress = QStringLiteral("support@kesp.app");

// The icon theme's icon, installed with the package; from a build tree, the drawn one.
QIcon applicationIcon()
{
    const QIcon icon = QIcon::fromTheme(Platform::Bundle::identifier());
    return icon.isNull() ? QIcon(new DrawnAppIcon) : icon;
}

} // namespace

AppDelegate::AppDelegate(CommandLine line, QObject* parent)
    : QObject(parent),
      m_line(std::move(line)),
      m_defaults(ToolKit::ToolStore::standard()),
      m_notes(std::make_shared<Platform::DesktopNotifier>())
{
    static Platform::LooseThreads::Lane sweeps("the sweep of partial files", 1);
    m_sweep = std::make_unique<Platform::LooseThreads>(sweeps);
}

AppDelegate::~AppDelegate() { terminate(); }

Rack& AppDelegate::rack()
{
    if (!m_rack) {
        QPointer<AppDelegate> self(this);
        m_rack = std::make_shared<Rack>([self] { if (self) self->openSettings(); }, [] {});
    }
    return *m_rack;
}

Catch::NotchCatcher& AppDelegate::catcher()
{
    if (!m_catcher) {
        Catch::CatcherServices services = Catch::CatcherServices::system();
        services.stage = [](Catch::NotchModel& model, Catch::NotchMotion& motion) -> QWidget* {
            return new Catch::NotchStage(model, motion);
        };
        rack();
        m_catcher = std::make_unique<Catch::NotchCatcher>(m_rack, m_defaults, QStringLiteral("catch.enabled"), services);
    }
    return *m_catcher;
}

void AppDelegate::launch()
{
    // A second launch hands its wish to the running copy and leaves.
    m_instance = std::make_unique<Platform::SingleInstance>(QStringLiteral("kesp"));
    connect(m_instance.get(), &Platform::SingleInstance::messageReceived, this, [this](const QByteArray& message) {
        if (message == "settings")
            openSettings();
    });
    if (!m_instance->claim("settings")) {
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return;
    }

    // The launcher entry's icon (the entry's id is set at start).
    QApplication::setWindowIcon(applicationIcon());

    QPointer<AppDelegate> self(this);
    ToolKit::ToolHost& host = ToolKit::ToolHost::shared();
    host.appName = Platform::Bundle::name();
    host.turnOffHandler = [self](const QString& id) { if (self) self->rack().turnOff(id); };
    host.showDashboardHandler = [self] { if (self) self->openSettings(); };
    host.appMenuBuilder = [self]() -> QMenu* { return self ? MainMenu::appMenu(self->menuActions()) : new QMenu(); };
    AppAppearance::follow();

    m_signals = std::make_unique<QuitSignals>();
    connect(m_signals.get(), &QuitSignals::quitRequested, this, &AppDelegate::quit);
    connect(m_signals.get(), &QuitSignals::forcedStopRequested, this, &AppDelegate::forceStop);
    m_quitKey = std::make_unique<QuitKey>([self] { if (self) self->quit(); });

    // Hidden partial files that a run killed in the middle of a job left
    // beside the user's files go now that this is the one running copy. On a
    // thread of its own that nobody waits for: a journal can hold many
    // thousands of notes, and the files lie where the user's do, on a share
    // perhaps, whose server may have stopped. A quit stops the sweep at its
    // next note; what is left goes at the next start.
    m_sweep->start([] { Platform::PartialFile::sweep(&Platform::PartialFile::quitting); });

    // What a window's jobs freed goes back to the system once the user turns
    // to another program; the notch gives back after each of its own jobs.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            Platform::HeapPolicy::giveBack();
    });

    makeStatusItem();
    catcher().start();
    connect(m_catcher.get(), &Catch::NotchCatcher::unavailable, this, &AppDelegate::rebuildStatusMenu);
    // A result that came back after its panel had moved on is told briefly.
    m_notes.setTray(m_tray);
    connect(m_catcher.get(), &Catch::NotchCatcher::note, this,
            [this](const QString& text) { m_notes.tell(Platform::Bundle::name(), text); });

    if (m_line.catchFile) {
        catcher().tryOut({QUrl::fromLocalFile(QFileInfo(*m_line.catchFile).absoluteFilePath())});
    } else if (!m_line.quiet && !m_defaults->boolean(kWelcomed)) {
        openWelcome();
    }
}

void AppDelegate::makeStatusItem()
{
    connect(&m_menu, &QMenu::aboutToShow, this, &AppDelegate::rebuildStatusMenu);
    rebuildStatusMenu();
    // Without a tray the program still runs and catches; a second launch opens the settings.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(
        QIcon::fromTheme(Platform::Bundle::identifier(), Platform::TrayIcon::of(QStringLiteral("drop.fill"))), this);
    m_tray->setToolTip(Platform::Bundle::name());
    m_tray->setContextMenu(&m_menu);
    m_tray->show();
}

StatusMenu::State AppDelegate::statusState() const
{
    StatusMenu::State state;
    state.enabled = m_catcher ? m_catcher->enabled() : true;
    state.pausedUntil = m_catcher ? m_catcher->pausedUntil() : std::nullopt;
    state.now = QDateTime::currentDateTimeUtc();
    state.appName = Platform::Bundle::name();
    if (m_catcher)
        state.unavailableReason = m_catcher->unavailableReason();
    return state;
}

void AppDelegate::rebuildStatusMenu()
{
    QPointer<AppDelegate> self(this);
    StatusMenu::Actions actions;
    actions.toggleCatching = [self] { if (self) self->toggleCatching(); };
    actions.pause = [self] { if (self) self->pause(); };
    actions.resume = [self] { if (self) self->resume(); };
    actions.openSettings = [self] { if (self) self->openSettings(); };
    actions.openWelcome = [self] { if (self) self->openWelcome(); };
    actions.emailSupport = [] { emailSupport(); };
    actions.quit = [self] { if (self) self->quit(); };
    StatusMenu::fill(m_menu, statusState(), actions);
}

void AppDelegate::toggleCatching()
{
    catcher().setEnabled(!catcher().enabled());
    rebuildStatusMenu();
}

void AppDelegate::pause()
{
    catcher().setPausedUntil(QDateTime::currentDateTimeUtc().addSecs(3600));
    rebuildStatusMenu();
}

void AppDelegate::resume()
{
    catcher().setPausedUntil(std::nullopt);
    rebuildStatusMenu();
}

MainMenu::Actions AppDelegate::menuActions()
{
    QPointer<AppDelegate> self(this);
    return {[self] { if (self) self->openSettings(); }, [self] { if (self) self->quit(); }};
}

void AppDelegate::openSettings()
{
    if (!m_settings) {
        QPointer<AppDelegate> self(this);
        const MainMenu::Actions actions = menuActions();
        m_settings = std::make_unique<Window>(
            Platform::Bundle::name() + QStringLiteral(" Settings"), SettingsView::contentSize,
            [self]() -> QWidget* {
                return self ? new SettingsView(&self->catcher(), LoginBinding::system(), true) : nullptr;
            },
            std::function<void()>(), [actions](QWidget* window) { return MainMenu::mainMenu(window, actions); });
    }
    m_settings->show();
}

void AppDelegate::openWelcome()
{
    if (!m_welcome) {
        QPointer<AppDelegate> self(this);
        const MainMenu::Actions actions = menuActions();
        m_welcome = std::make_unique<Window>(
            QStringLiteral("Welcome to ") + Platform::Bundle::name(), WelcomeView::contentSize,
            [self]() -> QWidget* {
                if (!self)
                    return nullptr;
                return new WelcomeView(WelcomeView::samplePhoto(), LoginBinding::system(),
                                       [self] { if (self) self->welcomeDone(); });
            },
            [self] { if (self) self->welcomeClosed(); },
            [actions](QWidget* window) { return MainMenu::mainMenu(window, actions); });
    }
    m_welcome->show();
}

void AppDelegate::welcomeDone()
{
    welcomeClosed();
    if (m_welcome)
        m_welcome->hide();
}

void AppDelegate::welcomeClosed() { m_defaults->set(true, kWelcomed); }

void AppDelegate::emailSupport()
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), Platform::Bundle::name() + u' ' + Platform::Bundle::version());
    QUrl mail(QStringLiteral("mailto:") + kSupportAddress);
    mail.setQuery(query);
    QDesktopServices::openUrl(mail);
}

void AppDelegate::quit()
{
    // A quit asked again while the tools are being asked (a key in their
    // question, a second menu click) waits for that answer.
    if (m_asking || m_terminated)
        return;
    m_asking = true;
    const bool agreed = rack().shouldQuit();
    m_asking = false;
    if (agreed)
        endLoops();
}

void AppDelegate::forceStop()
{
    // A second signal soon after the first: the user means it. Tools are
    // stopped, which never asks, so nothing they hold is left half-done.
    endLoops();
}

void AppDelegate::endLoops()
{
    ToolKit::ToolHost::shared().isQuitting = true;
    // A job under way stops at its next step once its partial is taken back,
    // so quitting neither waits for it nor leaves half a file behind; one
    // not begun never begins, and the rest of the run has its bound.
    Platform::EndOfRun::begin(0);
    Platform::PartialFile::removeOwn();
    // Every event loop ends, the ones of waiting dialogs too: each dialog
    // answers as cancelled and what it would have started never starts. The
    // tools are stopped by terminate() once the loops have unwound, never
    // under a dialog that is still on the stack.
    QCoreApplication::exit(0);
}

void AppDelegate::terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    Platform::PartialFile::removeOwn();
    if (m_catcher)
        m_catcher->stop();
    if (m_rack)
        m_rack->stopAll();
    if (m_tray)
        m_tray->hide();
}

} // namespace CatchApp
