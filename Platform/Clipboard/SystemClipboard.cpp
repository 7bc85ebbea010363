#include "Platform/Clipboard/SystemClipboard.h"

#include "Platform/Clipboard/ClipboardTakes.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Platform/Threads/ReceiverLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>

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

bool onTheMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Whether a put handed to the main thread was ours, for the thread that
// waits for it: told once, by the put, or "not ours" by the last copy of
// this going when the put goes unmade (the application went first).
class PutAnswer {
public:
    PutAnswer() : m_state(std::make_shared<State>()) {}
    ~PutAnswer() { tell(false); }
    PutAnswer(const PutAnswer&) = delete;
    PutAnswer& operator=(const PutAnswer&) = delete;

    void tell(bool ours)
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_state->ours) {
            m_state->ours = ours;
            m_state->told.notify_all();
        }
    }

    // What waits for the answer: it outlives this.
    struct State {
        std::mutex mutex;
        std::condition_variable told;
        std::optional<bool> ours;

        bool wait()
        {
            std::unique_lock<std::mutex> lock(mutex);
            told.wait(lock, [this] { return ours.has_value(); });
            return *ours;
        }
    };
    std::shared_ptr<State> state() const { return m_state; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

Clipboard& Clipboard::system()
{
    if (qEnvironmentVariable("KESP_CLIPBOARD") == u"memory") {
        static MemoryClipboard standIn;
        return standIn;
    }
    // Never deleted: nothing of it is left to do at the program's end, and
    // it outlives every static that might put.
    static SystemClipboard* const real = new SystemClipboard;
    return *real;
}

SystemClipboard::SystemClipboard() : m_link(std::make_shared<ReceiverLink>())
{
    // Made now, wherever this is made (a job's thread may be the first to
    // ask for the clipboard), so other threads can hand their puts over.
    if (auto* app = QCoreApplication::instance())
        m_takes = ClipboardTakes::make(m_link, app);
}

SystemClipboard::~SystemClipboard()
{
    // Puts still waiting go unmade; a thread waiting for one is told no.
    delete m_takes.data();
}

ClipboardTakes* SystemClipboard::takes()
{
    // A new one for an application made after this, or after the last went.
    if (!m_takes)
        m_takes = ClipboardTakes::make(m_link, QCoreApplication::instance());
    return m_takes;
}

void SystemClipboard::putLater(std::function<bool(Clipboard&)> put, QObject* context, Answer answered)
{
    if (!onTheMainThread()) {
        Clipboard::putLater(std::move(put), context, std::move(answered));
        return;
    }
    QPointer<QObject> told(context);
    takes()->afterCatchingUp([this, put = std::move(put), told, answered = std::move(answered)] {
        // Caught up: on the main thread the setter takes the clipboard at once.
        const bool ours = put(*this);
        if (told && answered)
            answered(ours);
    });
}

bool SystemClipboard::put(const std::function<QMimeData*()>& make)
{
    if (onTheMainThread())
        return take(make);
    // Asked from a worker (a job), the main thread takes the clipboard once
    // Qt has caught up with the X server's present time: a program that took
    // the clipboard while the job ran must not leave Qt taking it at a time
    // before that. This thread waits for that, the main thread for nothing.
    std::shared_ptr<PutAnswer::State> answer;
    {
        auto told = std::make_shared<PutAnswer>();
        answer = told->state();
        m_link->post([this, &make, told] {
            takes()->afterCatchingUp([this, &make, told] { told->tell(take(make)); });
        });
    }
    return answer->wait();
}

bool SystemClipboard::take(const std::function<QMimeData*()>& make)
{
    // Started by the first put, the clock keeps Qt's time fit from then on.
    takes()->start();
    auto* board = clipboard();
    if (!board)
        return false;
    QMimeData* mime = make();
    board->setMimeData(mime);
    // Qt hands back the data it was given only while the X server names
    // its window the owner. Its ownsClipboard() goes by its own note of
    // the take, and says yes when the server ignored it.
    const bool ours = board->mimeData() == mime;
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
