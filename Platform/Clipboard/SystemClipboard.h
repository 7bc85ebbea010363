#pragma once

#include "Platform/Clipboard/Clipboard.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QMimeData;

namespace Platform {

class ClipboardTakes;
class ReceiverLink;

// The desktop's clipboard through QClipboard. QClipboard lives on the main
// thread, so calls from elsewhere wait for the main thread to do them. A
// put is ours once Qt hands back the very data it was given: on X11 it asks
// the server whether its window owns the clipboard.
//
// No thread of its own, and nothing to do at the program's end: what waits
// for the server waits as an event the main thread has yet to read, and
// goes unmade with the application.
class SystemClipboard : public Clipboard {
public:
    SystemClipboard();
    // On the main thread.
    ~SystemClipboard() override;

    // On the main thread a setter takes the clipboard at once. From another
    // thread (a job) it has the main thread take it once Qt has caught up
    // with the X server's present time, as putLater does, and waits for that
    // (not ours, when the application goes first).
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
    // From the main thread, the put is made there on a later turn of its
    // event loop, once Qt has read an event the server sent after the ask
    // (ClipboardTakes): while another program holds the server grabbed, only
    // once it lets go, however long it holds it, and the event loop goes on
    // meanwhile. One put at a time, in the order asked, so the last asked is
    // the last made.
    void putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered) override;

private:
    // Puts what `make` makes on the clipboard; whether it is ours now.
    bool put(const std::function<QMimeData*()>& make);
    // On the main thread, at once.
    bool take(const std::function<QMimeData*()>& make);
    // On the main thread: where the puts wait for the server.
    ClipboardTakes* takes();

    std::atomic<int> m_changes{0};
    // How other threads hand their puts to the main thread.
    std::shared_ptr<ReceiverLink> m_link;
    QPointer<ClipboardTakes> m_takes;
};

} // namespace Platform
