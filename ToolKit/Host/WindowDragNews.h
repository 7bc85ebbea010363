#pragma once

#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace ToolKit {

// News about dragged tool windows, declared for a sibling host application.
// This program neither posts nor reads it.
struct WindowDragNews {
    static inline const QString moved = QStringLiteral("quarn.windowDrag.moved");
    static inline const QString dropped = QStringLiteral("quarn.windowDrag.dropped");
    static inline const QString taken = QStringLiteral("quarn.windowDrag.taken");

    struct News {
        QPointF point;
        quint32 window = 0;
        qint32 pid = 0;
    };

    static QVariantMap userInfo(QPointF point, quint32 window, qint32 pid);
    // None without a numeric "window" entry; a missing point reads as zero, a missing pid as 0.
    static std::optional<News> read(const QVariantMap& userInfo);
};

} // namespace ToolKit
