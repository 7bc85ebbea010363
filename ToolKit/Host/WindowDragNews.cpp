#include "ToolKit/Host/WindowDragNews.h"

namespace ToolKit {

QVariantMap WindowDragNews::userInfo(QPointF point, quint32 window, qint32 pid)
{
    return {{QStringLiteral("point"), point}, {QStringLiteral("window"), window}, {QStringLiteral("pid"), pid}};
}

std::optional<WindowDragNews::News> WindowDragNews::read(const QVariantMap& userInfo)
{
    const QVariant window = userInfo.value(QStringLiteral("window"));
    bool ok = false;
    const quint32 number = window.toUInt(&ok);
    if (!window.isValid() || !ok || window.metaType().id() == QMetaType::QString)
        return std::nullopt;
    News news;
    news.window = number;
    const QVariant point = userInfo.value(QStringLiteral("point"));
    if (point.metaType().id() == QMetaType::QPointF || point.metaType().id() == QMetaType::QPoint)
        news.point = point.toPointF();
    const QVariant pid = userInfo.value(QStringLiteral("pid"));
    if (pid.metaType().id() != QMetaType::QString)
        news.pid = pid.toInt();
    return news;
}

} // namespace ToolKit
