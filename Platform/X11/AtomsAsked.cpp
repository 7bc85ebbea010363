#include "Platform/X11/AtomsAsked.h"

#include <xcb/xcbext.h>

#include <cstdlib>

namespace Platform::X11 {

AtomsAsked::AtomsAsked(xcb_connection_t* connection, const QByteArrayList& names)
    : m_connection(connection)
{
    for (const QByteArray& name : names) {
        m_pending.append(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()).sequence);
        m_atoms.append(XCB_ATOM_NONE);
    }
    xcb_flush(connection);
}

AtomsAsked::~AtomsAsked()
{
    for (const unsigned int request : std::as_const(m_pending))
        if (request != 0)
            xcb_discard_reply(m_connection, request);
}

bool AtomsAsked::ready()
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        if (m_pending.at(i) == 0)
            continue;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(m_connection, m_pending.at(i), &reply, &error))
            return false;
        if (reply)
            m_atoms[i] = static_cast<xcb_intern_atom_reply_t*>(reply)->atom;
        std::free(reply);
        std::free(error);
        m_pending[i] = 0;
    }
    return true;
}

} // namespace Platform::X11
