#include "Lexmond/Controller/AppDelegate.h"

#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Capture/ScreenAccess.h"
#include "Lexmond/Controller/PictureChoice.h"
#include "Lexmond/Controller/StatusText.h"
#include "Lexmond/Engine/GrabText.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/History/GrabOutcome.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/MenuView.h"
#include "Lexmond/Window/TrayPanel.h"

#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/HotKeys/HotKeys.h"

#include "Platform/Capture/ScreenCapture.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Threads/LongTask.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QSystemTrayIcon>

namespace Lexmond {
namespace {

const QString toolId = QStringLiteral("lexmond");

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_overlay(m_services.hotKeys, m_services.showOverlayWindows)
    , m_hud(m_services.scheduler)
    , m_copiedMark(m_services.scheduler, copiedMarkSeconds, [this] { m_model.setJustCopied(m_copiedMark.value()); })
    , m_drops(m_model, [this](const QMimeData* data, bool perform) { return readDrop(data, perform); })
{
}

AppDelegate::~AppDelegate()
{
    *m_alive = false;
    stop();
}

void AppDelegate::start(bool byUser)
{
    if (m_stopped)
        return;
    QPointer<AppDelegate> self(this);
    m_model.grabFromScreen = [self] {
        if (self)
            self->grabFromMenu();
    };
    m_model.grabFromFile = [self] {
        if (self)
            self->chooseImageFile();
    };
    m_model.requestAccess = [self] {
        if (self)
            self->requestAccess();
    };
    m_model.copyAgain = [self](const Grab& grab) {
        if (self)
            self->copyAgain(grab);
    };
    m_model.turnOff = [] { ToolKit::ToolHost::shared().turnOff(toolId); };
    m_model.drop = [self](const QMimeData* data) { return self ? self->readDrop(data, true) : false; };

    if (m_services.showsTrayItem && m_services.showsTrayItem() && TrayPanel::available()) {
        m_tray = std::make_unique<TrayPanel>(m_model, m_services.pointer, m_services.drags,
                                             [this] { return makePanel(false); }, &m_drops);
        connect(m_tray.get(), &TrayPanel::opening, this, &AppDelegate::refreshAccess);
    }
    m_model.setHasMenuBarItem(m_tray != nullptr);
    registerHotKey();

    GrabHistory& history = m_services.history;
    if (m_services.settings.values().rememberHistory)
        history.load();
    history.setRemembers(m_services.settings.values().rememberHistory);

    m_settingsLink = connect(&m_services.settings, &Settings::valuesChanged, this,
                             [this](const Preferences& values) { settingsChanged(values); });
    refreshAccess();

    if (byUser && (!m_model.hasScreenAccess() || m_model.hotKeyTaken())) {
        std::weak_ptr<bool> alive = m_alive;
        m_services.scheduler.after(attentionDelay, [this, alive] {
            if (alive.lock() && !m_stopped)
                showWindow();
        });
    }
}

void AppDelegate::stop()
{
    const bool wasStopped = m_stopped;
    m_stopped = true;
    m_overlay.cancel();
    m_services.hotKeys.unregister(toolId);
    m_registeredHotKey.reset();
    disconnect(m_settingsLink);
    m_hud.dismiss();
    m_services.sound.stop();
    // The tray panel has no parent, and its views hold the model: it goes with us.
    m_tray.reset();
    if (m_window) {
        m_window->removeEventFilter(&m_drops);
        m_window->retire();
        delete m_window.data();
    }
    if (!wasStopped && !m_services.settings.values().rememberHistory) {
        // Forgotten when the grabber stops, unless kept across launches.
        m_services.history.clear();
    }
}

void AppDelegate::registerHotKey()
{
    ToolKit::HotKeys& keys = m_services.hotKeys;
    if (m_registeredHotKey)
        keys.unregister(toolId, m_registeredHotKey->keyCode, quint32(m_registeredHotKey->modifiers));
    const HotKeyPreset preset = m_services.settings.preset();
    m_registeredHotKey = preset;
    QPointer<AppDelegate> self(this);
    const bool held = keys.registerKey(preset.keyCode, quint32(preset.modifiers), toolId, [self] {
        if (self)
            self->grab();
    });
    m_model.setShortcutsUnavailable(keys.unavailableReason());
    m_model.setHotKeyTaken(!held);
    ToolKit::ToolHost::shared().statusChanged(toolId);
}

void AppDelegate::settingsChanged(const Preferences& values)
{
    if (m_stopped)
        return;
    if (!m_registeredHotKey || m_registeredHotKey->id != values.hotKey)
        registerHotKey();
    m_services.history.setRemembers(values.rememberHistory);
}

void AppDelegate::refreshAccess()
{
    m_model.setHasScreenAccess(ScreenAccess::granted(m_services.capture));
    m_model.setAccessUnavailable(m_services.capture.unavailableReason());
    m_model.setAskedForAccess(ScreenAccess::asked(m_services.settings.store()));
    ToolKit::ToolHost::shared().statusChanged(toolId);
}

QString AppDelegate::statusLine() const
{
    return StatusText::make(m_services.settings.preset().displayText(), m_model.hotKeyTaken(), m_model.hasScreenAccess(),
                            m_model.shortcutsUnavailable());
}

QWidget* AppDelegate::popup() const { return m_tray ? m_tray->popup() : nullptr; }

QSystemTrayIcon* AppDelegate::trayItem() const { return m_tray ? m_tray->icon() : nullptr; }

QWidget* AppDelegate::makePanel(bool embedded)
{
    QPointer<AppDelegate> self(this);
    auto* view = new MenuView(m_model, m_services.settings, m_services.history, embedded,
                              [self] { return self ? self->statusLine() : QString(); });
    auto* root = new ToolKit::FrostRoot(embedded ? ToolKit::FrostRoot::Kind::overlay : ToolKit::FrostRoot::Kind::window);
    root->setContent(view);
    return root;
}

void AppDelegate::showWindow()
{
    if (m_stopped || m_overlay.isShowing())
        return;
    refreshAccess();
    if (!m_window) {
        m_window = new MainWindow(makePanel(false), m_services.settings.store());
        m_window->installEventFilter(&m_drops);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AppDelegate::closeWindow()
{
    if (m_window)
        m_window->hide();
}

void AppDelegate::closePopup()
{
    if (m_tray)
        m_tray->close();
}

QWidget* AppDelegate::makeEmbedded()
{
    if (m_stopped)
        return nullptr;
    refreshAccess();
    return new ToolKit::EmbeddedPane(makePanel(true));
}

void AppDelegate::grab()
{
    if (m_stopped)
        return;
    if (m_overlay.isShowing()) {
        m_overlay.cancel();
        return;
    }
    if (m_freezing)
        return;
    if (ScreenAccess::granted(m_services.capture)) {
        closePopup();
        closeWindow();
        beginPick();
        return;
    }
    if (m_tray)
        m_tray->open();
    else
        showWindow();
}

void AppDelegate::beginPick()
{
    // Our own windows leave the screen first: the pictures are taken of
    // the screens as they are, and what is frozen is what is read.
    m_hud.dismiss();
    Platform::ScreenCapture& capture = m_services.capture;
    QPointer<AppDelegate> self(this);
    if (!capture.freezes()) {
        // The desktop's own picker chooses the area; the note goes where the grabber's window would be.
        capture.capture(Platform::CaptureMode::area, nullptr, [self](Platform::CaptureOutcome outcome) {
            if (!self || self->m_stopped)
                return;
            if (outcome.kind == Platform::CaptureOutcome::Kind::captured)
                self->read(outcome.picture, self->anchorRect());
            else if (outcome.kind == Platform::CaptureOutcome::Kind::failed)
                self->failed(QStringLiteral("Couldn't capture the screen"), self->anchorRect());
        });
        return;
    }
    m_freezing = true;
    capture.freeze([self](QList<Platform::FrozenScreen> screens) {
        if (!self)
            return;
        self->m_freezing = false;
        if (self->m_stopped)
            return;
        if (screens.isEmpty()) {
            self->refreshAccess();
            self->failed(QStringLiteral("Couldn't capture the screen"), self->anchorRect());
            return;
        }
        self->m_overlay.begin(screens, QCursor::pos(), [self](std::optional<ScreenSelection> selection) {
            if (self)
                self->selectionFinished(selection);
        });
    });
}

void AppDelegate::selectionFinished(std::optional<ScreenSelection> selection)
{
    if (!selection || m_stopped)
        return;
    const auto captured = GrabCapture::capture(*selection, m_overlay.screens());
    if (const QImage* picture = std::get_if<QImage>(&captured)) {
        read(*picture, selection->globalRect);
        return;
    }
    refreshAccess();
    failed(QStringLiteral("Couldn't capture the screen"), selection->globalRect);
}

void AppDelegate::grabFromMenu()
{
    refreshAccess();
    if (!m_model.hasScreenAccess())
        return;
    closePopup();
    closeWindow();
    std::weak_ptr<bool> alive = m_alive;
    m_services.scheduler.after(menuGrabDelay, [this, alive] {
        if (alive.lock())
            grab();
    });
}

void AppDelegate::chooseImageFile()
{
    closePopup();
    if (!m_services.chooseImageFile)
        return;
    if (const auto file = m_services.chooseImageFile(m_window))
        read(*file);
}

void AppDelegate::requestAccess()
{
    ScreenAccess::request(m_services.settings.store());
    refreshAccess();
}

void AppDelegate::open(const QList<QUrl>& files)
{
    if (m_stopped)
        return;
    if (files.isEmpty()) {
        showWindow();
        return;
    }
    read(PictureChoice::among(files));
}

void AppDelegate::read(const QUrl& file)
{
    if (m_stopped)
        return;
    const auto picture = file.isLocalFile() ? ImageLoader::load(file.toLocalFile()) : std::nullopt;
    if (picture)
        read(*picture, anchorRect());
    else
        failed(QStringLiteral("Couldn't open that image"), anchorRect());
}

void AppDelegate::failed(const QString& text, const QRectF& near)
{
    show(HUDMessage{QStringLiteral("exclamationmark.triangle.fill"), text, std::nullopt, {}}, SoundBox::nothing(), near);
}

bool AppDelegate::readDrop(const QMimeData* data, bool perform)
{
    if (!data || m_stopped)
        return false;
    const auto dropped = PictureChoice::inDrop(*data);
    if (std::holds_alternative<std::monostate>(dropped))
        return false;
    if (!perform)
        return true;
    QPointer<AppDelegate> self(this);
    QMetaObject::invokeMethod(this, [self, dropped] {
        if (!self)
            return;
        if (const QUrl* file = std::get_if<QUrl>(&dropped)) {
            self->read(*file);
            return;
        }
        // Data that does not turn out to be a picture is said so, as for a file.
        if (const auto picture = ImageLoader::load(std::get<QByteArray>(dropped)))
            self->read(*picture, self->anchorRect());
        else
            self->failed(QStringLiteral("Couldn't open that image"), self->anchorRect());
    }, Qt::QueuedConnection);
    return true;
}

QRectF AppDelegate::anchorRect() const
{
    const qreal span = GrabCapture::mainScreenHeight();
    if (m_tray) {
        const QRect icon = m_tray->icon()->geometry();
        if (icon.isValid() && !icon.isEmpty())
            return GrabCapture::bottomUp(QRectF(icon), span);
    }
    if (m_window && m_window->isVisible())
        return GrabCapture::bottomUp(QRectF(m_window->frameGeometry()), span);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRectF frame = GrabCapture::bottomUp(QRectF(screen->geometry()), span);
    const QRectF visible = GrabCapture::bottomUp(QRectF(screen->availableGeometry()), span);
    return QRectF(frame.center().x(), visible.top() + visible.height(), 0, 0);
}

void AppDelegate::read(const QImage& picture, const QRectF& near)
{
    if (m_stopped)
        return;
    const Preferences values = m_services.settings.values();
    const JoinMode mode = values.joinMode;
    const bool columns = values.detectColumns;
    QFuture<GrabText> reading
        = Platform::LongTask::run([picture, mode, columns] { return GrabText::read(picture, mode, columns); });
    reading.then(this, [this, near](const GrabText& result) {
        deliver(result.text, result.lineCount, result.codes, near);
        emit readingFinished();
    });
}

void AppDelegate::deliver(const QString& text, int lineCount, const QList<DetectedCode>& codes, const QRectF& near)
{
    if (m_stopped)
        return;
    const GrabOutcome outcome(text, lineCount, codes);
    if (!outcome.copied) {
        delivered(outcome, near);
        return;
    }
    // "Copied" only once the clipboard holds it: another program may keep
    // it, and then nothing was copied to keep in the history either. The
    // put never keeps the main thread waiting for the desktop.
    std::weak_ptr<bool> alive = m_alive;
    m_services.clipboard.putLater([copied = *outcome.copied](Platform::Clipboard& to) { return to.setText(copied); },
                                  this, [this, alive, outcome, near](bool ours) {
                                      if (!alive.lock() || m_stopped)
                                          return;
                                      if (!ours) {
                                          failed(outcome.notCopiedNote, near);
                                          return;
                                      }
                                      delivered(outcome, near);
                                  });
}

void AppDelegate::delivered(const GrabOutcome& outcome, const QRectF& near)
{
    for (const Grab& grab : outcome.history)
        m_services.history.add(grab);
    HUDMessage message{outcome.symbol, outcome.note, std::nullopt, {}};
    if (outcome.offer) {
        message.actionTitle = QStringLiteral("Copy ") + outcome.offer->kind + QStringLiteral(" instead");
        const QString payload = outcome.offer->payload;
        const QString refused = QStringLiteral("Couldn't copy the ") + outcome.offer->kind;
        std::weak_ptr<bool> alive = m_alive;
        message.action = [this, alive, payload, refused, near] {
            if (!alive.lock())
                return;
            m_services.clipboard.putLater([payload](Platform::Clipboard& to) { return to.setText(payload); }, this,
                                          [this, alive, refused, near](bool ours) {
                                              if (ours || !alive.lock())
                                                  return;
                                              // Said once the note the button was on has begun to go.
                                              m_services.scheduler.post([this, alive, refused, near] {
                                                  if (alive.lock())
                                                      failed(refused, near);
                                              });
                                          });
        };
    }
    show(message, outcome.copied ? SoundBox::copied() : SoundBox::nothing(), near);
}

void AppDelegate::show(const HUDMessage& message, const QList<SoundBox::Note>& notes, const QRectF& near)
{
    if (m_stopped)
        return;
    m_hud.show(message, near);
    if (m_services.settings.values().playSound)
        m_services.sound.play(notes);
}

void AppDelegate::copyAgain(const Grab& grab)
{
    // Marked "Copied" only once the clipboard holds it, and then for its
    // whole moment from the answer, however late it comes.
    const QString text = grab.text;
    const QUuid id = grab.id;
    const auto press = m_copiedMark.press();
    std::weak_ptr<bool> alive = m_alive;
    m_services.clipboard.putLater([text](Platform::Clipboard& to) { return to.setText(text); }, this,
                                  [this, alive, id, press](bool ours) {
                                      if (!alive.lock())
                                          return;
                                      if (!ours) {
                                          failed(QStringLiteral("Couldn't copy that"), anchorRect());
                                          return;
                                      }
                                      m_copiedMark.answer(press, id);
                                  });
}

} // namespace Lexmond
