#pragma once

#include "Platform/Clipboard/Clipboard.h"

#include <atomic>
#include <functional>
#include <memory>

class QMimeData;
class QThreadPool;

namespace Platform {

namespace X11 {
class SelectionClock;
}

// The desktop's clipboard through QClipboard. QClipboard lives on the main
// thread, so calls from elsewhere wait for the main thread to do them. A
// put is ours once Qt hands back the very data it was given: on X11 it asks
// the server whether its window owns the clipboard.
class SystemClipboard : public Clipboard {
public:
    SystemClipboard();
    ~SystemClipboard() override;

    [[nodiscard]] bool setText(const QString& text) override;
    QString text() const override;
    [[nodiscard]] bool setImage(const QImage& image) override;
    QImage image() const override;
    [[nodiscard]] bool setUrls(const QList<QUrl>& urls) override;
    QList<QUrl> urls() const override;
    [[nodiscard]] bool setData(const QString& mimeType, const QByteArray& data) override;
    QByteArray data(const QString& mimeType) const override;
    [[nodiscard]] bool setAllData(const QMap<QString, QByteArray>& byType) override;
    QStringList formats() const override;
    int changeCount() const override { return m_changes.load(); }
    // From the main thread, the put is made by a thread of the clipboard's
    // own, as from any other thread: that one waits until Qt has caught up
    // with the X server's present time, which it cannot while another
    // program holds the server grabbed, and only then has the main thread
    // take the clipboard, so the main thread's event loop goes on meanwhile.
    // One put at a time, in the order asked, so the last asked is the last
    // made.
    void putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered) override;

private:
    // Puts what `make` makes on the clipboard; whether it is ours now.
    bool put(const std::function<QMimeData*()>& make);
    // On the main thread: the clock Qt takes the clipboard by, kept fit for
    // the server once the first put starts it; none off X11.
    X11::SelectionClock* clock();

    std::atomic<int> m_changes{0};
    // The thread the main thread's puts are made on; made by the first.
    std::unique_ptr<QThreadPool> m_putter;
    std::unique_ptr<X11::SelectionClock> m_clock;
    bool m_clockStarted = false;
};

} // namespace Platform
