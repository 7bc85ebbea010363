#include "Platform/X11/X11HotKeyBackend.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace Platform::X11 {
namespace {

// Lock variants a grab must cover: none, CapsLock, NumLock (Mod2), both.
constexpr quint16 kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr quint16 kIgnoredMask = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

} // namespace

quint32 X11HotKeyBackend::keysymFor(qint64 keyCode)
{
    // The program's key codes are positions on an ANSI keyboard.
    static const QHash<qint64, quint32> table{
        {0, 'a'},   {1, 's'},   {2, 'd'},   {3, 'f'},   {4, 'h'},   {5, 'g'},   {6, 'z'},   {7, 'x'},
        {8, 'c'},   {9, 'v'},   {11, 'b'},  {12, 'q'},  {13, 'w'},  {14, 'e'},  {15, 'r'},  {16, 'y'},
        {17, 't'},  {18, '1'},  {19, '2'},  {20, '3'},  {21, '4'},  {22, '6'},  {23, '5'},  {24, '='},
        {25, '9'},  {26, '7'},  {27, '-'},  {28, '8'},  {29, '0'},  {30, ']'},  {31, 'o'},  {32, 'u'},
        {33, '['},  {34, 'i'},  {35, 'p'},  {37, 'l'},  {38, 'j'},  {39, '\''}, {40, 'k'},  {41, ';'},
        {42, '\\'}, {43, ','},  {44, '/'},  {45, 'n'},  {46, 'm'},  {47, '.'},  {49, ' '},  {50, '`'},
        {36, 0xff0d /* Return */},          {48, 0xff09 /* Tab */},             {53, 0xff1b /* Escape */},
        {51, 0xff08 /* BackSpace */},
    };
    return table.value(keyCode, 0);
}

quint16 X11HotKeyBackend::xModifiersFor(quint32 modifiers)
{
    quint16 mask = 0;
    if (modifiers & 256)
        mask |= XCB_MOD_MASK_4;  // command: the Super key
    if (modifiers & 512)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & 2048)
        mask |= XCB_MOD_MASK_1;  // option: Alt
    if (modifiers & 4096)
        mask |= XCB_MOD_MASK_CONTROL;
    return mask;
}

X11HotKeyBackend::X11HotKeyBackend()
    : m_connection(qtConnection())
{
    if (!m_connection)
        return;
    m_root = qtRootWindow();
    m_symbols = xcb_key_symbols_alloc(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyBackend::~X11HotKeyBackend()
{
    if (!m_connection)
        return;
    // The program's shared shortcuts end after the application, with Qt's
    // connection already closed: the X server let go of the keys then.
    if (auto* app = QCoreApplication::instance()) {
        for (const Grab& grab : std::as_const(m_grabs))
            ungrabAll(grab, 4);
        xcb_flush(m_connection);
        app->removeNativeEventFilter(this);
    }
    xcb_key_symbols_free(m_symbols);
}

QString X11HotKeyBackend::unavailableReason() const
{
    return m_connection ? QString()
                        : QStringLiteral("Global shortcuts need an X11 session; this desktop keeps keys to itself.");
}

bool X11HotKeyBackend::grab(quint32 id, qint64 keyCode, quint32 modifiers)
{
    if (!m_connection)
        return false;
    const quint32 keysym = keysymFor(keyCode);
    if (keysym == 0)
        return false;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::free(codes);
        return false;
    }
    const Grab grab{codes[0], xModifiersFor(modifiers)};
    std::free(codes);

    int done = 0;
    for (const quint16 variant : kLockVariants) {
        xcb_generic_error_t* error = xcb_request_check(
            m_connection, xcb_grab_key_checked(m_connection, 1, m_root, grab.modifiers | variant, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            // Another client holds it: give back what we took.
            std::free(error);
            ungrabAll(grab, done);
            xcb_flush(m_connection);
            return false;
        }
        ++done;
    }
    m_grabs.insert(id, grab);
    return true;
}

void X11HotKeyBackend::ungrab(quint32 id)
{
    if (!m_connection || !m_grabs.contains(id))
        return;
    ungrabAll(m_grabs.take(id), 4);
    xcb_flush(m_connection);
}

void X11HotKeyBackend::ungrabAll(const Grab& grab, int variants)
{
    for (int i = 0; i < variants; ++i)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, grab.modifiers | kLockVariants[i]);
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    if (key->event != m_root)
        return false;
    const quint16 state = key->state & ~kIgnoredMask & 0xff;
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        if (it->keycode == key->detail && it->modifiers == state) {
            if (delivered)
                delivered(it.key(), type == XCB_KEY_PRESS);
            return true;
        }
    }
    return false;
}

} // namespace Platform::X11
