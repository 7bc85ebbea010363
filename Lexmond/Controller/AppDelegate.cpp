#include "Lexmond/Controller/AppDelegate.h"

#include "Lexmond/Capture/GrabCapture.h"
#include "Lexmond/Capture/ScreenAccess.h"
#include "Lexmond/Controller/PopupPlace.h"
#include "Lexmond/Controller/StatusText.h"
#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Engine/LineJoining.h"
#include "Lexmond/Engine/Recognizer.h"
#include "Lexmond/History/GrabHistory.h"
#include "Lexmond/History/GrabOutcome.h"
#include "Lexmond/Settings/Settings.h"
#include "Lexmond/Views/MenuView.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"
#include "ToolKit/Embedding/EmbeddedPane.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Window/FirstPlace.h"

#include "Platform/Capture/ScreenCapture.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Input/MouseMonitor.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Symbols/SymbolTable.h"
#include "Platform/Threads/LongTask.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace Lexmond {
namespace {

const QString toolId = QStringLiteral("lexmond");
const QString toolName = QStringLiteral("Copy Text from Screen");

struct ReadResult {
    QString text;
    int lineCount = 0;
    QList<DetectedCode> codes;
};

QIcon trayIcon()
{
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Platform::SymbolTable::shared().draw(painter, QStringLiteral("text.viewfinder"), QRectF(0, 0, side, side),
                                             side * 0.9, QColor(0xF5, 0xF5, 0xF7));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool isImageFile(const QUrl& url)
{
    return url.isLocalFile() && ToolKit::FileJobPlace::conforms(url, QStringLiteral("public.image"));
}

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_overlay(m_services.hotKeys, m_services.showOverlayWindows)
    , m_hud(m_services.scheduler)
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

    if (m_services.showsTrayItem && m_services.showsTrayItem())
        makeTrayItem();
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
    closePopup();
    // The panel has no parent, and its views hold the model: it goes with us.
    delete m_popup.data();
    if (m_window) {
        if (m_window->isVisible())
            m_services.settings.store().set(m_window->saveGeometry(), windowKey());
        m_window->removeEventFilter(this);
        m_window->close();
        delete m_window.data();
    }
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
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
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(toolName);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* panel = makePanel(false);
        layout->addWidget(panel);
        const QSize size = windowSize;
        window->setFixedSize(size);
        window->setAcceptDrops(true);
        window->installEventFilter(this);
        ToolKit::Frost::style(window);
        ToolKit::ToolHost::adopt(window, toolId);
        // Where the user left it last time; centred the first time.
        const auto place = m_services.settings.store().data(windowKey());
        if (!place || !window->restoreGeometry(*place))
            ToolKit::FirstPlace::centre(window);
        // Its place comes back; its size is the panel's.
        window->setFixedSize(size);
        m_window = window;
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

QWidget* AppDelegate::makeEmbedded()
{
    if (m_stopped)
        return nullptr;
    refreshAccess();
    return new ToolKit::EmbeddedPane(makePanel(true));
}

void AppDelegate::makeTrayItem()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(trayIcon(), this);
    m_tray->setToolTip(toolName);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            togglePopup();
    });
    m_tray->show();
}

void AppDelegate::togglePopup()
{
    if (m_popup && m_popup->isVisible())
        closePopup();
    else
        showPopup();
}

void AppDelegate::showPopup()
{
    if (!m_tray || m_stopped || (m_popup && m_popup->isVisible()))
        return;
    refreshAccess();
    if (!m_popup) {
        // Not a grabbing popup: that closes at the first press anywhere,
        // which is the press that starts the drag it offers to take.
        auto* popup = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        popup->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* panel = makePanel(false);
        layout->addWidget(panel);
        popup->setFixedSize(windowSize);
        // Its hint offers drops, so it takes them as the window does.
        popup->setAcceptDrops(true);
        ToolKit::Frost::follow(popup);
        m_popup = popup;
        popup->installEventFilter(this);
    }
    // Next to the icon when the tray says where it is, on the icon's screen;
    // else at the top right of the screen under the pointer. Either way on
    // that screen's free area, whatever corner the tray is in.
    const QRect icon = m_tray->geometry();
    const bool known = icon.isValid() && !icon.isEmpty();
    const QScreen* screen = QGuiApplication::screenAt(known ? icon.center() : QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_popup->move(PopupPlace::topLeft(icon, m_popup->size(), screen->availableGeometry()));
    m_pressedOutsidePopup = false;
    if (m_services.pointer)
        m_services.pointer->install([this](Platform::MouseMonitor::Event event) {
            if (event == Platform::MouseMonitor::Event::leftDown || event == Platform::MouseMonitor::Event::leftUp)
                popupPointer(event == Platform::MouseMonitor::Event::leftDown);
        });
    m_popup->show();
    m_popup->raise();
    m_popup->activateWindow();
}

void AppDelegate::closePopup()
{
    if (m_services.pointer)
        m_services.pointer->remove();
    m_pressedOutsidePopup = false;
    if (m_popup)
        m_popup->hide();
}

bool AppDelegate::overPopup() const
{
    return m_popup && m_popup->isVisible() && m_popup->frameGeometry().contains(QCursor::pos());
}

void AppDelegate::popupPointer(bool down)
{
    if (!m_popup || !m_popup->isVisible())
        return;
    const qint64 drags = m_services.drags ? m_services.drags->changeCount() : 0;
    if (down) {
        m_pressedOutsidePopup = !overPopup();
        m_dragsAtPress = drags;
        return;
    }
    // A drag in the air, or one let go over the panel, leaves it open.
    const bool click = m_pressedOutsidePopup && drags == m_dragsAtPress && !m_model.dropTargeted();
    m_pressedOutsidePopup = false;
    if (click && !overPopup())
        closePopup();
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
        showPopup();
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
    for (const QUrl& file : files) {
        if (isImageFile(file)) {
            read(file);
            return;
        }
    }
    read(files.first());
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
    QList<QUrl> urls;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            urls.append(url);
    QPointer<AppDelegate> self(this);
    if (!urls.isEmpty()) {
        const auto image = std::find_if(urls.begin(), urls.end(), isImageFile);
        if (image == urls.end())
            return false;
        if (perform) {
            const QUrl file = *image;
            QMetaObject::invokeMethod(this, [self, file] {
                if (self)
                    self->read(file);
            }, Qt::QueuedConnection);
        }
        return true;
    }
    QByteArray bytes = data->data(QStringLiteral("image/png"));
    if (bytes.isEmpty())
        bytes = data->data(QStringLiteral("image/tiff"));
    if (bytes.isEmpty())
        return false;
    if (perform) {
        QMetaObject::invokeMethod(this, [self, bytes] {
            if (!self)
                return;
            // Data that does not turn out to be a picture is said so, as for a file.
            if (const auto picture = ImageLoader::load(bytes))
                self->read(*picture, self->anchorRect());
            else
                self->failed(QStringLiteral("Couldn't open that image"), self->anchorRect());
        }, Qt::QueuedConnection);
    }
    return true;
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched || (watched != m_window && watched != m_popup))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (readDrop(drag->mimeData(), false)) {
            m_model.setDropTargeted(true);
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_model.setDropTargeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_model.setDropTargeted(false);
        if (readDrop(drop->mimeData(), true))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::WindowDeactivate:
        // Where the desktop's clicks cannot be watched, another window
        // taking over is the click elsewhere.
        if (watched == m_popup && !(m_services.pointer && m_services.pointer->isInstalled()) && !m_model.dropTargeted())
            closePopup();
        break;
    case QEvent::KeyPress:
        if (watched == m_popup && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            closePopup();
            return true;
        }
        break;
    case QEvent::Close:
    case QEvent::Hide:
        m_model.setDropTargeted(false);
        if (watched == m_window)
            m_services.settings.store().set(m_window->saveGeometry(), windowKey());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QRectF AppDelegate::anchorRect() const
{
    const qreal span = GrabCapture::mainScreenHeight();
    if (m_tray) {
        const QRect icon = m_tray->geometry();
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
    QFuture<ReadResult> reading = Platform::LongTask::run([picture, mode, columns] {
        ReadResult result;
        // A failed recognition reads as a picture without words.
        const auto found = Recognizer::read(picture, true);
        const QList<TextFragment> fragments = found ? found->fragments : QList<TextFragment>();
        result.text = assemble(fragments, mode, columns);
        result.lineCount = lineCount(fragments, columns);
        if (found)
            result.codes = found->codes;
        return result;
    });
    reading.then(this, [this, near](const ReadResult& result) {
        deliver(result.text, result.lineCount, result.codes, near);
        emit readingFinished();
    });
}

void AppDelegate::deliver(const QString& text, int lineCount, const QList<DetectedCode>& codes, const QRectF& near)
{
    if (m_stopped)
        return;
    const GrabOutcome outcome(text, lineCount, codes);
    Platform::Clipboard& clipboard = m_services.clipboard;
    // "Copied" only once the clipboard holds it: another program may keep
    // it, and then nothing was copied to keep in the history either.
    if (outcome.copied && !clipboard.setText(*outcome.copied)) {
        failed(outcome.notCopiedNote, near);
        return;
    }
    for (const Grab& grab : outcome.history)
        m_services.history.add(grab);
    HUDMessage message{outcome.symbol, outcome.note, std::nullopt, {}};
    if (outcome.offer) {
        message.actionTitle = QStringLiteral("Copy ") + outcome.offer->kind + QStringLiteral(" instead");
        const QString payload = outcome.offer->payload;
        const QString refused = QStringLiteral("Couldn't copy the ") + outcome.offer->kind;
        std::weak_ptr<bool> alive = m_alive;
        message.action = [this, alive, &clipboard, payload, refused, near] {
            // Said once the note the button was on has begun to go.
            if (!clipboard.setText(payload) && alive.lock())
                m_services.scheduler.post([this, alive, refused, near] {
                    if (alive.lock())
                        failed(refused, near);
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
    // Marked "Copied" only once the clipboard holds it.
    if (!m_services.clipboard.setText(grab.text)) {
        failed(QStringLiteral("Couldn't copy that"), anchorRect());
        return;
    }
    m_model.setJustCopied(grab.id);
    const QUuid id = grab.id;
    std::weak_ptr<bool> alive = m_alive;
    m_services.scheduler.after(copiedMarkSeconds, [this, alive, id] {
        if (alive.lock() && m_model.justCopied() == id)
            m_model.setJustCopied(std::nullopt);
    });
}

} // namespace Lexmond
