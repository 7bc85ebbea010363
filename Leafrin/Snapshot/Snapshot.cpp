/*
 * Draws a widget to a PNG without putting it on screen: it is shown hidden, given time to settle,
 * then captured and written.
 */
#include "Leafrin/Snapshot/Snapshot.h"
#include "ToolKit/SelfTest/WindowPicture.h"

#include "ToolKit/Snapshot/Snapshotting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <memory>

namespace Leafrin {

namespace {

using ToolKit::Snapshotting;

} // namespace

// Runs until the time is up, even with nothing pending. Deferred deletes are sent by hand because
// processEvents alone can leave them waiting.
void Snapshot::settle(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Snapshot::renderView(QWidget* view, QSize size, const QString& path)
{
    // Owned from the first line, so each way out deletes the view.
    std::unique_ptr<QWidget> owned(view);
    // Has to be set before show() to keep the window off the screen.
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(size);
    view->show();
    settle();
    const QImage picture = ToolKit::WindowPicture::of(*view);
    if (picture.isNull()) {
        Snapshotting::say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    const bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && Snapshotting::writePng(picture, path);
    Snapshotting::say((written ? QStringLiteral("Wrote ") : QStringLiteral("Failed to write ")) + path);
    return written;
}

} // namespace Leafrin
