#include "Platform/Clipboard/SystemClipboard.h"

#include "Platform/Clipboard/MemoryClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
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

void SystemClipboard::setText(const QString& text)
{
    onMainThread([&] {
        if (auto* board = clipboard())
            board->setText(text);
    });
    ++m_changes;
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

void SystemClipboard::setImage(const QImage& image)
{
    onMainThread([&] {
        if (auto* board = clipboard())
            board->setImage(image);
    });
    ++m_changes;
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

void SystemClipboard::setUrls(const QList<QUrl>& urls)
{
    onMainThread([&] {
        auto* board = clipboard();
        if (!board)
            return;
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        QStringList paths;
        for (const QUrl& url : urls)
            paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        mime->setText(paths.join(u'\n'));
        board->setMimeData(mime);
    });
    ++m_changes;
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

void SystemClipboard::setData(const QString& mimeType, const QByteArray& data)
{
    onMainThread([&] {
        auto* board = clipboard();
        if (!board)
            return;
        auto* mime = new QMimeData;
        mime->setData(mimeType, data);
        board->setMimeData(mime);
    });
    ++m_changes;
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

void SystemClipboard::setAllData(const QMap<QString, QByteArray>& byType)
{
    onMainThread([&] {
        auto* board = clipboard();
        if (!board)
            return;
        auto* mime = new QMimeData;
        for (auto it = byType.begin(); it != byType.end(); ++it)
            mime->setData(it.key(), it.value());
        board->setMimeData(mime);
    });
    ++m_changes;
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
