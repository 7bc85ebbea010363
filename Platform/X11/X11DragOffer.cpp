#include "Platform/X11/X11DragOffer.h"

#include "Platform/X11/AtomsAsked.h"

#include <QAbstractNativeEventFilter>
#include <QByteArrayList>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>

#include <tuple>

namespace Platform::X11 {
namespace {

// The keys that change what Qt's drag asks for (Alt asks for a link).
constexpr Qt::KeyboardModifiers kKeys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

// The atoms asked for, by their place among the names asked.
enum Atom : qsizetype { kStatus, kFinished, kList, kDescription, kCopy, kMove, kLink };

} // namespace

class X11DragOffer::Keeper final : public QObject, public QAbstractNativeEventFilter {
public:
    Keeper(xcb_connection_t* connection, Qt::DropActions offered, Rule rule)
        : QObject(QCoreApplication::instance())
        , m_connection(connection)
        , m_atoms(connection, {"XdndStatus", "XdndFinished", "XdndActionList", "XdndActionDescription",
                               "XdndActionCopy", "XdndActionMove", "XdndActionLink"})
        , m_offered(offered)
        , m_wanted(offered)
        , m_rule(std::move(rule))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Qt's drag puts its own filter on the application as its loop
        // begins; the one put there last sees each event first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_following)
                    return;
                QCoreApplication::instance()->installEventFilter(this);
                keysSeen(QGuiApplication::keyboardModifiers());
            },
            Qt::QueuedConnection);
    }

    ~Keeper() override
    {
        // At the program's end Qt's connection may be gone already.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void dragEnded()
    {
        m_following = false;
        m_running = false;
        if (!m_changed)
            deleteLater();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            if (m_following)
                keysSeen(static_cast<QMouseEvent*>(event)->modifiers());
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (m_following)
                keysSeen(static_cast<QKeyEvent*>(event)->modifiers());
            break;
        case QEvent::MouseButtonRelease:
            // The drop (or the end of a drag nothing took), which Qt sends
            // at once: the target acts on what is offered then, so ours is
            // the last word before it, after any list Qt wrote since the
            // latest answer; a key let go just after, read in the same turn
            // of the drag's loop, changes nothing.
            if (m_following && m_source != XCB_WINDOW_NONE && m_wanted != m_offered)
                write(m_wanted);
            m_following = false;
            break;
        case QEvent::MouseButtonPress:
            if (!m_following)
                putBack();
            break;
        default:
            break;
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE || !m_atoms.ready())
            return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (m->format != 32)
            return false;
        if (m->type == m_atoms.at(kStatus) && m_following) {
            // Only another program's answers come through the server, each
            // to the window the drag speaks from.
            const bool first = m_source == XCB_WINDOW_NONE;
            m_source = m->window;
            m_target = m->data.data32[0];
            if ((first || m_repairs > 0) && m_wanted != m_offered)
                write(m_wanted);
            if (m_repairs > 0)
                --m_repairs;
        } else if (m->type == m_atoms.at(kFinished) && !m_following && m->window == m_source &&
                   m->data.data32[0] == m_target) {
            putBack();
        }
        return false;
    }

private:
    void keysSeen(Qt::KeyboardModifiers keys)
    {
        keys &= kKeys;
        if (keys == m_keys)
            return;
        m_keys = keys;
        m_repairs = 2;
        m_wanted = m_rule(keys);
        if (m_source != XCB_WINDOW_NONE)
            write(m_wanted);
    }

    // The list of the actions, the default (copy, else move, else link)
    // first; a description only beside a list of ours, as Qt writes none.
    void write(Qt::DropActions actions)
    {
        QList<xcb_atom_t> list;
        QByteArrayList words;
        const std::tuple<Qt::DropAction, Atom, const char*> names[] = {
            {Qt::CopyAction, kCopy, "Copy"}, {Qt::MoveAction, kMove, "Move"}, {Qt::LinkAction, kLink, "Link"}};
        for (const auto& [action, atom, word] : names) {
            if (actions & action) {
                list.append(m_atoms.at(atom));
                words.append(word);
            }
        }
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_source, m_atoms.at(kList), XCB_ATOM_ATOM, 32,
                            uint32_t(list.size()), list.constData());
        m_changed = actions != m_offered;
        if (m_changed) {
            const QByteArray described = words.join('\0');
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_source, m_atoms.at(kDescription),
                                XCB_ATOM_STRING, 8, uint32_t(described.size()), described.constData());
        } else {
            xcb_delete_property(m_connection, m_source, m_atoms.at(kDescription));
        }
        xcb_flush(m_connection);
    }

    void putBack()
    {
        if (m_changed)
            write(m_offered);
        if (!m_running)
            deleteLater();
    }

    xcb_connection_t* m_connection;
    AtomsAsked m_atoms;
    const Qt::DropActions m_offered;
    Qt::DropActions m_wanted;
    const Rule m_rule;
    Qt::KeyboardModifiers m_keys;
    // The keys are read until the button comes up; exec() runs until it has returned.
    bool m_following = true;
    bool m_running = true;
    // The window holds a list of ours, not the one exec() was given.
    bool m_changed = false;
    // The window the drag speaks from and the program answering it, from its latest answer.
    xcb_window_t m_source = XCB_WINDOW_NONE;
    xcb_window_t m_target = XCB_WINDOW_NONE;
    // Answers yet to come at which ours is written again, after Qt's.
    int m_repairs = 0;
};

X11DragOffer::X11DragOffer(xcb_connection_t* connection, Qt::DropActions offered, Rule rule)
    : m_keeper(new Keeper(connection, offered, std::move(rule)))
{
}

X11DragOffer::~X11DragOffer() { m_keeper->dragEnded(); }

} // namespace Platform::X11
