#include "Lexmond/Capture/ScreenAccess.h"

#include "Platform/App/Bundle.h"
#include "Platform/Capture/ScreenCapture.h"

#include <QCoreApplication>

namespace Lexmond {

bool ScreenAccess::granted(const Platform::ScreenCapture& capture) { return capture.unavailableReason().isEmpty(); }

QString ScreenAccess::askedKey()
{
    const QString id = Platform::Bundle::identifier();
    return QStringLiteral("askedForScreenAccess.") + (id.isEmpty() ? QStringLiteral("unbundled") : id);
}

bool ScreenAccess::asked(const ToolKit::DefaultsStore& suite)
{
    const QVariant stored = suite.object(askedKey());
    return stored.metaType().id() == QMetaType::Bool && stored.toBool();
}

void ScreenAccess::request(ToolKit::DefaultsStore& suite) { suite.set(true, askedKey()); }

bool ScreenAccess::isOwnApp(qint64 processID, const QString& applicationID)
{
    if (processID == QCoreApplication::applicationPid())
        return true;
    const QString own = Platform::Bundle::identifier();
    return !own.isEmpty() && applicationID == own;
}

} // namespace Lexmond
