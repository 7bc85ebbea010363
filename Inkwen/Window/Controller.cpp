/*
 * Connects one editor to its main window, global shortcut, menus and plain-key commands, and to
 * the tool host's status line. start() registers the shortcut and hooks into the editor, stop()
 * takes both back, and m_running between them gates status updates and key handling. The window is
 * built when first shown and dropped by stop(), so a later show builds a new one; embedded views
 * work on the same editor. mayClose() decides whether unsaved marks may go, and the window's
 * geometry is kept in the editor's settings store.
 */
#include "Inkwen/Window/Controller.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Settings/SettingsStore.h"
#include "Inkwen/Views/ContentView.h"
#include "Inkwen/Window/DialogPanels.h"
#include "Inkwen/Window/MainWindow.h"
#include "Platform/Clipboard/Clipboard.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Dialogs/ModalDialog.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Keys/KeyText.h"
#include "ToolKit/Window/FirstPlace.h"
#include "ToolKit/Window/WindowShell.h"

#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace Inkwen {
namespace {

const char* kWindowKey = "Inkwen.MainWindow";

// Where one of these has the focus, handleKey() leaves the key alone, so letters, arrows and
// Backspace edit the text and not the picture.
bool isTextWidget(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

QString toolId() { return InkwenTool::info().id; }

} // namespace

// A null clipboard falls back to the system one, so m_clipboard can be dereferenced without a
// check elsewhere.
Controller::Controller(Editor* editor, RegisterKey registerKey, UnregisterKey unregisterKey,
                       Platform::Clipboard* clipboard, QObject* parent)
    : QObject(parent), m_editor(editor), m_register(std::move(registerKey)), m_unregister(std::move(unregisterKey)),
      m_clipboard(clipboard ? clipboard : &Platform::Clipboard::system()), m_placeSaver(new QTimer(this))
{
    // Each move or resize restarts the timer, so a drag is stored once, 250 ms after it pauses.
    // Quitting sooner than that is covered by aboutToQuit.
    m_placeSaver->setSingleShot(true);
    m_placeSaver->setInterval(250);
    connect(m_placeSaver, &QTimer::timeout, this, &Controller::savePlace);
    connect(qApp, &QApplication::aboutToQuit, this, &Controller::savePlace);
}

Controller::~Controller()
{
    stop();
    // makeMenu() returns a bar without a parent. The window's layout takes over the one it is
    // given; the one kept by menu() is owned here.
    delete m_menu;
}

QString Controller::shortcutText() { return ToolKit::KeyText::fromGlyphs(InkwenTool::info().shortcut.value_or(QString())); }

void Controller::start()
{
    // A second start would register the shortcut and connect the editor twice.
    if (m_running)
        return;
    m_running = true;
    if (tidiesDragFolder)
        Exporter::clearDragFolder();
    // The callbacks are stored outside this object and may outlive it, so they check a guarded
    // pointer. An empty register callback counts as a failed registration.
    QPointer<Controller> self(this);
    const bool registered = m_register ? m_register([self] {
        if (self)
            self->hotKeyPressed();
    })
                                       : false;
    m_shortcutTaken = !registered;
    if (m_editor) {
        m_editor->setShortcutTaken(m_shortcutTaken);
        // True lets the replacement go ahead, which is also the answer once there is no controller
        // left to ask.
        m_editor->setConfirmReplace([self] { return !self || self->askReplace(); });
        m_watch = connect(m_editor, &Editor::changed, this, &Controller::refreshStatus);
    }
    // Taken after m_shortcutTaken is set, as the text depends on it. refreshStatus() reports only
    // differences from this baseline, so a taken shortcut has to be announced separately below.
    m_lastStatus = statusLine();
    if (m_shortcutTaken)
        ToolKit::ToolHost::shared().statusChanged(toolId());
}

void Controller::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_unregister)
        m_unregister();
    // Disconnected before the editor is touched, so clearing the notice sends no status update
    // from a stopped tool.
    disconnect(m_watch);
    if (m_editor) {
        m_editor->setConfirmReplace({});
        m_editor->clearNotice();
    }
    if (m_window) {
        // Must come while m_window is still set, as savePlace() does nothing without it.
        savePlace();
        // A question still waiting ends as cancelled; the window goes once
        // its wait has unwound.
        ToolKit::endQuestions(m_window);
        m_window->hide();
        m_window->deleteLater();
    }
    // Cleared at once although the old window is deleted later, so showMainWindow() builds a new
    // one and does not bring back the one on its way out.
    m_window = nullptr;
    // Drag files live while the editor runs, as the framer's do.
    if (tidiesDragFolder)
        Exporter::clearDragFolder();
}

// Covers the widgets that exist now; eventFilter() adds those that come later. Watching a widget
// twice does no harm, as Qt keeps a filter object installed only once per object.
void Controller::watchKeys(QWidget* root)
{
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QWidget* Controller::window() const { return m_window; }

void Controller::showMainWindow()
{
    if (!m_editor)
        return;
    if (!m_window) {
        QPointer<Controller> self(this);
        m_window = new MainWindow([self] { return !self || self->mayClose(false); });
        m_window->setWindowTitle(InkwenTool::info().name);
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setMenuBar(makeMenu());
        layout->addWidget(new ContentView(m_editor, false, m_clipboard));
        // Comes after the menu bar and content are in place, so that this one pass reaches them.
        watchKeys(m_window);
        m_window->setMinimumSize(900, 600);
        m_window->resize(1120, 740);
        ToolKit::Frost::style(m_window);
        ToolKit::ToolHost::adopt(m_window, toolId());
        m_editor->setPanels(std::make_shared<DialogPanels>(m_window));
        connect(m_window, &MainWindow::placeChanged, m_placeSaver, qOverload<>(&QTimer::start));
        connect(m_window, &MainWindow::closed, this, &Controller::savePlace);
    }
    // Each time it comes out of hiding it is put where it was kept: a
    // window the window manager placed would otherwise be placed afresh.
    if (!m_window->isVisible())
        putInPlace();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Needs both window and editor, which showMainWindow() has made sure of. A stored value that is
// not a byte array, or that restoreGeometry() refuses, is treated like none at all.
void Controller::putInPlace()
{
    const QVariant geometry = m_editor->settings().store().object(QString::fromLatin1(kWindowKey));
    if (geometry.metaType() == QMetaType::fromType<QByteArray>() && m_window->restoreGeometry(geometry.toByteArray()))
        return;
    // Never kept yet: its frame centred on the screen.
    ToolKit::FirstPlace::centre(m_window);
}

void Controller::savePlace()
{
    // This save covers whatever the pending timer was going to store.
    m_placeSaver->stop();
    if (m_window && m_editor)
        m_editor->settings().store().set(m_window->saveGeometry(), QString::fromLatin1(kWindowKey));
}

// A taken shortcut wins over the picture's status, and without a picture the line is empty.
QString Controller::statusLine() const
{
    if (m_shortcutTaken && InkwenTool::info().shortcut)
        return shortcutText() + QStringLiteral(" is taken by another app");
    if (!m_editor || !m_editor->document())
        return {};
    return m_editor->status();
}

void Controller::refreshStatus()
{
    if (!m_running)
        return;
    const QString now = statusLine();
    // Editor::changed also fires for changes that leave the text as it was; the host hears only of
    // a new text.
    if (now == m_lastStatus)
        return;
    m_lastStatus = now;
    ToolKit::ToolHost::shared().statusChanged(toolId());
}

QString Controller::pictureName() const
{
    return m_editor ? m_editor->source().name.value_or(QStringLiteral("Pasted picture")) : QString();
}

void Controller::hotKeyPressed()
{
    // The window comes first, so that a question from askReplace() has it as its parent.
    showMainWindow();
    if (m_editor)
        m_editor->open(LoadedPicture::fromClipboard(*m_clipboard), QStringLiteral("There's no picture on the clipboard."));
}

void Controller::openCapturedPicture()
{
    if (m_editor)
        m_editor->open(LoadedPicture::fromClipboard(*m_clipboard), QStringLiteral("There's no picture on the clipboard."));
    // The host is asked to stage the tool; the separate window is the fallback when it returns
    // false.
    if (!ToolKit::ToolHost::shared().stage(toolId()))
        showMainWindow();
}

// True means the marks may be dropped. An answerForReplace callback, when set, stands in for the
// dialog.
bool Controller::askReplace()
{
    if (answerForReplace)
        return answerForReplace();
    ToolKit::ModalDialog<QMessageBox> box(m_window.data());
    box->setText(QStringLiteral("Replace the picture you are marking up?"));
    box->setInformativeText(QStringLiteral("The marks on “") + pictureName() +
                            QStringLiteral("” haven't been copied or saved, and will be lost."));
    QPushButton* replace = box->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // The box may be destroyed while exec() waits, for example when stop() ends open questions, so
    // isAlive() is checked before the box is used. Anything but a click on Replace keeps the
    // picture.
    return box.isAlive() && box->clickedButton() == replace;
}

UnsavedChoice Controller::askUnsaved(bool quitting)
{
    // A hidden window is brought up first, so the question appears over the picture it is about.
    showMainWindow();
    ToolKit::ModalDialog<QMessageBox> box(m_window.data());
    box->setText(QStringLiteral("Keep the marked-up “") + pictureName() + QStringLiteral("”?"));
    box->setInformativeText(QStringLiteral("It hasn't been copied or saved since you last changed it. ") +
                            (quitting ? QStringLiteral("If you quit now, the marks are lost.")
                                      : QStringLiteral("If you close it now, the marks are lost.")));
    QPushButton* save = box->addButton(QStringLiteral("Save…"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton* discard = box->addButton(
        quitting ? QStringLiteral("Quit Without Saving") : QStringLiteral("Close Without Saving"), QMessageBox::DestructiveRole);
    box.exec();
    if (!box.isAlive())
        return UnsavedChoice::cancel;
    if (box->clickedButton() == save)
        return UnsavedChoice::save;
    if (box->clickedButton() == discard)
        return UnsavedChoice::discard;
    // Reached by Cancel and by dismissing the box in another way, so the marks are lost only
    // through an explicit choice.
    return UnsavedChoice::cancel;
}

// Returns whether closing or quitting may go on. With no editor or no unsaved changes it agrees
// without asking.
bool Controller::mayClose(bool quitting)
{
    if (!m_editor)
        return true;
    // Text still being typed is committed first; otherwise the check below could miss it and the
    // words would be lost without a question.
    m_editor->commitText();
    if (!m_editor->hasUnsavedChanges())
        return true;
    const UnsavedChoice choice = answerForUnsaved ? answerForUnsaved(quitting) : askUnsaved(quitting);
    switch (choice) {
    // The outcome of the save is the answer: if it returns false, the window stays open and the
    // marks remain.
    case UnsavedChoice::save: return saveForGuard ? saveForGuard() : m_editor->saveAs();
    case UnsavedChoice::discard: m_editor->closePicture(); return true;
    case UnsavedChoice::cancel: return false;
    }
    return false;
}

// The view comes back without a parent for the caller to place, or null when the editor is gone.
// Registering it in m_embedded is what lets handleKey() accept keys outside the main window.
QWidget* Controller::makeEmbedded()
{
    if (!m_editor)
        return nullptr;
    auto* view = new ContentView(m_editor, true, m_clipboard);
    m_embedded.add(view);
    watchKeys(view);
    return view;
}

bool Controller::eventFilter(QObject* watched, QEvent* event)
{
    // Widgets added to a watched one later are watched too.
    if (event->type() == QEvent::ChildAdded) {
        // This event can arrive while the child is still being constructed, so only isWidgetType()
        // is asked; a qobject_cast to its final class could fail here.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType())
            watchKeys(static_cast<QWidget*>(child));
        return QObject::eventFilter(watched, event);
    }
    if (m_running && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Key events travel up from the focus widget; only its own delivery is looked at.
        if (widget == QApplication::focusWidget() || (!QApplication::focusWidget() && widget->isWindow()))
            if (handleKey(static_cast<QKeyEvent*>(event), widget->window()))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when the key is used up; false lets it travel on to the widget. Only plain keys and
// Shift are handled, since Ctrl, Alt and Meta combinations belong to the menu shortcuts.
bool Controller::handleKey(QKeyEvent* event, QWidget* window)
{
    if (!m_editor || !window || !(window == m_window || m_embedded.contains(window)))
        return false;
    // Keys must not change the picture behind a modal dialog or while text is being typed.
    if (QApplication::activeModalWidget() || isTextWidget(QApplication::focusWidget()))
        return false;
    if (!m_editor->document())
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const double step = shift ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A drawn crop goes before a selected text mark. If neither applies, Return is passed on.
        if (m_editor->tool() == EditorTool::crop && m_editor->cropRect()) {
            m_editor->applyCrop();
            return true;
        }
        if (const auto mark = m_editor->selectedMark(); mark && mark->kind == MarkKind::text) {
            m_editor->reword(*mark);
            return true;
        }
        return false;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return m_editor->deleteSelection();
    case Qt::Key_Escape: m_editor->escape(); return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int key = event->key();
        // Shift+Left gives dx = -10. With a mark selected that is nudge(-10, 0); without one it
        // becomes scroll(400, 0), a longer step with the sign turned round.
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        if (m_editor->selectedMark())
            m_editor->nudge(dx, dy);
        else
            m_editor->scroll(-40 * dx, -40 * dy);
        return true;
    }
    default: break;
    }
    // Shift only enlarges arrow steps and never picks a tool. Both sides are lowercased below, so
    // Caps Lock makes no difference.
    if (shift)
        return false;
    const QString typed = event->text().toLower();
    // Keys such as F5 carry no text, and an empty string would match a tool that has no key.
    if (typed.isEmpty())
        return false;
    for (EditorTool tool : EditorTools::all())
        if (EditorTools::key(tool).toLower() == typed) {
            m_editor->pick(tool);
            return true;
        }
    return false;
}

QMenuBar* Controller::menu()
{
    if (!m_menu)
        m_menu = makeMenu();
    return m_menu;
}

// Builds a separate bar on each call, for the window and for menu(), and the caller must take
// ownership. The actions hold guarded pointers, so they do nothing once the editor or controller
// is gone.
QMenuBar* Controller::makeMenu()
{
    auto* bar = new QMenuBar;
    QPointer<Editor> editor = m_editor;
    QPointer<Controller> self(this);
    QMenu* app = ToolKit::ToolHost::shared().makeAppMenu();
    if (app) {
        app->setTitle(QApplication::applicationName());
        // The bar does not take the menus it is handed: it owns this one, so
        // the menu goes with it.
        app->setParent(bar, app->windowFlags());
        bar->addMenu(app);
    }
    const auto add = [](QMenu* menu, const QString& title, const QKeySequence& keys, std::function<void()> action) {
        QAction* item = menu->addAction(title);
        if (!keys.isEmpty())
            item->setShortcut(keys);
        // With the item as context, the connection ends when the item is deleted.
        QObject::connect(item, &QAction::triggered, item, [action] { action(); });
        return item;
    };
    // A key shown beside an item but left to the key monitor, so it never
    // fires twice nor takes keys from text fields.
    const auto shown = [](QAction* item, const QString& key) { item->setText(item->text() + u'\t' + key); };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    add(file, QStringLiteral("Open…"), QKeySequence::Open, [editor] { if (editor) editor->chooseFile(); });
    file->addSeparator();
    QAction* save = add(file, QStringLiteral("Save a Copy…"), QKeySequence::Save, [editor] { if (editor) editor->saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("Close Window"), QKeySequence(QStringLiteral("Ctrl+W")), [self] {
        if (self && self->m_window)
            self->m_window->close();
    });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    QAction* undo = add(edit, QStringLiteral("Undo"), QKeySequence(QStringLiteral("Ctrl+Z")), [editor] { if (editor) editor->undo(); });
    QAction* redo = add(edit, QStringLiteral("Redo"), QKeySequence(QStringLiteral("Ctrl+Shift+Z")), [editor] { if (editor) editor->redo(); });
    edit->addSeparator();
    // Captured as a plain pointer, so the clipboard has to outlive the bar.
    Platform::Clipboard* clipboard = m_clipboard;
    QAction* copy = add(edit, QStringLiteral("Copy Picture"), QKeySequence(QStringLiteral("Ctrl+C")),
                        [editor, clipboard] { if (editor) editor->copy(*clipboard); });
    add(edit, QStringLiteral("Paste Picture"), QKeySequence(QStringLiteral("Ctrl+V")), [editor, clipboard] {
        if (editor)
            editor->open(LoadedPicture::fromClipboard(*clipboard), QStringLiteral("There's no picture on the clipboard."));
    });
    edit->addSeparator();
    QAction* duplicate = add(edit, QStringLiteral("Duplicate"), QKeySequence(QStringLiteral("Ctrl+D")),
                             [editor] { if (editor) editor->duplicateSelection(); });
    QAction* remove = add(edit, QStringLiteral("Delete"), {}, [editor] { if (editor) editor->deleteSelection(); });
    shown(remove, QStringLiteral("Backspace"));
    edit->addSeparator();
    QAction* forward = add(edit, QStringLiteral("Bring Forward"), QKeySequence(QStringLiteral("Ctrl+]")),
                           [editor] { if (editor) editor->arrange(Arrangement::forward); });
    QAction* backward = add(edit, QStringLiteral("Send Backward"), QKeySequence(QStringLiteral("Ctrl+[")),
                            [editor] { if (editor) editor->arrange(Arrangement::backward); });
    QAction* front = add(edit, QStringLiteral("Bring to Front"), QKeySequence(QStringLiteral("Ctrl+Alt+]")),
                         [editor] { if (editor) editor->arrange(Arrangement::toFront); });
    QAction* back = add(edit, QStringLiteral("Send to Back"), QKeySequence(QStringLiteral("Ctrl+Alt+[")),
                        [editor] { if (editor) editor->arrange(Arrangement::toBack); });

    QMenu* tools = bar->addMenu(QStringLiteral("Tools"));
    // The group is exclusive, so checking one tool's item unchecks the one before.
    auto* group = new QActionGroup(tools);
    QList<QAction*> toolItems;
    bool firstGroup = true;
    for (const auto& toolGroup : EditorTools::groups()) {
        if (!firstGroup)
            tools->addSeparator();
        firstGroup = false;
        for (EditorTool tool : toolGroup) {
            QAction* item = add(tools, EditorTools::label(tool), {}, [editor, tool] { if (editor) editor->pick(tool); });
            shown(item, EditorTools::key(tool));
            item->setCheckable(true);
            // The refresh below compares this value with the editor's current tool to find the
            // item to check.
            item->setData(EditorTools::rawValue(tool));
            group->addAction(item);
            toolItems.append(item);
        }
    }
    tools->addSeparator();
    QAction* crop = add(tools, QStringLiteral("Crop to Selection"), {}, [editor] { if (editor) editor->applyCrop(); });

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    QList<QAction*> zooms{
        add(view, QStringLiteral("Zoom In"), QKeySequence(QStringLiteral("Ctrl++")),
            [editor] { if (editor) editor->zoomTo(CanvasPlacement::zoomStepAbove(editor->scale(editor->viewport()))); }),
        add(view, QStringLiteral("Zoom Out"), QKeySequence(QStringLiteral("Ctrl+-")),
            [editor] { if (editor) editor->zoomTo(CanvasPlacement::zoomStepBelow(editor->scale(editor->viewport()))); }),
        add(view, QStringLiteral("Actual Size"), QKeySequence(QStringLiteral("Ctrl+0")), [editor] { if (editor) editor->zoomTo(1); }),
        add(view, QStringLiteral("Zoom to Fit"), QKeySequence(QStringLiteral("Ctrl+9")), [editor] { if (editor) editor->zoomToFit(); })};

    // The window is looked up on each call, because stop() may have dropped it and
    // showMainWindow() made another since.
    ToolKit::WindowShell::addWindowMenu(
        bar, bar, [self]() -> QWidget* { return self ? self->window() : nullptr; }, InkwenTool::info().name, {},
        [self] { if (self) self->showMainWindow(); });

    // Captures the items by value; they live in the bar's menus, and the bar is the context of the
    // connections below, so this does not run after they are gone.
    const auto refresh = [editor, save, undo, redo, copy, duplicate, remove, forward, backward, front, back, toolItems, crop, zooms] {
        const bool open = editor && editor->document();
        // Implies `open`, so both the editor and its document exist wherever this is true.
        const bool selected = open && editor->selectedMark();
        save->setEnabled(open);
        copy->setEnabled(open);
        undo->setEnabled(open && editor->canUndo());
        redo->setEnabled(open && editor->canRedo());
        duplicate->setEnabled(selected);
        remove->setEnabled(selected);
        forward->setEnabled(open && editor->canArrange(Arrangement::forward));
        front->setEnabled(open && editor->canArrange(Arrangement::toFront));
        backward->setEnabled(open && editor->canArrange(Arrangement::backward));
        back->setEnabled(open && editor->canArrange(Arrangement::toBack));
        // Needs the crop tool and a drawn rectangle, the same condition under which Return applies
        // the crop.
        crop->setEnabled(open && editor->tool() == EditorTool::crop && editor->cropRect());
        for (QAction* item : zooms)
            item->setEnabled(open);
        for (QAction* item : toolItems) {
            item->setEnabled(open);
            item->setChecked(editor && item->data().toString() == EditorTools::rawValue(editor->tool()));
        }
    };
    if (m_editor)
        connect(m_editor, &Editor::changed, bar, refresh);
    // Opening a menu reads the states again, which catches anything that changed without the
    // signal.
    for (QMenu* m : {file, edit, tools, view})
        connect(m, &QMenu::aboutToShow, bar, refresh);
    // Sets the first states, since neither signal has fired for a new bar.
    refresh();
    return bar;
}

} // namespace Inkwen
