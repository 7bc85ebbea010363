#include "Platform/Clipboard/SystemClipboard.h"

#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/X11/SelectionClock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QThreadPool>
#include <QThread>

namespace Platform {
namespace {

template <typename Work>
void onMainThread(Work work)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    if (QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, work, Qt::BlockingQueuedConnection);
}

QClipboard* clipboard() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr; }

} // namespace

Clipboard& Clipboard::system()
{
    if (qEnvironmentVariable("KESP_CLIPBOARD") == u"memory") {
        static MemoryClipboard standIn;
        return standIn;
    }
    static SystemClipboard real;
    return real;
}

SystemClipboard::SystemClipboard() = default;

SystemClipboard::~SystemClipboard() = default;

void SystemClipboard::putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered)
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        Clipboard::putLater(std::move(put), context, std::move(answered));
        return;
    }
    if (!m_putter) {
        m_putter = std::make_unique<QThreadPool>();
        m_putter->setMaxThreadCount(1);
    }
    QPointer<QObject> told(context);
    m_putter->start([this, app, put = std::move(put), told, answered = std::move(answered)] {
        const bool ours = put(*this);
        if (!answered)
            return;
        // Told on the main thread, where the context lives and is looked at.
        QMetaObject::invokeMethod(
            app,
            [told, answered, ours] {
                if (told)
                    answered(ours);
            },
            Qt::QueuedConnection);
    });
}

X11::SelectionClock* SystemClipboard::clock()
{
    if (!m_clockStarted) {
        m_clockStarted = true;
        m_clock = X11::SelectionClock::start();
    }
    return m_clock.get();
}

bool SystemClipboard::put(const std::function<QMimeData*()>& make)
{
    // Asked from a worker (a job), the put waits until Qt has caught up with
    // the X server's present time: a program that took the clipboard while
    // the job ran must not leave Qt taking it at a time before that.
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        X11::SelectionClock* selectionClock = nullptr;
        onMainThread([&] { selectionClock = clock(); });
        if (selectionClock)
            selectionClock->catchUp();
    }
    bool ours = false;
    onMainThread([&] {
        // Started by the first put, the clock keeps Qt's time fit from then on.
        clock();
        auto* board = clipboard();
        if (!board)
            return;
        QMimeData* mime = make();
        board->setMimeData(mime);
        // Qt hands back the data it was given only while the X server names
        // its window the owner. Its ownsClipboard() goes by its own note of
        // the take, and says yes when the server ignored it.
        ours = board->mimeData() == mime;
    });
    if (ours)
        ++m_changes;
    return ours;
}

bool SystemClipboard::setText(const QString& text)
{
    return put([&] {
        auto* mime = new QMimeData;
        mime->setText(text);
        return mime;
    });
}

QString SystemClipboard::text() const
{
    QString result;
    onMainThread([&] {
        if (auto* board = clipboard())
            result = board->text();
    });
    return result;
}

bool SystemClipboard::setImage(const QImage& image)
{
    return put([&] {
        auto* mime = new QMimeData;
        mime->setImageData(image);
        return mime;
    });
}

QImage SystemClipboard::image() const
{
    QImage result;
    onMainThread([&] {
        if (auto* board = clipboard())
            result = board->image();
    });
    return result;
}

bool SystemClipboard::setUrls(const QList<QUrl>& urls)
{
    return put([&] {
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        QStringList paths;
        for (const QUrl& url : urls)
            paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        mime->setText(paths.join(u'\n'));
        return mime;
    });
}

QList<QUrl> SystemClipboard::urls() const
{
    QList<QUrl> result;
    onMainThread([&] {
        if (auto* board = clipboard(); board && board->mimeData())
            result = board->mimeData()->urls();
    });
    return result;
}

bool SystemClipboard::setData(const QString& mimeType, const QByteArray& data)
{
    return put([&] {
        auto* mime = new QMimeData;
        mime->setData(mimeType, data);
        return mime;
    });
}

QByteArray SystemClipboard::data(const QString& mimeType) const
{
    QByteArray result;
    onMainThread([&] {
        if (auto* board = clipboard(); board && board->mimeData())
            result = board->mimeData()->data(mimeType);
    });
    return result;
}

bool SystemClipboard::setAllData(const QMap<QString, QByteArray>& byType)
{
    return put([&] {
        auto* mime = new QMimeData;
        for (auto it = byType.begin(); it != byType.end(); ++it)
            mime->setData(it.key(), it.value());
        return mime;
    });
}

QStringList SystemClipboard::formats() const
{
    QStringList result;
    onMainThread([&] {
        if (auto* board = clipboard(); board && board->mimeData())
            result = board->mimeData()->formats();
    });
    return result;
}

} // namespace Platform
