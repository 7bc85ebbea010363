// Opening pictures (files, drops, the open panel), putting them in place, and notices.
#include "Inkwen/Editor/Editor.h"

#include "Inkwen/Editor/EditorPanels.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/Scheduler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>

namespace Inkwen {
namespace {

std::optional<QUrl> firstLocalFile(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            return url;
    return std::nullopt;
}

// The picture data a drop offers: the usual types first, then any other image type.
std::optional<QString> pictureType(const QMimeData& data)
{
    const QStringList formats = data.formats();
    for (const char* type : {"image/png", "image/tiff", "image/jpeg", "image/heic"})
        if (formats.contains(QLatin1String(type)))
            return QString::fromLatin1(type);
    for (const QString& format : formats)
        if (format.startsWith(u"image/"))
            return format;
    return std::nullopt;
}

} // namespace

bool Editor::hasUnsavedChanges() const
{
    if (!m_document)
        return false;
    const Sheet& sheet = m_document->sheet();
    return sheet.revision != m_cleanRevision &&
           (!sheet.marks.isEmpty() || sheet.picture.id != m_document->original().id);
}

bool Editor::open(std::optional<LoadedPicture> picture, const QString& failure)
{
    if (!picture) {
        flash(failure);
        return false;
    }
    commitText();
    if (hasUnsavedChanges() && !m_confirmReplace()) {
        notify();
        return false;
    }
    load(*picture);
    return true;
}

bool Editor::open(const QUrl& url)
{
    const QString name = QFileInfo(url.toLocalFile()).fileName();
    auto loaded = LoadedPicture::load(url);
    if (!loaded && url.isLocalFile() && Platform::ImageLoad::tooLarge(url.toLocalFile()))
        return open(std::nullopt, QStringLiteral("“") + name + QStringLiteral("” is too big: ")
                                      + Platform::ImageLoad::limitText(url.toLocalFile()));
    return open(std::move(loaded), displayName() + QStringLiteral(" can't read “") + name + QStringLiteral("” as a picture."));
}

void Editor::chooseFile()
{
    if (!m_panels)
        return;
    if (const auto url = m_panels->chooseFile(LoadedPicture::fileTypes()))
        open(*url);
}

bool Editor::acceptsDrop(const QMimeData& data) const
{
    return !m_draggingOut && (firstLocalFile(data) || pictureType(data));
}

void Editor::openLoaded(std::optional<LoadedPicture> picture, const QString& failure)
{
    open(std::move(picture), failure);
}

bool Editor::drop(const QMimeData& data)
{
    if (m_draggingOut)
        return false;
    const QString failure = displayName() + QStringLiteral(" can't read that as a picture.");
    // What was read, and for a picture that would not load for being too
    // big, the message that says so.
    struct Read {
        std::optional<LoadedPicture> picture;
        QString tooBig;
    };
    QFuture<Read> reading;
    if (const auto url = firstLocalFile(data)) {
        reading = Platform::LongTask::run([url = *url] {
            Read read{LoadedPicture::load(url), {}};
            const QString path = url.toLocalFile();
            if (!read.picture && Platform::ImageLoad::tooLarge(path))
                read.tooBig = Platform::ImageLoad::tooLargeMessage(path);
            return read;
        });
    } else if (const auto type = pictureType(data)) {
        reading = Platform::LongTask::run([bytes = data.data(*type)] {
            Read read{LoadedPicture::fromData(bytes), {}};
            if (!read.picture && Platform::ImageLoad::tooLarge(bytes))
                read.tooBig = Platform::ImageLoad::tooLargeMessage();
            return read;
        });
    } else {
        return false;
    }
    // Back on a later turn of the main thread, and only while the editor is still there.
    QPointer<Editor> self(this);
    reading.then([self, failure](Read read) {
        QMetaObject::invokeMethod(
            qApp,
            [self, failure, read = std::move(read)]() mutable {
                if (self)
                    self->openLoaded(std::move(read.picture), read.tooBig.isEmpty() ? failure : read.tooBig);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void Editor::load(const LoadedPicture& picture)
{
    m_drag.reset();
    m_editing.reset();
    m_selection.reset();
    m_cropRect.reset();
    m_patches->clear();
    m_document.emplace(picture.picture);
    m_source = picture.source;
    m_cleanRevision = 0;
    m_zoom = ZoomMode::fitted();
    const QSize size = picture.picture.pixelSize();
    m_center = QPointF(size.width() / 2.0, size.height() / 2.0);
    if (m_tool == EditorTool::crop)
        pick(EditorTool::arrow);
    notify();
}

void Editor::closePicture()
{
    m_drag.reset();
    m_editing.reset();
    m_selection.reset();
    m_cropRect.reset();
    m_document.reset();
    m_source = PictureSource{};
    m_cleanRevision = 0;
    m_patches->clear();
    notify();
}

void Editor::flash(const QString& text) { m_notice.show(text); }

void Editor::clearNotice() { m_notice.clear(); }

} // namespace Inkwen
