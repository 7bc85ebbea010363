/*
 * Runs the shelf as one tool, joining its store, selection, panel, drag watch, tray item and
 * settings window. start() wires them together and stop() undoes that. Input arrives through the
 * panel's callbacks, the hot key, the tray item and the drag monitor, and changes the store or the
 * selection; their signals then refit the panel, prune the selection and update the preview on a
 * later turn of the main loop. Work left with the scheduler checks, when it runs, that the
 * controller still exists, and mostly that the session it was queued in is still the current one.
 */
#include "Holdra/Panel/ShelfController.h"

#include "Holdra/HoldraTool.h"
#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/Shelf/FileIcon.h"
#include "Holdra/Shelf/ShelfLog.h"
#include "Holdra/Shelf/Thumbnails.h"
#include "Holdra/Window/Previewer.h"
#include "Holdra/Views/SettingsView.h"
#include "Holdra/Window/SettingsWindow.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Holdra/Window/ShelfPanelController.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Pasteboard/PromiseReceiver.h"
#include "Platform/Screens/Screens.h"
#include "Platform/Symbols/SymbolTable.h"
#include "Platform/Time/Scheduler.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/HotKeys/HotKeys.h"
#include "ToolKit/Keys/KeyText.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>

namespace Holdra {
namespace {

// The hot key, the status updates, the settings window and turnOff() all go by this one id, so
// registering and unregistering must both use it.
const QString kToolId = QStringLiteral("holdra");

QString shortcutText()
{
    const QString glyphs = HoldraTool::info().shortcut.value_or(QString());
    return glyphs.isEmpty() ? QString() : ToolKit::KeyText::fromGlyphs(glyphs);
}

QIcon trayIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ToolKit::Frost::drawSymbol(QStringLiteral("tray.full"), painter, QRectF(0, 0, 64, 64), 44, QColor(0xE8, 0xE8, 0xE8));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list. m_prefs
// is made from *m_settings, and m_shelf and m_monitor from m_services, so the settings and
// services must be declared ahead of them. The scheduler must not be null, as its clock is read
// here.
ShelfController::ShelfController(const QString& folder, std::unique_ptr<KeyValueStore> settings,
                                 ShelfServices services, QObject* parent)
    : QObject(parent),
      m_settings(std::move(settings)),
      m_services(std::move(services)),
      m_prefs(*m_settings),
      m_store(folder, false),
      m_shelf(std::make_unique<ShelfPanelController>(m_store, m_prefs, m_state, m_services.screens,
                                                     m_services.scheduler, m_services.animate)),
      m_previewer(std::make_unique<Previewer>()),
      m_monitor(m_services.mouse, m_services.dragPasteboard, m_services.scheduler->clock())
{
}

ShelfController::~ShelfController()
{
    *m_alive = false;
    // Takes down the hot key, the connections and the windows while the members they use still
    // exist; it does nothing if the shelf is not running.
    stop();
}

QWidget* ShelfController::settingsWindow() const { return m_settingsWindow.get(); }

bool ShelfController::isShowing() const { return m_shelf->isVisible(); }

// Either flag brings the shelf up, but only byUser can also lead to the settings window, when the
// shortcut is taken. A call while already running changes nothing.
void ShelfController::start(bool byUser, bool showing)
{
    if (m_running)
        return;
    m_running = true;
    // Both start() and stop() move this number on, so a callback that kept an earlier one can tell
    // that its run is over.
    ++m_session;
    m_lookingLater = false;
    if (m_services.statusItemWanted())
        installStatusItem();
    wireShelf();

    bool registered = false;
    if (m_services.hotKeys) {
        QPointer<ShelfController> self(this);
        registered = m_services.hotKeys->registerKey(34, ToolKit::HotKeys::standardModifiers, kToolId, [self] {
            if (self)
                self->toggleShelf();
        });
    }
    // Without a hot key service the shortcut counts as taken as well: the tray menu then leaves it
    // out and the status text reports it.
    m_state.setShortcutTaken(!registered);

    m_monitor.onEvent = [this](const DragMonitor::Event& event) { handle(event); };
    if (m_prefs.appearOnDrag())
        m_monitor.start();

    // Each runs on a later turn of the main loop, after the change is stored.
    auto later = [this](auto method) {
        // The session is read once, when start() makes the connection. If that was 5, stop() makes
        // it 6 and the next start() 7, so a call still queued from the first run finds a mismatch
        // and does nothing. The alive test comes first because the other two read members of this
        // object.
        return [this, method, alive = std::weak_ptr<bool>(m_alive), session = m_session] {
            m_services.scheduler->post([this, method, alive, session] {
                if (alive.lock() && m_running && m_session == session)
                    (this->*method)();
            });
        };
    };
    m_connections = {
        connect(&m_prefs, &Prefs::changed, this, later(&ShelfController::prefsChanged)),
        connect(&m_store, &ShelfStore::itemsChanged, this, later(&ShelfController::itemsChanged)),
        connect(&m_state, &ShelfState::selectionChanged, this, later(&ShelfController::selectionChanged)),
    };
    for (QScreen* screen : QGuiApplication::screens())
        m_connections << connect(screen, &QScreen::availableGeometryChanged, this, [this] { refitShelf(); });
    m_connections << connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { refitShelf(); })
                  << connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { refitShelf(); })
                  << connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
                         if (s == Qt::ApplicationActive && m_shelf->isVisible())
                             m_store.refresh();
                     });

    if (byUser || showing) {
        m_store.refresh();
        // Each show() outside handle() clears this flag first; the show that the drag watch itself
        // asks for leaves it as the watcher set it.
        m_watcher.raisedByDrag = false;
        m_shelf->show();
        if (byUser && m_state.shortcutTaken()) {
            const quint64 session = m_session;
            // The shelf may be stopped during the delay, so the session is checked again before
            // the settings come up.
            m_services.scheduler->after(settingsDelay, [this, alive = std::weak_ptr<bool>(m_alive), session] {
                if (alive.lock() && m_running && m_session == session)
                    showSettings();
            });
        }
    }
    ToolKit::ToolHost::shared().statusChanged(kToolId);
}

void ShelfController::stop()
{
    if (!m_running)
        return;
    // Set before the rest is taken down, so that anything already queued, or set off by the steps
    // below, finds the run over.
    m_running = false;
    ++m_session;
    m_lookingLater = false;
    if (m_services.hotKeys)
        m_services.hotKeys->unregister(kToolId);
    m_monitor.stop();
    // The handler set in start() holds a bare this, so it is replaced and not left in the monitor.
    m_monitor.onEvent = [](const DragMonitor::Event&) {};
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The preview is opened against the shelf's panel, so it is closed before the panel is torn
    // down.
    m_previewer->close();
    m_shelf->tearDown();
    if (m_settingsWindow) {
        m_settingsWindow->close();
        m_settingsWindow.reset();
    }
    if (m_statusItem) {
        m_statusItem->hide();
        // The item has this controller as its parent and would otherwise live as long as it does;
        // the null lets a later start() install a new one.
        delete m_statusItem;
        m_statusItem = nullptr;
    }
}

// With the shortcut free, 0 gives "Empty", 1 gives "1 item" and 3 gives "3 items". With it taken,
// 0 gives only the words about the shortcut, while 3 puts them after the count.
QString ShelfController::statusText(qsizetype count, bool shortcutTaken)
{
    const QString shortcut = shortcutText();
    const QString taken = (shortcut.isEmpty() ? QStringLiteral("The shortcut") : shortcut) + QStringLiteral(" is taken");
    if (count == 0)
        return shortcutTaken ? taken : QStringLiteral("Empty");
    QString line = QString::number(count) + QStringLiteral(" item") + (count == 1 ? QString() : QStringLiteral("s"));
    if (shortcutTaken)
        line += QStringLiteral(" · ") + taken;
    return line;
}

QString ShelfController::statusLine() const { return statusText(m_store.items().size(), m_state.shortcutTaken()); }

void ShelfController::toggleShelf()
{
    if (m_shelf->isVisible()) {
        hideShelf();
        return;
    }
    m_store.refresh();
    m_watcher.raisedByDrag = false;
    m_shelf->show();
}

void ShelfController::hideShelf()
{
    m_watcher.raisedByDrag = false;
    m_previewer->close();
    m_shelf->hide();
}

void ShelfController::openFiles(const QList<QUrl>& files)
{
    // Added ahead of show(), so the files are already in the store when the shelf comes up.
    m_store.addFiles(files);
    m_store.refresh();
    m_watcher.raisedByDrag = false;
    m_shelf->show();
}

void ShelfController::showSettings()
{
    // The window is made on first use and kept until stop(); later calls just bring it to the
    // front.
    if (!m_settingsWindow) {
        SettingsActions actions;
        QPointer<ShelfController> self(this);
        actions.toggleShelf = [self] {
            if (self)
                self->toggleShelf();
        };
        actions.turnOff = [self] {
            // Turning off can end in stop(), which destroys the window whose button is being
            // handled, so it waits for a later turn. The controller may be gone by then, hence the
            // second test of self.
            if (self)
                self->m_services.scheduler->post([self] {
                    if (self)
                        self->turnOff();
                });
        };
        m_settingsWindow = std::make_unique<SettingsWindow>(m_prefs, m_store, m_state, actions, *m_settings);
        if (!m_monitor.unavailableReason().isEmpty())
            m_settingsWindow->view()->setDragWatchUnavailable(
                QStringLiteral("This desktop doesn't let one program watch another's drags, so the shelf can't "
                               "appear by itself here. Use its shortcut or its tray item."));
        ToolKit::ToolHost::adopt(m_settingsWindow.get(), kToolId);
    }
    m_settingsWindow->front();
}

void ShelfController::turnOff() { ToolKit::ToolHost::shared().turnOff(kToolId); }

// --- previews and keys --------------------------------------------------------

void ShelfController::preview()
{
    // Refreshed first, because previewURLs() goes by which items the store holds to be present.
    m_store.refresh();
    m_previewer->toggle(previewURLs(), m_shelf->panel());
}

QList<QUrl> ShelfController::previewURLs() const
{
    // The walk goes over the store's list and not over the picked set, since a QSet has no order
    // of its own.
    const QList<QUuid> present = m_store.presentIDs();
    const QSet<QUuid>& picked = m_state.selection().ids;
    QList<QUuid> ids;
    for (const QUuid& id : present)
        if (picked.contains(id))
            ids << id;
    // Both tests are needed. With A and B present and C missing, picking nothing previews A and B,
    // but picking only C previews nothing instead of files that were not asked for.
    if (ids.isEmpty() && picked.isEmpty())
        ids = present;
    QList<QUrl> urls;
    for (const QUuid& id : std::as_const(ids)) {
        const std::optional<ShelfItem> item = m_store.item(id);
        if (item && item->present())
            urls << QUrl::fromLocalFile(item->path);
    }
    return urls;
}

QList<QUuid> ShelfController::allIDs() const
{
    QList<QUuid> ids;
    for (const ShelfItem& item : m_store.items())
        ids << item.id;
    return ids;
}

// The answer tells the caller whether the key was used. A key without a code, or one that means
// nothing to the shelf, changes nothing and gives false.
bool ShelfController::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const std::optional<int> code = ShelfKey::keyCode(qtKey);
    if (!code)
        return false;
    // The last argument is true on the left and right edges, where the items stand in a column,
    // and false along the bottom, where they form a row.
    const std::optional<ShelfKey> key =
        ShelfKey::from(*code, modifiers.testFlag(Qt::ControlModifier), m_prefs.edge() != Edge::bottom);
    if (!key)
        return false;
    switch (key->kind) {
    case ShelfKey::Kind::step: {
        const QList<QUuid> order = allIDs();
        m_state.changeSelection([&](ShelfSelection& s) { s.step(key->amount, order); });
        break;
    }
    case ShelfKey::Kind::preview:
        preview();
        break;
    case ShelfKey::Kind::remove:
        // The second argument is false for each removal the user asks for; wireShelf() passes true
        // when items leave by a drag.
        m_store.remove(m_state.selection().ids, false);
        break;
    case ShelfKey::Kind::selectAll: {
        const QList<QUuid> order = allIDs();
        m_state.changeSelection([&](ShelfSelection& s) { s.selectAll(order); });
        break;
    }
    case ShelfKey::Kind::hide:
        hideShelf();
        break;
    }
    return true;
}

// --- the drag watch -------------------------------------------------------------

void ShelfController::handle(const DragMonitor::Event& event)
{
    switch (event.kind) {
    case DragMonitor::Event::Kind::down:
        m_watcher.pressed(event.changeCount);
        break;
    case DragMonitor::Event::Kind::dragged: {
        // Read before moved(), which may take a look and change it; lookLater() compares the two
        // to learn whether this move looked.
        const std::optional<double> lookedBefore = m_watcher.phase.lastLook;
        // The pasteboard is looked at through the callback, so that happens only if the watcher
        // decides to call it.
        const DragWatcher::Verdict verdict = m_watcher.moved(event.time, m_prefs.appearOnDrag(), m_shelf->isVisible(),
                                                             [this] { return m_monitor.look(); });
        if (verdict == DragWatcher::Verdict::show) {
            m_store.refresh();
            m_shelf->show();
        }
        lookLater(lookedBefore);
        break;
    }
    case DragMonitor::Event::Kind::up:
        if (m_watcher.released()) {
            const quint64 session = m_session;
            // The wait gives a drop time to reach receive(), which clears raisedByDrag and counts
            // the promised files before settle() decides.
            m_services.scheduler->after(settleDelay, [this, alive = std::weak_ptr<bool>(m_alive), session] {
                if (alive.lock() && m_session == session)
                    settle();
            });
        }
        break;
    }
}

void ShelfController::lookLater(const std::optional<double>& lookedBefore)
{
    // A look the interval held back (a move, or the source's answer with what
    // the drag carries, within it of the last look) is taken once it is over:
    // a quick drag may have come to rest by then, and nothing else would come
    // to look again.
    const DragWatcher::Phase& phase = m_watcher.phase;
    // A later look is queued only when none is waiting, the button is still down, a first look was
    // taken, and this move took no new one.
    if (m_lookingLater || phase.kind != DragWatcher::Phase::Kind::pressed || !phase.lastLook ||
        phase.lastLook != lookedBefore)
        return;
    // What is left of the interval: with the last look at 10.0 s and the clock at 10.1 s, that is
    // the interval less 0.1 s.
    const double left = *phase.lastLook + DragWatcher::lookInterval - m_services.scheduler->clock().seconds();
    m_lookingLater = true;
    m_services.scheduler->after(Platform::Scheduler::leftOf(left, 0), [this, alive = std::weak_ptr<bool>(m_alive),
                                                                        session = m_session] {
        if (!alive.lock() || m_session != session)
            return;
        // Cleared before handle(), which ends in lookLater() again and could not queue another
        // look while the flag is set. A callback from an older session returns above without
        // touching it, as the flag may belong to a newer look by then.
        m_lookingLater = false;
        // Stands in for a mouse move at the present time; the dragged case reads the time and not
        // the change count, so 0 will do.
        if (m_watcher.phase.kind == DragWatcher::Phase::Kind::pressed)
            handle({DragMonitor::Event::Kind::dragged, 0, m_services.scheduler->clock().seconds()});
    });
}

// Reached after a mouse up, when the last promised file arrives, and when the wait for promised
// files runs out; the store and the count of files under way are passed as they are at that
// moment.
void ShelfController::settle()
{
    if (m_watcher.settle(m_receiving, m_store.items().isEmpty()) == DragWatcher::Verdict::hide)
        m_shelf->hide();
}

// --- drops ---------------------------------------------------------------------------

bool ShelfController::receive(const QMimeData& drop, const QList<std::shared_ptr<Platform::PromiseReceiver>>& promises)
{
    // Three sources are tried in turn and the first that yields something wins: files that exist
    // already, then files the sender promises to write, then the data itself. A drop with file
    // URLs therefore leaves its promises unasked.
    const QList<QUrl> files = Incoming::fileURLs(drop);
    if (!files.isEmpty()) {
        m_store.addFiles(files);
        m_watcher.raisedByDrag = false;
        return true;
    }
    int started = 0;
    for (const auto& receiver : promises) {
        const std::optional<QUrl> folder = m_store.newKeptFolder();
        if (!folder || !receiver)
            continue;
        // Each receiver counts for its number of file types, but at least one: two receivers with
        // none and three types add 1 + 3 = 4.
        m_receiving += std::max<int>(1, int(receiver->fileTypes().size()));
        ++started;
        // The reader's thread uses just its own copy of the scheduler; the controller's members
        // are read in the posted step, after the alive test.
        const quint64 session = m_session;
        // The shelf's own limit only holds up a settle: a file that comes
        // later is still kept, so its sender is never cut off here.
        receiver->receive(*folder, [this, alive = std::weak_ptr<bool>(m_alive), session,
                                    scheduler = m_services.scheduler](const QUrl& file, const QString& error) {
            // Readers may report from any thread: the count lives on the main thread.
            scheduler->post([this, alive, session, file, error] {
                if (alive.lock())
                    promiseArrived(file, error, session);
            });
        });
    }
    // Counts the receivers that were asked. If none could be, for want of a folder say, the drop
    // falls through to its plain data below.
    if (started > 0) {
        m_watcher.raisedByDrag = false;
        const quint64 session = m_session;
        m_services.scheduler->after(receiptLimit, [this, alive = std::weak_ptr<bool>(m_alive), session] {
            if (alive.lock() && m_session == session)
                receiptTimedOut();
        });
        return true;
    }
    const QList<Incoming> read = Incoming::read(drop);
    if (read.isEmpty())
        return false;
    m_store.add(read);
    m_watcher.raisedByDrag = false;
    return true;
}

void ShelfController::promiseArrived(const QUrl& file, const QString& error, quint64 session)
{
    // A file that arrives after stop() is neither adopted nor counted.
    if (session != m_session)
        return;
    if (error.isEmpty() && file.isValid()) {
        m_store.adoptPromised(file);
    } else if (!error.isEmpty()) {
        // A file the sender could not hand over is passed over, as a drop
        // that cannot be kept is; the log says why (a full disk, say).
        qCWarning(shelfLog, "Holdra couldn't keep a dropped file on the shelf: %s", qUtf8Printable(error));
    }
    // The old count decides: going from 2 to 1 waits for the other file, going from 1 to 0
    // settles. After a timeout the count is 0 already, so a late file leaves it at 0 and settles
    // again.
    const int before = m_receiving;
    m_receiving = std::max(m_receiving - 1, 0);
    if (before <= 1)
        settle();
}

void ShelfController::receiptTimedOut()
{
    if (m_receiving <= 0)
        return;
    // Zeroed before settle() reads it, so files that are still missing no longer hold the shelf
    // up.
    m_receiving = 0;
    settle();
}

// --- the panel's wiring ------------------------------------------------------------

QList<DragPayload> ShelfController::payloads(const std::optional<QUuid>& id)
{
    m_store.refresh();
    QList<DragPayload> result;
    // The selection works out which of the present items go along with the given one; an item that
    // has no URL is left out of the drag.
    for (const QUuid& each : m_state.selection().dragIDs(id, m_store.presentIDs())) {
        const std::optional<ShelfItem> item = m_store.item(each);
        const std::optional<QUrl> url = m_store.url(each);
        if (!item || !url)
            continue;
        DragPayload payload;
        payload.id = each;
        payload.file = *url;
        // What the item carries on a pasteboard, carried by the drag.
        const Platform::PasteboardItem carried = item->pasteboardItem(*url);
        payload.text = carried.string(Platform::PasteboardType::string()).value_or(QString());
        if (const std::optional<QString> address = carried.string(Platform::PasteboardType::url()))
            payload.address = QUrl(*address);
        payload.image = m_store.thumbnails().image(each);
        // An item without a thumbnail is dragged with its file's icon, drawn at 48.
        if (payload.image.isNull())
            payload.image = FileIcon::draw(url->toLocalFile(), 48);
        result << payload;
    }
    return result;
}

void ShelfController::wireShelf()
{
    // The callbacks are kept by the panel, so each tests this pointer first and, with the
    // controller gone, does nothing or answers empty, null or false.
    QPointer<ShelfController> self(this);
    ShelfActions actions;
    actions.hide = [self] {
        if (self)
            self->hideShelf();
    };
    actions.settings = [self] {
        if (self)
            self->showSettings();
    };
    actions.clear = [self] {
        if (self)
            self->m_store.clear();
    };
    actions.remove = [self](const QUuid& id) {
        if (self)
            self->m_store.remove({id}, false);
    };
    actions.handle.press = [self](const QUuid& id, bool command, bool shift) {
        if (!self)
            return;
        const QList<QUuid> order = self->allIDs();
        self->m_state.changeSelection([&](ShelfSelection& s) { s.press(id, order, command, shift); });
    };
    actions.handle.release = [self](bool moved, int clicks) {
        if (!self)
            return;
        // A drag ends here with moved true and 0 clicks, so it finishes the press but neither
        // activates the panel nor opens a preview.
        self->m_state.changeSelection([&](ShelfSelection& s) { s.release(moved); });
        if (!moved && clicks >= 1 && self->m_shelf->isVisible() && self->m_shelf->panel())
            self->m_shelf->panel()->activateWindow();
        if (!moved && clicks == 2) {
            self->m_store.refresh();
            self->m_previewer->toggle(self->previewURLs(), self->m_shelf->panel());
        }
    };
    actions.handle.payload = [self](const std::optional<QUuid>& id) {
        return self ? self->payloads(id) : QList<DragPayload>();
    };
    actions.handle.operations = [self](const QList<QUuid>& ids) {
        return self ? self->m_store.dragOperations(ids) : DragOperations();
    };
    actions.handle.dragEnded = [self](const QList<QUuid>& ids, DragOperations performed) {
        if (!self)
            return;
        // A cancelled drag reports no operation and leaves the items on the shelf, whatever the
        // preference says.
        if (!performed.isEmpty() && self->m_prefs.removeAfterDrag())
            self->m_store.remove(QSet<QUuid>(ids.begin(), ids.end()), true);
        self->m_store.refresh();
    };
    actions.handle.menu = [self](const QUuid& id) -> QMenu* { return self ? self->itemMenu(id) : nullptr; };
    m_shelf->actions = actions;
    m_shelf->onDrop = [self](const QMimeData& drop) {
        if (!self)
            return false;
        // A promised file comes from the drag itself, which knows how to ask for it.
        QList<std::shared_ptr<Platform::PromiseReceiver>> promises;
        // Without that format, or without a drag pasteboard, the list stays empty and receive()
        // goes by the drop's own data.
        if (drop.hasFormat(Platform::PasteboardType::directSave()) && self->m_services.dragPasteboard)
            promises = self->m_services.dragPasteboard->promiseReceivers();
        return self->receive(drop, promises);
    };
    m_shelf->onKey = [self](int qtKey, Qt::KeyboardModifiers modifiers) {
        return self ? self->key(qtKey, modifiers) : false;
    };
    // A borrowed pointer: the controller keeps the previewer, and stop() closes it without
    // destroying it.
    m_shelf->previewer = m_previewer.get();
}

void ShelfController::refitShelf()
{
    if (!m_shelf->isVisible() || !m_shelf->panel())
        return;
    const QList<ScreenShape> shapes = ScreenShape::all(*m_services.screens);
    if (shapes.isEmpty())
        return;
    ScreenShape chosen = shapes.first();
    // The home screen is known by its exact frame. If that screen was resized or removed nothing
    // matches, and the shelf moves to the first screen, whose frame becomes the new home.
    if (m_shelf->home) {
        for (const ScreenShape& shape : shapes)
            if (shape.frame == *m_shelf->home) {
                chosen = shape;
                break;
            }
    }
    m_shelf->home = chosen.frame;
    m_shelf->glide(m_shelf->frame(chosen));
}

void ShelfController::prefsChanged()
{
    // Runs after a change to any preference that signals one, so the monitor may be told to start
    // when it is already running.
    if (m_prefs.appearOnDrag())
        m_monitor.start();
    else
        m_monitor.stop();
    refitShelf();
}

void ShelfController::itemsChanged()
{
    QSet<QUuid> keeping;
    for (const ShelfItem& item : m_store.items())
        keeping.insert(item.id);
    // The selection is changed only if it names an item that is gone: with A and B picked and just
    // A and C kept, the intersection is A, which differs. The anchor is tested apart, as it need
    // not be among the picked ids.
    if (m_state.selection().ids != (m_state.selection().ids & keeping) ||
        (m_state.selection().anchor && !keeping.contains(*m_state.selection().anchor)))
        m_state.changeSelection([&](ShelfSelection& s) { s.prune(keeping); });
    refitShelf();
    ToolKit::ToolHost::shared().statusChanged(kToolId);
}

void ShelfController::selectionChanged() { m_previewer->update(previewURLs()); }

// --- menus and the tray item ----------------------------------------------------------

QMenu* ShelfController::itemMenu(const QUuid& id)
{
    const std::optional<ShelfItem> item = m_store.item(id);
    if (!item)
        return nullptr;
    // A menu opened on an unpicked item first picks it, as a plain click would; on a picked item
    // the selection stays, so Preview and Remove act on all of it.
    if (!m_state.selection().ids.contains(id)) {
        const QList<QUuid> order = allIDs();
        m_state.changeSelection([&](ShelfSelection& s) {
            s.press(id, order, false, false);
            s.release(false);
        });
    }
    auto* menu = new QMenu;
    QPointer<ShelfController> self(this);
    QAction* preview = menu->addAction(QStringLiteral("Preview"), menu, [self] {
        if (self)
            self->preview();
    });
    preview->setEnabled(item->present());
    QAction* reveal = menu->addAction(QStringLiteral("Show in Folder"), menu, [self, id] {
        if (!self)
            return;
        // Goes by the item the menu was opened on, not by the selection, and asks for its URL at
        // the moment of the click.
        if (const std::optional<QUrl> url = self->m_store.url(id))
            self->m_services.reveal({*url});
    });
    reveal->setData(id);
    reveal->setEnabled(item->present());
    menu->addSeparator();
    // Counted after the selection may have changed above: one item gives "Remove from Shelf",
    // three give "Remove 3 from Shelf".
    const qsizetype picked = m_state.selection().ids.size();
    const QString title = picked < 2 ? QStringLiteral("Remove from Shelf")
                                     : QStringLiteral("Remove ") + QString::number(picked) + QStringLiteral(" from Shelf");
    menu->addAction(title, menu, [self] {
        if (self)
            self->m_store.remove(self->m_state.selection().ids, false);
    });
    return menu;
}

// Built afresh for each opening, so the title of the first entry and what is enabled fit the shelf
// as it is then; the caller has to dispose of it.
QMenu* ShelfController::statusMenu()
{
    auto* menu = new QMenu;
    QPointer<ShelfController> self(this);
    QAction* toggle = menu->addAction(m_shelf->isVisible() ? QStringLiteral("Hide Shelf") : QStringLiteral("Show Shelf"),
                                      menu, [self] {
                                          if (self)
                                              self->toggleShelf();
                                      });
    if (!m_state.shortcutTaken())
        toggle->setShortcut(QKeySequence(shortcutText()));
    QAction* clear = menu->addAction(QStringLiteral("Clear Shelf"), menu, [self] {
        if (self)
            self->m_store.clear();
    });
    clear->setEnabled(!m_store.items().isEmpty());
    menu->addSeparator();
    QAction* settings = menu->addAction(QStringLiteral("Settings…"), menu, [self] {
        if (self)
            self->showSettings();
    });
    settings->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    menu->addAction(QStringLiteral("Turn Off"), menu, [self] {
        if (self)
            self->m_services.scheduler->post([self] {
                if (self)
                    self->turnOff();
            });
    });
    return menu;
}

void ShelfController::statusClicked(bool menuWanted)
{
    if (!menuWanted) {
        toggleShelf();
        return;
    }
    QMenu* menu = statusMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, so the menu has to free itself. deleteLater() waits for the event
    // loop, which lets an entry chosen as the menu closes still run.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(QCursor::pos());
}

void ShelfController::installStatusItem()
{
    // Without a tray m_statusItem stays null, which stop() allows for.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_statusItem = new QSystemTrayIcon(trayIcon(), this);
    m_statusItem->setToolTip(QStringLiteral("Click to show or hide the shelf; right-click for options."));
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)
            return;
        // Asks the system for the keys held now, since a click on the tray does not come through a
        // window of this program. Ctrl or Alt with a plain click opens the menu, as a right click
        // does.
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        statusClicked(reason == QSystemTrayIcon::Context || held.testFlag(Qt::ControlModifier) ||
                      held.testFlag(Qt::AltModifier));
    });
    m_statusItem->show();
}

} // namespace Holdra
