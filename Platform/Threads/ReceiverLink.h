#pragma once

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace Platform {

// Work handed from any thread to a receiver's thread, while the receiver is
// there: its owner binds the link to it and cuts the link before it goes,
// on its thread. Whatever is handed over after the cut is dropped, and what
// was posted before goes with the receiver (Qt drops an object's posted
// events with it), so nothing ever reaches an object that is gone.
class ReceiverLink {
public:
    void bind(QObject* receiver)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = receiver;
    }
    void cut() { bind(nullptr); }
    // Whether the receiver is still there to be handed work.
    bool isBound()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver != nullptr;
    }

    // Runs the work on the receiver's thread, on a later turn of its event
    // loop; false, and the work dropped here, once the link is cut.
    template <typename Work>
    bool post(Work work)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_receiver)
            return false;
        QMetaObject::invokeMethod(m_receiver, std::move(work), Qt::QueuedConnection);
        return true;
    }

private:
    std::mutex m_mutex;
    QObject* m_receiver = nullptr;
};

} // namespace Platform
