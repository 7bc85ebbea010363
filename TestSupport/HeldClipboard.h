#pragma once

// A clipboard whose puts asked without waiting (putLater) are held until
// the test lets them through, as the desktop's are while another program
// holds the X server grabbed: nothing is put and nothing answered before.
// Puts made straight through the setters are made at once.
#include "Platform/Clipboard/MemoryClipboard.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

namespace TestSupport {

class HeldClipboard : public Platform::MemoryClipboard {
public:
    void putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered) override
    {
        m_held.push_back({std::move(put), QPointer<QObject>(context), std::move(answered)});
    }

    // How many puts wait to be let through.
    int held() const { return static_cast<int>(m_held.size()); }

    // Lets the held puts through in the order asked, each answered while
    // its context is there. With `taken`, another program took the
    // clipboard meanwhile: none is put, and each is answered no.
    void release(bool taken = false)
    {
        while (!m_held.empty())
            releaseOne(taken);
    }
    // Lets the first held put through, as release() does.
    void releaseOne(bool taken = false)
    {
        if (m_held.empty())
            return;
        Held next = std::move(m_held.front());
        m_held.pop_front();
        const bool ours = !taken && next.put(*this);
        if (next.context && next.answered)
            next.answered(ours);
    }

private:
    struct Held {
        std::function<bool(Clipboard&)> put;
        QPointer<QObject> context;
        Answer answered;
    };
    std::deque<Held> m_held;
};

} // namespace TestSupport
