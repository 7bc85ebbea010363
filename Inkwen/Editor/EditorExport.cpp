// Crop, Escape, nudges, zoom, and the ways a result leaves the editor: copy, save and drag-out.
#include "Inkwen/Editor/Editor.h"

#include "Inkwen/Editor/EditorPanels.h"
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/Geometry/Shapes.h"
#include "Platform/Clipboard/Clipboard.h"
#include "Platform/Files/SavedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace Inkwen {

bool Editor::applyCrop()
{
    if (!m_cropRect)
        return false;
    commitText();
    const QRectF rect = *m_cropRect;
    m_cropRect.reset();
    if (!m_document || !m_document->crop(rect)) {
        notify();
        return false;
    }
    if (m_selection && !m_document->sheet().mark(*m_selection))
        m_selection.reset();
    pick(EditorTool::select);
    zoomToFit();
    const QSize size = pictureSize();
    flash(QStringLiteral("Cropped to %1 × %2 px").arg(size.width()).arg(size.height()));
    return true;
}

void Editor::escape()
{
    if (m_editing) {
        commitText();
    } else if (m_drag) {
        m_drag.reset();
        if (m_document)
            m_document->cancelGesture();
        if (m_selection && !selectedMark())
            m_selection.reset();
    } else if (m_cropRect) {
        m_cropRect.reset();
    } else {
        m_selection.reset();
    }
    notify();
}

void Editor::nudge(double dx, double dy)
{
    const auto mark = selectedMark();
    if (!m_document || !mark)
        return;
    const double u = unit();
    m_document->update(mark->moved(dx * u, dy * u, pictureSize(), u), QStringLiteral("nudge-%1").arg(mark->id));
    notify();
}

void Editor::settleAfterHistory()
{
    m_drag.reset();
    if (m_selection && !selectedMark())
        m_selection.reset();
    m_cropRect.reset();
    if (m_document) {
        const double k = std::max(scale(m_viewport) / unit(), 0.0001);
        m_center = CanvasPlacement::clampedCenter(m_center, pictureSize(), k, m_viewport);
    }
}

double Editor::scale(const QSizeF& viewSize) const
{
    if (!m_zoom.fit)
        return m_zoom.factor;
    if (!m_document)
        return 1;
    return CanvasPlacement::fitZoom(pictureSize(), unit(), viewSize);
}

void Editor::zoomTo(double factor, std::optional<QPointF> about)
{
    if (!m_document)
        return;
    const double z = std::clamp(factor, 0.1, 8.0);
    std::optional<QPointF> under;
    if (about)
        under = transform(m_viewport).toPicture(*about);
    m_zoom = ZoomMode::fixed(z);
    const double k = std::max(z / unit(), 0.0001);
    if (about)
        m_center = *under + (QPointF(m_viewport.width() / 2, m_viewport.height() / 2) - *about) / k;
    m_center = CanvasPlacement::clampedCenter(m_center, pictureSize(), k, m_viewport);
    notify();
}

void Editor::zoomToFit()
{
    m_zoom = ZoomMode::fitted();
    if (m_document) {
        const QSize size = pictureSize();
        m_center = QPointF(size.width() / 2.0, size.height() / 2.0);
    }
    notify();
}

QString Editor::zoomPercent() const
{
    return QStringLiteral("%1%").arg(qint64(std::round(scale(m_viewport) * 100)));
}

std::optional<ExportJob> Editor::makeExportJob()
{
    commitText();
    if (!m_document)
        return std::nullopt;
    return ExportJob{m_document->sheet(), m_source, m_document->original().id, m_patches};
}

void Editor::copy(Platform::Clipboard& clipboard)
{
    const auto job = makeExportJob();
    if (!job)
        return;
    flash(QStringLiteral("Copying…"));
    const quint64 press = noticePress();
    QPointer<Editor> self(this);
    Platform::Clipboard* target = &clipboard;
    QtConcurrent::run(&m_exportQueue,
                      [job = *job] {
                          const QImage rendered = job.sheet.render(*job.patches);
                          if (rendered.isNull())
                              return std::optional<QMap<QString, QByteArray>>();
                          return Exporter::pasteboardItem(rendered, job.sheet.picture.unit);
                      })
        .then([self, job = *job, target, press](std::optional<QMap<QString, QByteArray>> item) {
            // Always a later turn of the main thread, and only while the editor is there.
            QMetaObject::invokeMethod(
                qApp,
                [self, job, target, item, press] {
                    if (self)
                        self->finishCopy(item, job, *target, press);
                },
                Qt::QueuedConnection);
        });
}

void Editor::copyNow(Platform::Clipboard& clipboard)
{
    const auto job = makeExportJob();
    if (!job)
        return;
    const quint64 press = noticePress();
    const QImage rendered = job->sheet.render(*job->patches);
    const auto item =
        rendered.isNull() ? std::nullopt : Exporter::pasteboardItem(rendered, job->sheet.picture.unit);
    finishCopy(item, *job, clipboard, press);
}

void Editor::finishCopy(const std::optional<QMap<QString, QByteArray>>& item, const ExportJob& job,
                        Platform::Clipboard& clipboard, quint64 press)
{
    if (!item) {
        flashAnswer(press, QStringLiteral("Couldn't copy the picture."));
        return;
    }
    // Another program may keep the clipboard: then nothing was copied. The
    // notice has its whole time from the answer, however late it comes.
    clipboard.putLater([item = *item](Platform::Clipboard& to) { return to.setAllData(item); }, this,
                       [this, job, press](bool ours) {
                           if (!ours) {
                               flashAnswer(press, QStringLiteral("Couldn't copy the picture."));
                               return;
                           }
                           // Only the document that was copied counts as saved;
                           // another opened meanwhile keeps its own state.
                           if (m_document && m_document->original().id == job.document)
                               m_cleanRevision = job.sheet.revision;
                           const QSize size = job.sheet.picture.pixelSize();
                           const QString copied =
                               QStringLiteral("Copied %1 × %2 px picture").arg(size.width()).arg(size.height());
                           // A later copy's notice stands; the saved state has changed all the same.
                           if (!flashAnswer(press, copied))
                               notify();
                       });
}

void Editor::waitForExports()
{
    m_exportQueue.waitForDone();
}

std::variant<QUrl, SaveError> Editor::save(const QUrl& url, ExportFormat format)
{
    const auto job = makeExportJob();
    if (!job)
        return SaveError::couldNotEncode();
    const QImage rendered = job->sheet.render(*job->patches);
    if (rendered.isNull())
        return SaveError::couldNotEncode();
    if (Exporter::isOriginal(url, job->source)) {
        const SaveError error = SaveError::wouldReplaceOriginal();
        flash(error.message());
        return error;
    }
    const auto data = Exporter::data(rendered, format, job->sheet.picture.unit);
    if (!data) {
        const SaveError error = SaveError::couldNotEncode();
        flash(error.message());
        return error;
    }
    if (const auto failure = Platform::SavedFile::write(url.toLocalFile(), *data)) {
        const SaveError error = SaveError::couldNotWrite(failure->reason());
        flash(error.message());
        return error;
    }
    if (m_document && m_document->original().id == job->document)
        m_cleanRevision = job->sheet.revision;
    flash(QStringLiteral("Saved ") + QFileInfo(url.toLocalFile()).fileName());
    return url;
}

bool Editor::saveAs()
{
    if (!m_document || !m_panels)
        return false;
    commitText();
    const QString folder =
        m_source.url && m_source.url->isLocalFile() ? QFileInfo(m_source.url->toLocalFile()).absolutePath() : QString();
    while (true) {
        const auto choice = m_panels->chooseSaveTarget(Exporter::offeredName(m_source), folder, m_settings->exportFormat());
        if (!choice || choice->url.isEmpty())
            return false;
        m_settings->setExportFormat(choice->format);
        if (!Exporter::isOriginal(choice->url, m_source))
            return std::holds_alternative<QUrl>(save(choice->url, choice->format));
        const QString name = QFileInfo(choice->url.toLocalFile()).fileName();
        const bool again = m_panels->chooseAnotherName(
            displayName() + QStringLiteral(" doesn't change the original"),
            QStringLiteral("“") + name +
                QStringLiteral("” is the picture you opened. Save the marked-up copy under another name, so the "
                               "original stays as it was."));
        if (!again)
            return false;
    }
}

std::optional<Editor::DragOut> Editor::dragFile(const QString& folder)
{
    const auto job = makeExportJob();
    if (!job)
        return std::nullopt;
    const QImage rendered = job->sheet.render(*job->patches);
    if (rendered.isNull())
        return std::nullopt;
    const auto file = Exporter::dragFile(rendered, Exporter::offeredName(job->source), folder, job->sheet.picture.unit);
    if (!file)
        return std::nullopt;
    return DragOut{*file, *job, rendered};
}

void Editor::finishDragOut(const ExportJob& job, bool succeeded)
{
    m_draggingOut = false;
    if (succeeded && m_document && m_document->original().id == job.document)
        m_cleanRevision = job.sheet.revision;
    notify();
}

} // namespace Inkwen
