#pragma once

#include <QByteArrayList>
#include <QList>

#include <xcb/xcb.h>

namespace Platform::X11 {

// Atoms asked of the X server without waiting for its answer: the questions
// go out at once and each answer is taken once it has come, so the main
// thread can name atoms while another program holds the server grabbed.
// Answers come in the order asked, before anything the server sends about
// a later request of the same connection. For one thread.
class AtomsAsked {
public:
    AtomsAsked(xcb_connection_t* connection, const QByteArrayList& names);
    // Answers not taken are let go of.
    ~AtomsAsked();
    AtomsAsked(const AtomsAsked&) = delete;
    AtomsAsked& operator=(const AtomsAsked&) = delete;

    // Whether every answer has come, taking those that have; never waits.
    bool ready();
    // The atom of the name at the index, once ready(); XCB_ATOM_NONE for a
    // name the server did not take.
    xcb_atom_t at(qsizetype index) const { return m_atoms.at(index); }

private:
    xcb_connection_t* m_connection;
    QList<unsigned int> m_pending;  // the requests' numbers, 0 once answered
    QList<xcb_atom_t> m_atoms;
};

} // namespace Platform::X11
