#include "Relabo/Snapshot/Snapshot.h"

#include "Relabo/Snapshot/RuleSheet.h"
#include "ToolKit/Design/Frost/FrostContext.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace Relabo {
namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Lays a never-shown view out as if it were on screen.
void prepare(QWidget& view, QSize size)
{
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size);
    view.show();
}

} // namespace

QString Snapshot::sizeText(qreal width, qreal height)
{
    return QStringLiteral("%1 × %2 pt").arg(static_cast<qint64>(width)).arg(static_cast<qint64>(height));
}

void Snapshot::settle(int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool Snapshot::writePNG(QWidget& view, const QString& path, const QString& size)
{
    const QImage picture = view.grab().toImage();
    if (picture.isNull()) {
        say(QStringLiteral("Failed to render ") + path);
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit();
    if (!written) {
        say(QStringLiteral("Failed to write ") + path);
        return false;
    }
    say(QStringLiteral("Wrote ") + path + QStringLiteral(" (") + size + QLatin1Char(')'));
    return true;
}

bool Snapshot::render(RuleSheet* sheet, const QString& path)
{
    auto root = std::make_unique<ToolKit::FrostRoot>(ToolKit::FrostRoot::Kind::window,
                                                     ToolKit::FrostContext::snapshot());
    root->setContent(sheet);
    root->ensurePolished();
    prepare(*root, root->sizeHint());
    settle();
    root->resize(root->sizeHint());
    settle(50);
    return writePNG(*root, path, sizeText(root->width(), root->height()));
}

bool Snapshot::renderView(QWidget* view, QSize size, const QString& path)
{
    std::unique_ptr<QWidget> owned(view);
    prepare(*view, size);
    settle();
    return writePNG(*view, path, sizeText(view->width(), view->height()));
}

} // namespace Relabo
